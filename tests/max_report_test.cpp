#include "evaluator/max_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"

namespace quillon {
namespace {

// Both brace lists go in the order author, year, first title, second title, citation. The bytes
// are read back after close(), so what is compared is a finished file.
std::string report_bytes(const std::string& name, FieldLengths maxima, FieldHolders holders) {
  MemoryFileSystem files;
  TextWriter report;
  report.create(files, "MAX.DAT");
  write_max_report(report, name, maxima, holders);
  report.close();
  return files.contents("MAX.DAT");
}

// The report's lines, each without its CR LF; every line must have one.
std::vector<std::string> report_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "last line without CR LF";
    // EXPECT_NE lets the function go on, so the loop must stop here: npos + 2 wraps round to 1,
    // and the scan would start again near the front of the text.
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Empty braces stand for zeros throughout; each field still gets its line, with reference number
// 0.
TEST(MaxReport, EmptyDatabaseFile) {
  EXPECT_EQ(report_bytes("OUT.DAT", {}, {}),
            "\r\n"
            "\r\n"
            "FOR DATABASE FILE OUT.DAT:\r\n"
            "-------------------------\r\n"
            "\r\n"
            "Longest AUTHOR is 0 characters  (Ref # 0)\r\n"
            "\r\n"
            "Longest YEAR is  0 characters  (Ref # 0)\r\n"
            "\r\n"
            "Longest TITLE1 (first title field) is 0 characters  (Ref # 0)\r\n"
            "\r\n"
            "Longest TITLE2 (second title field) is 0 characters  (Ref # 0)\r\n"
            "\r\n"
            "Longest CITATION is 0 characters  (Ref # 0)\r\n");
}

TEST(MaxReport, EveryFieldInItsPlace) {
  // The five lengths differ from each other, as do the five reference numbers, so two fields that
  // changed places would show. 40000 lies beyond a signed 16-bit number.
  EXPECT_EQ(report_bytes("a:refs.db", {38, 5, 254, 1, 1020}, {17, 3, 40000, 1, 2}),
            "\r\n"
            "\r\n"
            "FOR DATABASE FILE a:refs.db:\r\n"
            "---------------------------\r\n"
            "\r\n"
            "Longest AUTHOR is 38 characters  (Ref # 17)\r\n"
            "\r\n"
            "Longest YEAR is  5 characters  (Ref # 3)\r\n"
            "\r\n"
            "Longest TITLE1 (first title field) is 254 characters  (Ref # 40000)\r\n"
            "\r\n"
            "Longest TITLE2 (second title field) is 1 characters  (Ref # 1)\r\n"
            "\r\n"
            "Longest CITATION is 1020 characters  (Ref # 2)\r\n");
}

// Two columns are a minimum: 4 gets a blank in front, 12 fills them, and 123 widens the line and
// keeps its digits.
TEST(MaxReport, YearRightAlignedInTwoColumns) {
  struct Case {
    int year;
    const char* line;
  } cases[] = {
      {4, "Longest YEAR is  4 characters  (Ref # 9)"},
      {9, "Longest YEAR is  9 characters  (Ref # 9)"},
      {12, "Longest YEAR is 12 characters  (Ref # 9)"},
      {123, "Longest YEAR is 123 characters  (Ref # 9)"},
  };
  for (const Case& c : cases) {
    auto lines = report_lines(report_bytes("db", {0, c.year, 0, 0, 0}, {0, 9, 0, 0, 0}));
    // An ASSERT, since the index below would run past the end of a shorter report.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[7], c.line);
  }
}

TEST(MaxReport, HeadingKeepsTheNameAsTyped) {
  struct Case {
    const char* name;
    const char* heading;
  } cases[] = {
      {"c:\\db\\refs.dat", "FOR DATABASE FILE c:\\db\\refs.dat:"},
      {"my refs.dat", "FOR DATABASE FILE my refs.dat:"},
      {"X", "FOR DATABASE FILE X:"},
      {" b ", "FOR DATABASE FILE  b :"},
      {"exports/database-2024.dat", "FOR DATABASE FILE exports/database-2024.dat:"},
  };
  for (const Case& c : cases) {
    auto lines = report_lines(report_bytes(c.name, {}, {}));
    ASSERT_EQ(lines.size(), 14u) << c.name;
    EXPECT_EQ(lines[2], c.heading);
    // As long as the heading without its colon, and nothing but dashes.
    EXPECT_EQ(lines[3], std::string(lines[2].size() - 1, '-')) << c.name;
  }
  // The name has 14 characters: 18 for the words before it, 14 and the colon make 33, and the
  // dashes stop one short at 32.
  auto longest = report_lines(report_bytes("c:\\db\\refs.dat", {}, {}));
  EXPECT_EQ(longest[2].size(), 33u);
  EXPECT_EQ(longest[3].size(), 32u);
  // A name as long as a line entry holds is written whole.
  const std::string name = "exports/" + std::string(118, 'n');
  auto whole = report_lines(report_bytes(name, {}, {}));
  EXPECT_EQ(whole[2], "FOR DATABASE FILE " + name + ":");
  // 18 for "FOR DATABASE FILE " with its blank, 126 for the name (8 + 118).
  EXPECT_EQ(whole[3], std::string(18 + 126, '-'));
}

TEST(MaxReport, LengthOfOneIsStillCharacters) {
  // The year keeps its padding blank here, while the other fields have a single blank before the
  // number.
  auto lines = report_lines(report_bytes("db", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[5], "Longest AUTHOR is 1 characters  (Ref # 1)");
  EXPECT_EQ(lines[7], "Longest YEAR is  1 characters  (Ref # 1)");
  EXPECT_EQ(lines[13], "Longest CITATION is 1 characters  (Ref # 1)");
}

}  // namespace
}  // namespace quillon
