// What the programs read, run as scripts run them: records longer than the
// evaluator's old 1275 bytes, the Ctrl-Z that ends a text, and encodings
// other than UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/command_line/command_line_runs.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

const std::string kConverter = QUILLON_CONVERTER;
const std::string kEvaluator = QUILLON_EVALUATOR;

std::string quoted_words(int count) {
  std::string words;
  for (int i = 0; i < count; ++i) words += "\"q\" ";
  return words;
}

// A reference whose CITATION holds many double quotes, each written twice:
// its record is far longer than 1275 bytes. Many of them, so that records
// cross the edges of the evaluator's blocks, and the longest in the middle.
TEST(LongRecords, TheEvaluatorMeasuresThemWhole) {
  ScratchDirectory directory;
  constexpr int kReferences = 300;
  constexpr int kLongest = 150;
  std::string references;
  for (int i = 1; i <= kReferences; ++i) {
    references += "Orsk, K., 1990, Water: " + quoted_words(i == kLongest ? 224 : 216) + "end.\r\n";
  }
  directory.write("refs.txt", references);
  ProcessResult conversion = run_program(kConverter, {"refs.txt", "refs.csv"}, directory.path());
  ASSERT_EQ(conversion.end, ProcessEnd::exited(0)) << conversion.errors;
  const std::string database = directory.read("refs.csv").value_or("");
  // The citation's own text: 224 times `"q" ` and `end.`, 900 characters.
  const std::string longest = quoted_words(224) + "end.";
  ASSERT_EQ(longest.size(), 900u);
  std::string doubled;
  for (char c : longest) doubled += c == '"' ? std::string("\"\"") : std::string(1, c);
  ASSERT_NE(database.find("\"" + doubled + "\"\r\n"), std::string::npos);
  ASSERT_GT(doubled.size(), 1275u);

  ProcessResult report = run_program(kEvaluator, {"refs.csv"}, directory.path());
  ASSERT_EQ(report.end, ProcessEnd::exited(0)) << report.errors;
  EXPECT_NE(report.output.find("Longest CITATION is 900 characters  (Ref # 150)"),
            std::string::npos)
      << report.output;

  ProcessResult json = run_program(kEvaluator, {"--json", "refs.csv"}, directory.path());
  ASSERT_EQ(json.end, ProcessEnd::exited(0)) << json.errors;
  EXPECT_NE(json.output.find("\"citation\": {\"bytes\": {\"longest\": 900, \"reference\": 150}, "
                             "\"characters\": {\"longest\": 900, \"reference\": 150}}"),
            std::string::npos)
      << json.output;

  ProcessResult sql =
      run_program(kEvaluator, {"--sql", "postgresql", "refs.csv"}, directory.path());
  ASSERT_EQ(sql.end, ProcessEnd::exited(0)) << sql.errors;
  EXPECT_NE(sql.output.find("citation varchar(900)"), std::string::npos) << sql.output;
  EXPECT_NE(sql.output.find("title2 varchar(1)"), std::string::npos) << sql.output;
}

// References in the year-comma style, whose split does not depend on
// which style they are taken for.
const std::string kFirst = "Velliner, A. 1990, Notes on river gravels: Journal 4.\r\n";
const std::string kFirstRecord =
    "\"Velliner, A.\",\"1990\",\"Notes on river gravels\",\" \",\"Journal 4.\"\r\n";
const std::string kThird = "Orsk, K. 1987, Water tables: Notes 2.\r\n";
const std::string kThirdRecord = "\"Orsk, K.\",\"1987\",\"Water tables\",\" \",\"Notes 2.\"\r\n";

