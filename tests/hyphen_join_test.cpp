// A word broken at a line end by its own hyphen is joined without a blank
// (`Ground-` / `water` gives `Ground-water`), when the next line goes on
// with the same reference; every other line end still gives one blank.
#include <gtest/gtest.h>

#include <string>

#include "console/memory_file_system.h"
#include "converter/paragraph_reader.h"

namespace quillon {
namespace {

std::string intermediate_of(Layout layout, const std::string& contents) {
  MemoryFileSystem files;
  files.set_file("refs.txt", contents);
  TextReader references;
  references.open(files, "refs.txt", fastest_instruction_set());
  TextWriter intermediate;
  intermediate.create(files, "temp1.dat");
  ParagraphReader reader(layout, references, intermediate);
  while (reader.next_reference()) {
  }
  intermediate.close();
  return files.contents("temp1.dat");
}

// The reference file of `lines` in a layout: each line's first character
// says whether it starts a reference (`*`) or continues one (`+`).
std::string typed(Layout layout, const std::vector<std::string>& lines) {
  std::string file;
  bool first = true;
  for (const std::string& line : lines) {
    const bool starts = line[0] == '*';
    if (layout == Layout::kFlushLeft && starts && !first) file += "\r\n";
    const bool indented = (layout == Layout::kHangingIndent) != starts;
    if (layout != Layout::kFlushLeft && indented) file += "     ";
    file += line.substr(1) + "\r\n";
    first = false;
  }
  return file;
}

TEST(HyphenJoin, InEveryLayout) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string intermediate;
  } cases[] = {
      {"a word broken by its hyphen",
       {"*Orsk, K. 1987, Ground-", "+water: Notes 2."},
       "Orsk, K. 1987, Ground-water: Notes 2. "},
      {"after a digit",
       {"*Ul, C. 2011, MODFLOW-", "+2005 guide: Notes."},
       "Ul, C. 2011, MODFLOW-2005 guide: Notes. "},
      {"after a UTF-8 letter",
       {"*Ul, C. 2011, Stra\xC3\x9F"
        "e-",
        "+Weg."},
       "Ul, C. 2011, Stra\xC3\x9F"
       "e-Weg. "},
      {"after a Latin-1 letter", {"*Ul, C. 2011, caf\xE9-", "+bar."}, "Ul, C. 2011, caf\xE9-bar. "},
      {"several in one reference",
       {"*A 1990, Ground-", "+water and sur-", "+face: N."},
       "A 1990, Ground-water and sur-face: N. "},
      // Not a broken word: a hyphen after a blank or a sign, a hyphen alone,
      // a blank or a tab behind the hyphen.
      {"a dash after a blank", {"*A 1990, Notes -", "+more."}, "A 1990, Notes - more. "},
      {"a hyphen after a full stop", {"*A 1990, Notes.-", "+more."}, "A 1990, Notes.- more. "},
      {"two hyphens after a letter", {"*A 1990, Notes--", "+more."}, "A 1990, Notes-- more. "},
      {"a line of one hyphen", {"*A 1990, Notes", "+-", "+more."}, "A 1990, Notes - more. "},
      {"a blank behind the hyphen", {"*A 1990, Ground- ", "+water."}, "A 1990, Ground- water. "},
      {"a tab behind the hyphen", {"*A 1990, Ground-\t", "+water."}, "A 1990, Ground-\t water. "},
      // The next line starts another reference, or there is none: the
      // reference's line ends in a blank as always.
      {"the reference's last line",
       {"*A 1990, Ground-", "*B 1991, Water."},
       "A 1990, Ground- \r\nB 1991, Water. "},
      {"the file's last line", {"*A 1990, Notes", "+Ground-"}, "A 1990, Notes Ground- "},
  };
  for (Layout layout : {Layout::kHangingIndent, Layout::kFlushLeft, Layout::kStandardIndent}) {
    for (const Case& c : cases) {
      EXPECT_EQ(intermediate_of(layout, typed(layout, c.lines)), c.intermediate)
          << c.name << ", layout " << static_cast<int>(layout);
    }
  }
}

TEST(HyphenJoin, AcrossEmptyLinesAndBlockEdges) {
  // Empty lines inside a reference of the indent layouts do not end it.
  EXPECT_EQ(intermediate_of(Layout::kHangingIndent, "A 1990, Ground-\r\n\r\n   \r\n  water."),
            "A 1990, Ground-water. ");
  EXPECT_EQ(intermediate_of(Layout::kStandardIndent, "  A 1990, Ground-\r\n\r\nwater."),
            "A 1990, Ground-water. ");
  // Under Flush left they do.
  EXPECT_EQ(intermediate_of(Layout::kFlushLeft, "A 1990, Ground-\r\n\r\nwater."),
            "A 1990, Ground- \r\nwater. ");
  // Text before the first start line is not the start line's reference.
  EXPECT_EQ(intermediate_of(Layout::kHangingIndent, "  pre-\r\nA 1990."), "pre- A 1990. ");
  // A line whose letter and hyphen lie in two blocks of the file.
  for (std::size_t letter_at : {kFileBlockSize - 1, kFileBlockSize - 2}) {
    std::string file(letter_at, 'x');
    file += "a-\r\n  b";
    std::string expected(letter_at, 'x');
    EXPECT_EQ(intermediate_of(Layout::kHangingIndent, file), expected + "a-b ") << letter_at;
  }
}

}  // namespace
}  // namespace quillon
