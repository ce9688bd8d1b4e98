// The command line writes what the dialogue writes: for the reference files
// of the test suite (generated lists in each layout and in each encoding,
// the citation-style lists, the sample bibliography, the fuzz corpus), read
// in every layout by
// both editions, OUTPUT is byte for byte the dialogue's database file, by
// name and through standard input and output; and yardlo's report on
// standard output is byte for byte the dialogue's MAX.DAT, whose byte counts
// --json gives too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/reference_generator.h"
#include "files/run_error.h"
#include "tests/command_line/command_line_runs.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

namespace fs = std::filesystem;

struct Input {
  std::string name;
  std::string bytes;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ASCII text as a UTF-16 file, its mark first.
std::string as_utf16(std::string_view ascii, bool big_endian) {
  std::string file = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    if (big_endian) file += '\0';
    file += c;
    if (!big_endian) file += '\0';
  }
  return file;
}

std::vector<Input> suite_reference_files() {
  std::vector<Input> inputs;
  for (int layout = 1; layout <= 3; ++layout) {
    bench::ReferenceGenerator generator(static_cast<std::uint64_t>(20 + layout));
    Input input{"generated, layout " + std::to_string(layout), {}};
    std::string text;
    for (int i = 0; i < 400; ++i) {
      generator.next_text(text);
      generator.append_paragraph(static_cast<bench::ReferenceLayout>(layout), text, input.bytes);
    }
    inputs.push_back(std::move(input));
  }
  // The same in the other forms an editor may save: behind a UTF-8 mark,
  // and in UTF-16 of either byte order.
  const std::string generated = inputs[0].bytes;
  inputs.push_back({"generated, UTF-8 mark", "\xEF\xBB\xBF" + generated});
  inputs.push_back({"generated, UTF-16 LE", as_utf16(generated, false)});
  inputs.push_back({"generated, UTF-16 BE", as_utf16(generated, true)});
  const fs::path source = QUILLON_SOURCE_DIR;
  std::vector<fs::path> files = {source / "tests/data/record_writer/sample_bibliography.txt"};
  for (const char* folder : {"tests/data/styles", "tests/fuzz/corpus/converter_pipeline"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(source / folder)) {
      if (entry.is_regular_file() && entry.path().extension() != ".expected" &&
          entry.path().extension() != ".json") {
        files.push_back(entry.path());
      }
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    inputs.push_back({fs::relative(file, source).string(), read_all(file)});
  }
  return inputs;
}

// The numbers of a report's five field lines, in order: the longest length
// and the holder of each.
std::vector<std::string> report_numbers(const std::string& report) {
  std::vector<std::string> numbers;
  static const std::regex line(R"(is +(\d+) characters  \(Ref # (\d+)\))");
  for (std::sregex_iterator it(report.begin(), report.end(), line), end; it != end; ++it) {
    numbers.push_back((*it)[1].str() + "/" + (*it)[2].str());
  }
  return numbers;
}

std::vector<std::string> json_byte_numbers(const std::string& json) {
  std::vector<std::string> numbers;
  static const std::regex bytes(R"("bytes": \{"longest": (\d+), "reference": (\d+)\})");
  for (std::sregex_iterator it(json.begin(), json.end(), bytes), end; it != end; ++it) {
    numbers.push_back((*it)[1].str() + "/" + (*it)[2].str());
  }
  return numbers;
}

void check_input(const Input& input) {
  ScratchDirectory directory;
  const std::string& dir = directory.path();
  directory.write("in.txt", input.bytes);
  for (const char* converter : {QUILLON_CONVERTER, QUILLON_CONVERTER_254}) {
    for (char layout : {'1', '2', '3'}) {
      SCOPED_TRACE(input.name + ", " + fs::path(converter).filename().string() + ", layout " +
                   layout);
      const ProcessResult dialogue =
          run_program(converter, {}, dir, std::string("in.txt\nout.dat\n") + layout + "xx");
      const std::string layout_option = std::string("--layout=") + layout;
      if (input.bytes.find('\0') != std::string::npos &&
          dialogue.end == ProcessEnd::exited(kNotTextStatus)) {
        // A zero byte that makes no UTF-16: no text file, for both alike.
        ProcessResult named = run_program(converter, {layout_option, "in.txt", "cli.dat"}, dir);
        EXPECT_EQ(named.end, ProcessEnd::exited(kNotTextStatus));
        EXPECT_EQ(file_or(dir + "/cli.dat"), "<missing>");
        continue;
      }
      ASSERT_EQ(dialogue.end, ProcessEnd::exited(0)) << dialogue.errors;
      const std::string expected = file_or(dir + "/OUT.DAT");
      ASSERT_NE(expected, "<missing>");

      ProcessResult named = run_program(converter, {layout_option, "in.txt", "cli.dat"}, dir);
      EXPECT_EQ(named.end, ProcessEnd::exited(0));
      EXPECT_EQ(file_or(dir + "/cli.dat"), expected);
      ProcessResult streamed =
          run_program(converter, {"-q", layout_option, "-", "-"}, dir, input.bytes);
      EXPECT_EQ(streamed.end, ProcessEnd::exited(0));
      EXPECT_EQ(streamed.output, expected);
      EXPECT_EQ(streamed.errors, "");
      // --format csv is what no option writes, by name (the same, so that
      // the notices are too) and on a stream.
      fs::remove(dir + "/cli.dat");
      ProcessResult csv =
          run_program(converter, {"--format=csv", layout_option, "in.txt", "cli.dat"}, dir);
      EXPECT_EQ(csv.end, ProcessEnd::exited(0));
      EXPECT_EQ(csv.errors, named.errors);
      EXPECT_EQ(file_or(dir + "/cli.dat"), expected);
      ProcessResult csv_streamed = run_program(
          converter, {"-q", "--format", "csv", layout_option, "-", "-"}, dir, input.bytes);
      EXPECT_EQ(csv_streamed.output, expected);

      const ProcessResult evaluated = run_program(QUILLON_EVALUATOR, {}, dir, "OUT.DAT\nx");
      ASSERT_EQ(evaluated.end, ProcessEnd::exited(0)) << evaluated.errors;
      const std::string report = file_or(dir + "/MAX.DAT");
      ProcessResult printed = run_program(QUILLON_EVALUATOR, {"OUT.DAT"}, dir);
      EXPECT_EQ(printed.end, ProcessEnd::exited(0));
      EXPECT_EQ(printed.output, report);
      ProcessResult json = run_program(QUILLON_EVALUATOR, {"--json", "OUT.DAT"}, dir);
      EXPECT_EQ(json.end, ProcessEnd::exited(0));
      EXPECT_EQ(json_byte_numbers(json.output), report_numbers(report)) << json.output;
      EXPECT_EQ(report_numbers(report).size(), 5u);
    }
  }
}

TEST(SameOutput, CommandLineWritesWhatTheDialogueWrites) {
  const std::vector<Input> inputs = suite_reference_files();
  ASSERT_GE(inputs.size(), 45u);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int worker = 0; worker < 4; ++worker) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < inputs.size(); i = next++) check_input(inputs[i]);
    });
  }
  for (std::thread& worker : workers) worker.join();
}

}  // namespace
}  // namespace quillon::command_line_test
