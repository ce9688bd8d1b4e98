// quillon_generate: writes a reference file for the benchmark.
//
//   quillon_generate --layout 1|2|3 (--references N | --bytes N) [--seed S] FILE
//
// The same arguments always give the same bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/reference_generator.h"

namespace {

// Returns the exit status 2, so main can end with it directly; file errors end with 1 instead.
int usage() {
  std::fprintf(stderr,
               "usage: quillon_generate --layout 1|2|3 (--references N | --bytes N) "
               "[--seed S] FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int layout = 0;
  unsigned long long references = 0;
  unsigned long long bytes = 0;
  unsigned long long seed = 1;
  const char* name = nullptr;
  for (int i = 1; i < argc; ++i) {
    // Steps i onto the option's value, so that the loop's own ++i then passes it. With nothing
    // after the option it returns false, the remaining comparisons fail too, and the leading dash
    // leads to usage().
    auto value = [&](unsigned long long& out) {
      if (i + 1 >= argc) return false;
      out = std::strtoull(argv[++i], nullptr, 10);
      return true;
    };
    unsigned long long number = 0;
    if (std::strcmp(argv[i], "--layout") == 0 && value(number)) {
      layout = static_cast<int>(number);
    } else if (std::strcmp(argv[i], "--references") == 0 && value(references)) {
    } else if (std::strcmp(argv[i], "--bytes") == 0 && value(bytes)) {
    } else if (std::strcmp(argv[i], "--seed") == 0 && value(seed)) {
    } else if (argv[i][0] != '-' && name == nullptr) {
      name = argv[i];
    } else {
      return usage();
    }
  }
  // Exactly one of the two sizes must be nonzero; a size given as 0 counts as not given.
  if (layout < 1 || layout > 3 || (references == 0) == (bytes == 0) || name == nullptr) {
    return usage();
  }

  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) {
    std::perror(name);
    return 1;
  }
  quillon::bench::ReferenceGenerator generator(seed);
  const auto kind = static_cast<quillon::bench::ReferenceLayout>(layout);
  std::string text;
  std::string chunk;
  unsigned long long written = 0;
  unsigned long long count = 0;
  for (;;) {
    // Only whole paragraphs are added, so a byte target may be overshot: with --bytes 1000 and 950
    // pending, a paragraph of 120 ends the file at 1070. Flushing moves bytes from chunk to
    // written and leaves their sum alone.
    bool done = references != 0 ? count == references : written + chunk.size() >= bytes;
    if (done || chunk.size() >= (1u << 20)) {
      if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) {
        std::perror(name);
        return 1;
      }
      written += chunk.size();
      chunk.clear();
    }
    if (done) break;
    generator.next_text(text);
    generator.append_paragraph(kind, text, chunk);
    ++count;
  }
  // Buffered bytes may be written only here, so a full disk can first show up in this result.
  if (std::fclose(file) != 0) {
    std::perror(name);
    return 1;
  }
  std::printf("%llu references, %llu bytes\n", count, written);
  return 0;
}
