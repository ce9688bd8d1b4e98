// Long file names and a lower-case directory through both real programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/process_runner.h"
#include "tests/support/run_fixtures.h"
#include "tests/support/scratch_directory.h"

namespace quillon::terminal_test {
namespace {

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

class LongNames : public ::testing::TestWithParam<std::size_t> {};

// The names are used whole, with the blanks around them dropped; only the
// output's own name is put in capitals, and MAX.DAT heads with the whole name.
TEST_P(LongNames, ConvertedAndEvaluated) {
  const std::size_t size = GetParam();
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() + "/exports");
  const std::string input = "references-" + std::string(size - 15, 'r') + ".txt";
  const std::string output_dir = "exports/";
  const std::string output = output_dir + "db-" + std::string(size - 15, 'd') + ".dat";
  const std::string created = output_dir + upper(output.substr(output_dir.size()));
  ASSERT_EQ(input.size(), size);
  ASSERT_EQ(output.size(), size);
  directory.write(input, kHangingIndentReferences);

  // Blanks around the names as far as a 126-character entry holds them.
  const std::string pad = size <= 123 ? " " : "";
  ProcessResult convert = run_piped({QUILLON_CONVERTER}, directory.path(),
                                    pad + input + pad + "\n" + pad + output + pad + pad + "\n1xx");
  ASSERT_EQ(convert.end, ProcessEnd::exited(0)) << convert.errors;
  auto database = directory.read(created);
  ASSERT_TRUE(database.has_value()) << created;
  EXPECT_EQ(count_line_ends(*database), kHangingIndentReferenceCount);
  EXPECT_FALSE(directory.exists(output));
  EXPECT_FALSE(directory.exists(upper(output)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path() + "/exports"),
                          std::filesystem::directory_iterator()),
            1);

  ProcessResult evaluate = run_piped({QUILLON_EVALUATOR}, directory.path(), pad + created + "\nx");
  ASSERT_EQ(evaluate.end, ProcessEnd::exited(0)) << evaluate.errors;
  auto report = directory.read("MAX.DAT");
  ASSERT_TRUE(report.has_value());
  const std::string heading = "FOR DATABASE FILE " + created + ":\r\n";
  EXPECT_EQ(report->substr(4, heading.size()), heading);
  EXPECT_EQ(report->substr(4 + heading.size(), 18 + size + 2),
            std::string(18 + size, '-') + "\r\n");
  EXPECT_EQ(count_line_ends(*report), 14);
}

INSTANTIATE_TEST_SUITE_P(FromTwentyTo126, LongNames, ::testing::Values(20u, 40u, 80u, 125u, 126u));

}  // namespace
}  // namespace quillon::terminal_test
