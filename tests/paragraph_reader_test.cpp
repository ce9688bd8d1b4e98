#include "converter/paragraph_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "tests/support/record_checks.h"
#include "text/instruction_set.h"

namespace quillon {
namespace {

struct Result {
  std::string intermediate;
  std::int64_t count = 0;
  // The count each time the reader said a reference starts.
  std::vector<std::int64_t> started;
};

Result read(Layout layout, const std::string& contents,
            InstructionSet instructions = fastest_instruction_set()) {
  MemoryFileSystem files;
  files.set_file("refs.txt", contents);
  TextReader references;
  references.open(files, "refs.txt", instructions);
  TextWriter intermediate;
  intermediate.create(files, "temp1.dat");
  Result result;
  ParagraphReader reader(layout, references, intermediate);
  while (reader.next_reference()) result.started.push_back(reader.count());
  result.count = reader.count();
  EXPECT_FALSE(reader.next_reference()) << "the end of text stays the end";
  EXPECT_EQ(reader.count(), result.count);
  EXPECT_TRUE(references.at_end());
  intermediate.close();
  result.intermediate = files.contents("temp1.dat");
  // Each reference is told once, in order.
  for (std::size_t i = 0; i < result.started.size(); ++i) {
    EXPECT_EQ(result.started[i], static_cast<std::int64_t>(i) + 1);
  }
  EXPECT_EQ(static_cast<std::int64_t>(result.started.size()), result.count);
  return result;
}

constexpr Layout kHanging = Layout::kHangingIndent;
constexpr Layout kFlush = Layout::kFlushLeft;
constexpr Layout kStandard = Layout::kStandardIndent;

struct ReadCase {
  const char* name;
  Layout layout;
  std::string file;
  std::string intermediate;
  std::int64_t count;
};

// Reads each case's file with every instruction set this machine has.
void expect_reads(const std::vector<ReadCase>& cases) {
  for (InstructionSet instructions : available_instruction_sets()) {
    for (const ReadCase& c : cases) {
      const Result result = read(c.layout, c.file, instructions);
      const std::string what =
          std::string(c.name) + ", instructions " + std::to_string(static_cast<int>(instructions));
      if (c.intermediate.size() < 200) {
        EXPECT_EQ(result.intermediate, c.intermediate) << what;
      } else {
        // Not printed: a block's worth of text.
        EXPECT_TRUE(result.intermediate == c.intermediate) << what;
      }
      EXPECT_EQ(result.count, c.count) << what;
    }
  }
}

const std::string kTwoReferences =
    "Velliner, A. 1990, Notes on river gravels: Journal 4. \r\nOrsk, K. 1987, Water: Notes 2. ";

TEST(ParagraphReaders, SameReferencesInEveryLayoutGiveTheSameLines) {
  struct Case {
    Layout layout;
    const char* file;
  } cases[] = {
      {kHanging,
       "Velliner, A. 1990, Notes on river\r\n     gravels: Journal 4.\r\nOrsk, K. 1987, Water: "
       "Notes 2.\r\n"},
      {kFlush,
       "Velliner, A. 1990, Notes on river\r\ngravels: Journal 4.\r\n\r\nOrsk, K. 1987, Water: "
       "Notes 2.\r\n"},
      {kStandard,
       "  Velliner, A. 1990, Notes on river\r\ngravels: Journal 4.\r\n  Orsk, K. 1987, Water: "
       "Notes 2.\r\n"},
  };
  for (const Case& c : cases) {
    Result result = read(c.layout, c.file);
    EXPECT_EQ(result.intermediate, kTwoReferences) << static_cast<int>(c.layout);
    EXPECT_EQ(result.count, 2);
  }
}

TEST(ParagraphReaders, StandardIndentFileReadAsHangingIndentIsOneReference) {
  Result result = read(kHanging,
                       "  Velliner, A. 1990, Notes on river\r\ngravels: Journal 4.\r\n"
                       "  Orsk, K. 1987, Water: Notes 2.\r\n");
  EXPECT_EQ(result.count, 1);
  EXPECT_EQ(
      result.intermediate,
      "Velliner, A. 1990, Notes on river gravels: Journal 4. Orsk, K. 1987, Water: Notes 2. ");
}

TEST(ParagraphReaders, NothingReadLeavesTheWorkFileEmpty) {
  for (Layout layout : {kHanging, kFlush, kStandard}) {
    Result result = read(layout, "\r\n\r\n");
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(result.intermediate, "");
  }
}

TEST(ParagraphReaders, EdgeCases) {
  const std::string line100 = std::string(79, 'x') + "yzzzzzzzzzzzzzzzzzzzz";
  expect_reads({
      {"empty file", kHanging, "", "", 0},
      {"trailing empty lines", kHanging, "a\r\nb\r\n\r\n\r\n", "a \r\nb ", 2},
      {"trailing empty lines and Ctrl-Z", kFlush, "a\r\n\r\n\r\n\x1a", "a ", 1},
      {"Ctrl-Z mid-file", kHanging,
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       "a \r\nb ", 2},
      {"last line without line end", kStandard, "  a\r\n  b", "a \r\nb ", 2},
      {"100-character line is read whole", kHanging, line100 + "\r\nnext", line100 + " \r\nnext ",
       2},
      {"80th character a blank: the rest still read", kHanging, std::string(79, 'x') + "  tail",
       std::string(79, 'x') + "  tail ", 1},
      {"trailing blanks kept as typed", kHanging, "a   \r\n   b", "a   b ", 1},
      {"inner blanks kept", kFlush, "  a  b\r\nc", "a  b c ", 1},
      {"tab at start: Hanging continuation", kHanging, "a\r\n\tb", "a b ", 1},
      {"tab at start: Standard start", kStandard, "  a\r\n\tb", "a \r\nb ", 2},
      {"blank and tab: Hanging continuation", kHanging, "a\r\n \tb", "a b ", 1},
      {"tab and blank: Standard start", kStandard, "  x\r\n\t b", "x \r\nb ", 2},
      {"tab after text is not an indent", kHanging, "a\r\nb\tc", "a \r\nb\tc ", 2},
      {"leading blanks and tabs removed", kFlush, " \t \t a  b", "a  b ", 1},
      {"tabs inside pass unchanged", kHanging, "a\tb\t\tc", "a\tb\t\tc ", 1},
      {"a line ending in a tab gets one blank", kHanging, "a\t\r\n  b \t", "a\t b \t ", 1},
      {"a line ending in a blank after a tab gets none", kHanging, "a\t ", "a\t ", 1},
      {"one-blank indent: Hanging start", kHanging, "a\r\n b", "a \r\nb ", 2},
      {"two-blank indent: Hanging continuation", kHanging, "a\r\n  b", "a b ", 1},
      {"one-blank indent: Standard continuation", kStandard, "  a\r\n b", "a b ", 1},
      {"two-blank indent: Standard start", kStandard, "  a\r\n  b", "a \r\nb ", 2},
      {"blank line continues under Hanging", kHanging, "a\r\n   \r\nb", "a \r\nb ", 2},
      {"single blank is empty under Hanging", kHanging, "a\r\n \r\n  b", "a b ", 1},
      {"single blank is empty under Standard", kStandard, "  a\r\n \r\nb", "a b ", 1},
      {"blank line is empty under Standard", kStandard, "  a\r\n    \r\n  b", "a \r\nb ", 2},
      {"tab line is empty under Standard", kStandard, "  a\r\n\t\r\nb", "a b ", 1},
      {"blanks and tabs only is empty under Hanging", kHanging, "\t \r\n  \r\n", "", 0},
      {"Flush left: a line of blanks separates", kFlush, "a\r\n   \r\nb", "a \r\nb ", 2},
      {"Flush left: a line of blanks and tabs separates", kFlush, "a\r\n \t\t \r\nb", "a \r\nb ",
       2},
      {"Flush left: blanks after a gap are one more empty line", kFlush, "a\r\n\r\n  \r\n\r\nb",
       "a \r\nb ", 2},
      {"Flush left ignores indentation", kFlush, "a\r\n  b\r\n\r\n c", "a b \r\nc ", 2},
      {"text before the first start line (Hanging)", kHanging, "  pre\r\nA\r\nB", "pre A \r\nB ",
       2},
      {"text before the first start line (Standard)", kStandard, "pre\r\n  A", "pre A ", 1},
      {"no start line at all", kStandard, "pre\r\nmore", "pre more ", 0},
      {"LF alone ends a line", kHanging, "a\nb\nc\n", "a \r\nb \r\nc ", 3},
      {"CR alone ends a line", kHanging, "a\rb\r", "a \r\nb ", 2},
      {"every kind of line end", kFlush, "a\nb\r\nc\rd\n\re", "a b c d \r\ne ", 2},
      {"LF after CR LF is an empty line", kFlush, "a\r\n\nb", "a \r\nb ", 2},
      {"LF after LF is an empty line", kFlush, "a\n\nb", "a \r\nb ", 2},
      {"CR LF after LF is an empty line", kFlush, "a\n\r\nb", "a \r\nb ", 2},
      {"LF-only continuation under Standard", kStandard, "  a\nb\n  c\n", "a b \r\nc ", 2},
      {"empty lines between references", kHanging, "a\r\n\r\n\r\nb", "a \r\nb ", 2},
  });
}

TEST(ParagraphReaders, LineEndsAndIndentsAtABlockEdge) {
  // A line whose line end, or whose leading blanks, lie in two blocks of the
  // file is read as one lying in one: a CR LF split there is one line end,
  // not an empty line that would end a Flush left reference.
  const std::string full(kFileBlockSize - 1, 'a');
  const std::string short_line(kFileBlockSize - 3, 'a');
  expect_reads({
      {"CR LF split", kFlush, full + "\r\nb", full + " b ", 1},
      {"CR alone at the edge", kFlush, full + "\rb", full + " b ", 1},
      {"LF at the edge", kFlush, full + "\nb", full + " b ", 1},
      {"CR LF split, then an empty line", kFlush, full + "\r\n\r\nb", full + " \r\nb ", 2},
      {"CR at the edge, then an LF alone: an empty line", kFlush, full + "\r\r\nb",
       full + " \r\nb ", 2},
      {"blanks split: still a continuation", kHanging, short_line + "\r\n  b", short_line + " b ",
       1},
      {"blank split: one blank starts", kHanging, short_line + "\r\n b", short_line + " \r\nb ", 2},
  });
}

TEST(ParagraphReaders, LinesOfManyBlocksAreReadWhole) {
  // Longer than the reader's blocks, the leading blanks alone too: the
  // indent is still told by the first two characters, and the text is
  // written as a whole, its tabs and inner blanks as typed.
  std::string text;
  for (int i = 0; text.size() < 3 * kFileBlockSize; ++i) text += "word" + std::to_string(i) + "\t ";
  text += "end";
  const std::string leading(kFileBlockSize + 7, ' ');
  struct Case {
    Layout layout;
    std::string file;
    std::string intermediate;
    std::int64_t count;
  } cases[] = {
      {kHanging, "Velliner " + text + "\r\n" + leading + text,
       "Velliner " + text + " " + text + " ", 1},
      {kStandard, "  first\r\n" + leading + "\t" + text + "\n", "first \r\n" + text + " ", 2},
      {kFlush, text + "\r\n" + leading + "\r\n" + text, text + " \r\n" + text + " ", 2},
      {kHanging, " " + text + "\r" + std::string(3 * kFileBlockSize, '\t') + "\rx",
       text + " \r\nx ", 2},
  };
  for (const Case& c : cases) {
    Result result = read(c.layout, c.file);
    EXPECT_TRUE(result.intermediate == c.intermediate) << static_cast<int>(c.layout);
    EXPECT_EQ(result.count, c.count);
  }
}

TEST(ParagraphReaders, ManyLinesInOneReferencePassThrough) {
  std::string file = "start\r\n";
  std::string expected = "start ";
  for (int i = 0; i < 13; ++i) {
    std::string line(80, static_cast<char>('a' + i));
    file += "  " + line.substr(0, 78) + "\r\n";
    expected += line.substr(0, 78) + " ";
  }
  Result result = read(kHanging, file);
  EXPECT_EQ(result.count, 1);
  EXPECT_EQ(result.intermediate, expected);
  EXPECT_GT(result.intermediate.size(), 1020u);
}

// --- Words broken at a line end by their own hyphen --------------------------
// A word broken at a line end by its own hyphen is joined without a blank
// (`Ground-` / `water` gives `Ground-water`), when the next line goes on
// with the same reference; every other line end still gives one blank.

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
      EXPECT_EQ(read(layout, typed(layout, c.lines)).intermediate, c.intermediate)
          << c.name << ", layout " << static_cast<int>(layout);
    }
  }
}

