// What the writers of CSL-JSON, BibTeX and RIS share: the text of an
// item's parts, escaped for the format, written straight into the output's
// buffer.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "items/reference_item.h"
#include "splitter/reference_buffer.h"

namespace quillon {

// The most bytes one item takes in any of the formats: every byte of the
// text escaped into the longest form a format has (BibTeX's
// \textasciitilde{}), and the fields' names, quotes and separators; with
// room to spare for the 16 bytes that a copy of plain text writes whole.
inline constexpr std::size_t kLongestItem = 18 * kReferenceReadLength + 2 * kMaxNames * 96 + 4096;

// The most bytes the item of a text of `size` bytes takes.
constexpr std::size_t longest_item(std::size_t size, const ReferenceItem& item) {
  return 18 * size + (item.author.count + item.editor.count) * 96 + 4096;
}

enum class Escape {
  kJson,         // inside a JSON string
  kBibtex,       // inside a braced BibTeX value
  kBibtexCased,  // the same, words with capitals braced so that styles keep them
  kVerbatim,     // BibTeX's url and doi: as printed, braces percent-encoded
  kRis,          // a RIS line's value
};

class ItemText {
 public:
  explicit ItemText(char* out) : out_(out) {}

  void put(char c) { *out_++ = c; }
  // In line: most are short literals, copied without a call.
  void put(std::string_view raw) {
    std::memcpy(out_, raw.data(), raw.size());
    out_ += raw.size();
  }
  // `span` of `text`, escaped; `capitals`: a word's letters behind its
  // first are written small (SMITH -> Smith).
  void text(std::string_view text, TextSpan span, Escape escape, bool capitals = false);
  void number(int value);
  // The last page whole: 239-65 is 239-265.
  void last_page(std::string_view text, TextSpan first, TextSpan last, Escape escape);
  char* end() const { return out_; }
  // Takes back what was written from `at` on.
  void rewind(char* at) { out_ = at; }
  // Drops the blanks at both ends of what was written from `at` on;
  // returns whether anything is left.
  bool trim_from(char* at);

 private:
  void escaped(char c, Escape escape);
  std::size_t plain_run(std::string_view part, std::size_t i, std::size_t readable, Escape escape);
  char* out_;
};

}  // namespace quillon