std::string utf16(const std::string& ascii, bool big_endian) {
  std::string units;
  for (char c : ascii) {
    units += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return units;
}

struct Case {
  std::string title;
  std::string program;
  std::vector<std::string> options;
  std::string input;  // the bytes of in.txt
  int status = 0;
  std::string errors;
  std::string output;  // out.csv afterwards; "earlier" where it stays
};

void run_case(const Case& c) {
  SCOPED_TRACE(c.title);
  ScratchDirectory directory;
  directory.write("in.txt", c.input);
  directory.write("out.csv", "earlier");
  std::vector<std::string> args = c.options;
  if (c.program == kConverter) {
    args.insert(args.end(), {"in.txt", "out.csv"});
  } else {
    args.insert(args.end(), {"--report", "out.csv", "in.txt"});
  }
  ProcessResult run = run_program(c.program, args, directory.path());
  EXPECT_EQ(run.end, ProcessEnd::exited(c.status));
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(directory.read("out.csv").value_or("<missing>"), c.output);
}

const std::string kNotUtf8 =
    " holds a byte that is not UTF-8; the text was read as it is (name its code page with "
    "--encoding: windows-1252, latin-1, cp437 or cp850)\n";

TEST(TextInput, CtrlZZeroBytesAndEncodings) {
  const std::string stray = "Velliner, A. 1991, Stray \x1a char: Notes 5.\r\n";
  const std::string curly = "Velliner, A. 1990, \x93Notes\x94 on river gravels: Journal 4.\r\n";
  const Case cases[] = {
      {"text behind a Ctrl-Z",
       kConverter,
       {},
       kFirst + stray + kThird,
       0,
       "quillon255: in.txt: text after a Ctrl-Z byte (in reference 2) was not read\n",
       kFirstRecord + "\"Velliner, A.\",\"1991\",\"Stray\",\" \",\" \"\r\n"},
      {"quiet",
       kConverter,
       {"--quiet"},
       kFirst + stray + kThird,
       0,
       "",
       kFirstRecord + "\"Velliner, A.\",\"1991\",\"Stray\",\" \",\" \"\r\n"},
      {"a Ctrl-Z that ends the file",
       kConverter,
       {},
       kFirst + kThird + "\x1a",
       0,
       "",
       kFirstRecord + kThirdRecord},
      {"a zero byte",
       kConverter,
       {},
       kFirst + std::string(1, '\0') + kThird,
       65,
       "quillon255: in.txt: not a text file (a zero byte at offset 55)\n",
       "earlier"},
      {"a zero byte behind a Ctrl-Z is not read",
       kConverter,
       {},
       kFirst + "\x1a" + std::string(1, '\0') + kThird,
       0,
       "quillon255: in.txt: text after a Ctrl-Z byte (in reference 1) was not read\n",
       kFirstRecord},
      {"a binary file",
       kConverter,
       {},
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                   16),
       65,
       "quillon255: in.txt: not a text file (a zero byte at offset 7)\n",
       "earlier"},
      {"UTF-16 little endian without a mark",
       kConverter,
       {},
       utf16(kFirst + kThird, false),
       0,
       "",
       kFirstRecord + kThirdRecord},
      {"UTF-16 big endian without a mark",
       kConverter,
       {},
       utf16(kFirst + kThird, true),
       0,
       "",
       kFirstRecord + kThirdRecord},
      {"a zero unit in UTF-16",
       kConverter,
       {},
       utf16(kFirst, false) + std::string(2, '\0') + utf16(kThird, false),
       65,
       "quillon255: in.txt: not a text file (a zero byte at offset 110)\n",
       "earlier"},
      {"Windows-1252 read as it is",
       kConverter,
       {},
       kFirst + curly,
       0,
       "quillon255: in.txt: line 2" + kNotUtf8,
       kFirstRecord +
           "\"Velliner, A.\",\"1990\",\"\x93Notes\x94 on river gravels\",\" \",\"Journal 4.\"\r\n"},
      {"Windows-1252 named",
       kConverter,
       {"--encoding", "windows-1252"},
       kFirst + curly,
       0,
       "",
       kFirstRecord + "\"Velliner, A.\",\"1990\",\"\xE2\x80\x9CNotes\xE2\x80\x9D on river "
                      "gravels\",\" \",\"Journal 4.\"\r\n"},
      {"Latin-1",
       kConverter,
       {"--encoding=latin-1"},
       "M\xFCller, B. 1991, Stones: J 5.\r\n",
       0,
       "",
       "\"M\xC3\xBCller, B.\",\"1991\",\"Stones\",\" \",\"J 5.\"\r\n"},
      {"code page 437",
       kConverter,
       {"--encoding", "cp437"},
       "M\x81ller, B. 1991, Stones: J 5.\r\n",
       0,
       "",
       "\"M\xC3\xBCller, B.\",\"1991\",\"Stones\",\" \",\"J 5.\"\r\n"},
      {"code page 850",
       kConverter,
       {"--encoding", "CP850"},
       "M\x81ller, \x9D. 1991, Stones: J 5.\r\n",
       0,
       "",
       "\"M\xC3\xBCller, \xC3\x98.\",\"1991\",\"Stones\",\" \",\"J 5.\"\r\n"},
      {"UTF-8 named: a byte of no character is U+FFFD",
       kConverter,
       {"--encoding", "utf-8"},
       "\xEF\xBB\xBFM\xFCller, B. 1991, Stones: J 5.\r\n",
       0,
       "",
       "\"M\xEF\xBF\xBDller, B.\",\"1991\",\"Stones\",\" \",\"J 5.\"\r\n"},
      {"UTF-16 named, without a mark",
       kConverter,
       {"--encoding", "utf-16"},
       utf16(kThird, false),
       0,
       "",
       kThirdRecord},
      {"an encoding of no such name",
       kConverter,
       {"--encoding", "ebcdic"},
       kFirst,
       64,
       "quillon255: unknown encoding 'ebcdic': choose utf-8, utf-16, windows-1252, latin-1, "
       "cp437, cp850\nTry 'quillon255 --help' for more information.\n",
       "earlier"},
      {"the evaluator: text behind a Ctrl-Z",
       kEvaluator,
       {},
       kFirstRecord + "\x1a" + kThirdRecord,
       0,
       "yardlo: in.txt: text after a Ctrl-Z byte (in reference 1) was not read\n",
       "\r\n\r\nFOR DATABASE FILE in.txt:\r\n------------------------\r\n\r\n"
       "Longest AUTHOR is 12 characters  (Ref # 1)\r\n\r\n"
       "Longest YEAR is  4 characters  (Ref # 1)\r\n\r\n"
       "Longest TITLE1 (first title field) is 22 characters  (Ref # 1)\r\n\r\n"
       "Longest TITLE2 (second title field) is 1 characters  (Ref # 1)\r\n\r\n"
       "Longest CITATION is 10 characters  (Ref # 1)\r\n"},
      {"the evaluator: a zero byte",
       kEvaluator,
       {},
       kFirstRecord + std::string(1, '\0') + kThirdRecord,
       65,
       "yardlo: in.txt: not a text file (a zero byte at offset 65)\n",
       "earlier"},
  };
  for (const Case& c : cases) run_case(c);
}