TEST(HyphenJoin, AcrossEmptyLinesAndBlockEdges) {
  // Empty lines inside a reference of the indent layouts do not end it.
  EXPECT_EQ(read(Layout::kHangingIndent, "A 1990, Ground-\r\n\r\n   \r\n  water.").intermediate,
            "A 1990, Ground-water. ");
  EXPECT_EQ(read(Layout::kStandardIndent, "  A 1990, Ground-\r\n\r\nwater.").intermediate,
            "A 1990, Ground-water. ");
  // Under Flush left they do.
  EXPECT_EQ(read(Layout::kFlushLeft, "A 1990, Ground-\r\n\r\nwater.").intermediate,
            "A 1990, Ground- \r\nwater. ");
  // Text before the first start line goes into the first reference, and
  // its line end is one of that reference's: a word broken there is joined.
  EXPECT_EQ(read(Layout::kHangingIndent, "  pre-\r\nA 1990.").intermediate, "pre-A 1990. ");
  EXPECT_EQ(
      read(Layout::kStandardIndent, "Orsk, K. 1987, Water 1-\r\n  Upper: Notes 2.").intermediate,
      "Orsk, K. 1987, Water 1-Upper: Notes 2. ");
  EXPECT_EQ(read(Layout::kStandardIndent, "A 1990, Ground-\r\nwater 1-\r\n  Upper.").intermediate,
            "A 1990, Ground-water 1-Upper. ");
  EXPECT_EQ(read(Layout::kStandardIndent, "A 1990, Notes -\r\n  more.").intermediate,
            "A 1990, Notes - more. ");
  // A line whose letter and hyphen lie in two blocks of the file.
  for (std::size_t letter_at : {kFileBlockSize - 1, kFileBlockSize - 2}) {
    std::string file(letter_at, 'x');
    file += "a-\r\n  b";
    std::string expected(letter_at, 'x');
    EXPECT_EQ(read(Layout::kHangingIndent, file).intermediate, expected + "a-b ") << letter_at;
  }
}

}  // namespace
}  // namespace quillon
