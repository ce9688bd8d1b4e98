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

}  // namespace
}  // namespace quillon::command_line_test