// An empty line whose line end lies across the edge of a 64 KiB block is
// no record: the records behind it keep their numbers. Each of the empty
// line's bytes, and the line end in front of it, is put at the edge once.
TEST(TextInput, AnEmptyLineAcrossABlockEdgeIsNoRecord) {
  constexpr std::size_t kBlock = 64 * 1024;
  const std::string record = "\"Orsk, K.\",\"1990\",\"Water\",\" \",\"J 4.\"\r\n";
  for (std::size_t shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE(shift);
    ScratchDirectory directory;
    std::string database;
    std::size_t records = 0;
    // Records up to the edge, the last padded so that the empty line's CR
    // stands `shift` bytes in front of the edge's first byte, minus one.
    while (database.size() + 2 * record.size() < kBlock) {
      database += record;
      ++records;
    }
    const std::size_t cr_at = kBlock - 2 + shift;
    std::string padded = "\"Orsk, K.\",\"1990\",\"Water\",\" \",\"";
    padded += std::string(cr_at - database.size() - padded.size() - 3, 'j');
    padded += "\"\r\n";
    database += padded;
    ++records;
    ASSERT_EQ(database.size(), cr_at);
    database += "\r\n";
    database += "\"Orsk, K.\",\"1990\",\"Water\",\" \",\"" + std::string(kBlock, 'c') + "\"\r\n";
    ++records;
    database += record;
    ++records;
    directory.write("refs.csv", database);
    ProcessResult json = run_program(kEvaluator, {"--json", "refs.csv"}, directory.path());
    ASSERT_EQ(json.end, ProcessEnd::exited(0)) << json.errors;
    EXPECT_NE(json.output.find("\"references\": " + std::to_string(records) + ","),
              std::string::npos)
        << json.output;
    EXPECT_NE(json.output.find("\"citation\": {\"bytes\": {\"longest\": " + std::to_string(kBlock) +
                               ", \"reference\": " + std::to_string(records - 1) + "}"),
              std::string::npos)
        << json.output;
  }
}

