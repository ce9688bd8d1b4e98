// The one line reader both programs take their records with: the converter
// its references (1020 characters kept), the evaluator its database records
// (1275). Every case runs with both buffer sizes, on whole blocks and on
// reads cut to a few bytes, so that lines meet block ends at every place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"
#include "text/text_reader.h"

namespace quillon {
namespace {

constexpr std::size_t kSizes[] = {1020, 1275};

// `size` letters a to z, over and over.
std::string letters(std::size_t size) {
  std::string line;
  for (std::size_t i = 0; i < size; ++i) line += static_cast<char>('a' + i % 26);
  return line;
}

struct Reads {
  std::vector<std::string> texts;  // up to the first empty view
  bool spill_kept = true;          // no position past a copied text was touched
  bool at_end = false;             // at the end of text after the empty view
  bool empty_again = false;        // a second read gives an empty view too
};

Reads read_all(const std::string& contents, std::size_t size, std::size_t transfer) {
  MemoryFileSystem memory;
  memory.set_file("lines", contents);
  FaultInjectingFileSystem files(memory);
  files.limit_transfers(transfer);
  TextReader reader;
  reader.open(files, "lines", fastest_instruction_set());
  std::vector<char> spill(size);
  Reads reads;
  for (;;) {
    std::fill(spill.begin(), spill.end(), '#');
    std::string_view text = reader.read_filled_line(spill);
    const char* first_untouched = spill.data();
    const char* const spill_end = spill.data() + size;
    if (text.data() == spill.data()) first_untouched += text.size();
    reads.spill_kept = reads.spill_kept &&
                       std::all_of(first_untouched, spill_end, [](char c) { return c == '#'; });
    if (text.empty()) break;
    reads.texts.emplace_back(text);
  }
  reads.at_end = reader.at_end();
  reads.empty_again = reader.read_filled_line(spill).empty();
  return reads;
}

struct Case {
  const char* name;
  // The file and the texts read from it, for the kept size.
  std::function<std::string(std::size_t size)> file;
  std::function<std::vector<std::string>(std::size_t size)> texts;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  for (std::string line_end : {"\r\n", "\n", "\r"}) {
    // Lines around the 255-character pieces and the sizes come in whole,
    // without a gap, up to the size; the line end is never text.
    for (std::size_t length :
         {1u, 254u, 255u, 256u, 510u, 511u, 765u, 766u, 1019u, 1020u, 1274u, 1275u}) {
      all.push_back({"piece boundaries",
                     [=](std::size_t) { return letters(length) + line_end + "next "; },
                     [=](std::size_t size) {
                       return std::vector<std::string>{letters(std::min(length, size)), "next "};
                     }});
    }
    // A longer line is cut, and the rest of it is dropped, not read as a
    // line of its own.
    all.push_back({"long line cut",
                   [=](std::size_t size) {
                     std::string line(size + 480, 'x');
                     line[size - 1] = 'y';
                     line[size] = 'z';
                     return line + line_end + "next ";
                   },
                   [=](std::size_t size) {
                     return std::vector<std::string>{std::string(size - 1, 'x') + "y", "next "};
                   }});
  }
  all.push_back({"empty lines passed over, the end gives nothing",
                 [](std::size_t) { return std::string("a \r\n\r\n\r\nb \r\nc "); },
                 [](std::size_t) {
                   return std::vector<std::string>{"a ", "b ", "c "};
                 }});
  all.push_back({"empty file", [](std::size_t) { return std::string(); },
                 [](std::size_t) { return std::vector<std::string>{}; }});
  all.push_back({"trailing empty lines", [](std::size_t) { return std::string("a \r\n\r\n"); },
                 [](std::size_t) { return std::vector<std::string>{"a "}; }});
  // CR LF, an LF alone, a CR alone; the LF after a CR LF ends an empty line,
  // which is passed over.
  all.push_back({"every kind of line end",
                 [](std::size_t) { return std::string("a\nb \r\nc \r\n\nd \re \n"); },
                 [](std::size_t) {
                   return std::vector<std::string>{"a", "b ", "c ", "d ", "e "};
                 }});
  all.push_back(
      {"every kind of line end, records",
       [](std::size_t) { return std::string("\"a\"\n\"bb\"\r\n\"ccc\"\r\n\n\"dddd\"\r\n\r\n\r"); },
       [](std::size_t) {
         return std::vector<std::string>{"\"a\"", "\"bb\"", "\"ccc\"", "\"dddd\""};
       }});
  // The characters dropped from a long line do not come back, and only
  // empty lines behind the last one give nothing.
  all.push_back({"long line between empty lines",
                 [](std::size_t size) {
                   std::string line(size + 25, 'a');
                   line[size - 1] = 'Z';  // the last one kept
                   line[size] = 'Q';      // the first one dropped
                   return "\r\n" + line + "\r\nshort\r\n\r\n\r\n";
                 },
                 [](std::size_t size) {
                   return std::vector<std::string>{std::string(size - 1, 'a') + "Z", "short"};
                 }});
  // Lines that cross the end of a 64 KiB block, with the CR of a CR LF as
  // the block's last character, and a kept part that ends in one block while
  // its line goes on into the next.
  for (std::size_t before : {3u, 2u, 1u, 0u}) {
    // The line's CR stands `before` characters in front of the block's last.
    const std::size_t length = kFileBlockSize - 1 - before;
    all.push_back({"line ends at the block's end",
                   [=](std::size_t) { return std::string(length, 'p') + "\r\nqq\r\nr"; },
                   [=](std::size_t) {
                     return std::vector<std::string>{std::string(length, 'p'), "qq", "r"};
                   }});
  }
  all.push_back({"kept part in one block, the rest in the next",
                 [](std::size_t size) {
                   return std::string(kFileBlockSize - size - 10, 'p') + "\n" +
                          std::string(size + 20, 's') + "\r\nt";
                 },
                 [](std::size_t size) {
                   return std::vector<std::string>{std::string(kFileBlockSize - size - 10, 'p'),
                                                   std::string(size, 's'), "t"};
                 }});
  return all;
}

TEST(FilledLineReader, TakesTheKeptPartOfEachLineThatHoldsAnything) {
  // The cut lengths before the long lines are what the converter keeps.
  static_assert(kSizes[0] == 1020 && kSizes[1] == 1275);
  for (const Case& c : cases()) {
    for (std::size_t size : kSizes) {
      for (std::size_t transfer : {0u, 7u}) {
        std::vector<std::string> expected = c.texts(size);
        // A text is never longer than the size kept.
        for (std::string& text : expected) text.resize(std::min(text.size(), size));
        Reads reads = read_all(c.file(size), size, transfer);
        SCOPED_TRACE(std::string(c.name) + ", size " + std::to_string(size) + ", transfer " +
                     std::to_string(transfer));
        EXPECT_EQ(reads.texts, expected);
        EXPECT_TRUE(reads.spill_kept);
        EXPECT_TRUE(reads.at_end);
        EXPECT_TRUE(reads.empty_again);
      }
    }
  }
}

}  // namespace
}  // namespace quillon
