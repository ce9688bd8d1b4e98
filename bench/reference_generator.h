// Seeded generator of realistic reference files for the benchmark: several
// authors, years of the 1800s, 1900s and 2000s, titles with and without a
// colon, long titles and long texts without a colon that reach the break
// window, typed in any of the three paragraph layouts with DOS line ends.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace quillon::bench {

enum class ReferenceLayout { kHangingIndent = 1, kFlushLeft = 2, kStandardIndent = 3 };

class ReferenceGenerator {
 public:
  explicit ReferenceGenerator(std::uint64_t seed) : random_(seed) {}

  // The text of the next reference, as one line without a line end.
  void next_text(std::string& text);
  // Appends `text` to `file` as one paragraph of `layout`: wrapped at a
  // blank before column 78, each line ended by CR LF.
  void append_paragraph(ReferenceLayout layout, const std::string& text, std::string& file);

 private:
  // 0 to `bound` - 1, the same on every platform for a given seed.
  std::uint64_t below(std::uint64_t bound) { return random_() % bound; }
  bool chance(unsigned percent) { return below(100) < percent; }
  const char* pick(const char* const* words, std::size_t count) { return words[below(count)]; }

  void append_authors(std::string& text);
  void append_year(std::string& text);
  void append_words(std::string& text, std::size_t target_length, bool capital);
  void append_citation(std::string& text);

  std::mt19937_64 random_;
  std::string line_;
};

}  // namespace quillon::bench