// --json counts characters in the named encoding's UTF-8, and tells the
// line of a byte that is not UTF-8 when none is named.
TEST(TextInput, TheEvaluatorReadsEncodingsAsTheConverterDoes) {
  ScratchDirectory directory;
  directory.write("w.csv", kFirstRecord + "\"M\xFCller\",\"1991\",\"x\",\" \",\"J\"\r\n");
  ProcessResult named =
      run_program(kEvaluator, {"--encoding", "windows-1252", "--json", "w.csv"}, directory.path());
  EXPECT_EQ(named.end, ProcessEnd::exited(0));
  EXPECT_EQ(named.errors, "");
  EXPECT_NE(named.output.find("\"author\": {\"bytes\": {\"longest\": 12, \"reference\": 1}"),
            std::string::npos)
      << named.output;
  ProcessResult as_it_is = run_program(kEvaluator, {"--json", "w.csv"}, directory.path());
  EXPECT_EQ(as_it_is.end, ProcessEnd::exited(0));
  EXPECT_EQ(as_it_is.errors, "yardlo: w.csv: line 2" + kNotUtf8);
  ProcessResult sql = run_program(kEvaluator, {"-q", "--sql", "sqlite", "w.csv"}, directory.path());
  EXPECT_EQ(sql.errors, "");
}

// The line of a byte that is not UTF-8 blocks into the file: found by
// reading the file again where it is one, counted as it comes from a pipe,
// the same either way; the output as without the check.
TEST(TextInput, TheLineOfABadByteFarIntoTheFileFromAFileAndFromAPipe) {
  ScratchDirectory directory;
  std::string references;
  for (int i = 0; i < 3000; ++i) references += kFirst + "\r\n";  // 3000 * 2 lines, 171 KB
  references += "Orsk, K. 1987, Water \x93tables\x94: Notes 2.\n";
  directory.write("refs.txt", references);
  const std::string warning = "quillon255: refs.txt: line 6001" + kNotUtf8;
  ProcessResult file = run_program(kConverter, {"refs.txt", "file.csv"}, directory.path());
  EXPECT_EQ(file.end, ProcessEnd::exited(0));
  EXPECT_EQ(file.errors, warning);
  ProcessResult pipe = run_program(kConverter, {"-", "pipe.csv"}, directory.path(), references);
  EXPECT_EQ(pipe.end, ProcessEnd::exited(0));
  EXPECT_EQ(pipe.errors, "quillon255: standard input: line 6001" + kNotUtf8);
  EXPECT_EQ(directory.read("file.csv"), directory.read("pipe.csv"));
}

}  // namespace
}  // namespace quillon::command_line_test
