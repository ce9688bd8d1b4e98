// The examples that the README and the converter's manual page show, a
// reference and the record it makes, read from those files and run through
// the converter: what a user reads is what the program does.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/command_line/command_line_runs.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

const std::string kConverter = QUILLON_CONVERTER;
const std::string kSourceDir = QUILLON_SOURCE_DIR;

struct Example {
  std::string where;  // the record's file and line
  std::string reference;
  std::string record;
};

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The few roff escapes the page's examples use, undone; any other fails, so
// that an example is never compared in a form the reader does not see.
std::string unescaped(const std::string& line, const std::string& where) {
  struct Escape {
    std::string_view roff;
    std::string_view text;
  };
  constexpr Escape kEscapes[] = {{"\\-", "-"},   {"\\e", "\\"},   {"\\&", ""},
                                 {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\(en", "\u2013"}};
  std::string text;
  for (std::string::size_type i = 0; i < line.size();) {
    if (line[i] != '\\') {
      text += line[i++];
      continue;
    }
    bool known = false;
    for (const Escape& escape : kEscapes) {
      if (line.compare(i, escape.roff.size(), escape.roff) == 0) {
        text += escape.text;
        i += escape.roff.size();
        known = true;
        break;
      }
    }
    if (!known) {
      ADD_FAILURE() << where << ": an escape the examples do not expect: " << line.substr(i);
      return text;
    }
  }
  return text;
}

// In each block of literal lines, every record (a line that begins with a
// double quote) and the reference lines just above it; a record with no
// reference above it is output shown on its own.
void collect(const std::vector<std::string>& block, const std::string& path, std::size_t first_line,
             std::vector<Example>& examples) {
  std::string reference;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const std::string& line = block[i];
    if (line.starts_with("\"")) {
      if (!reference.empty()) {
        examples.push_back({path + ":" + std::to_string(first_line + i), reference, line});
      }
      reference.clear();
    } else {
      reference += line + "\n";
    }
  }
}

// Markdown: the fenced blocks without a language.
std::vector<Example> readme_examples(const std::string& path) {
  const std::vector<std::string> lines = lines_of(file_text(path));
  std::vector<Example> examples;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("```")) continue;
    const std::size_t first = i + 1;
    std::size_t end = first;
    while (end < lines.size() && lines[end] != "```") ++end;
    if (lines[i] == "```") {
      collect({lines.begin() + static_cast<std::ptrdiff_t>(first),
               lines.begin() + static_cast<std::ptrdiff_t>(end)},
              path, first + 1, examples);
    }
    i = end;
  }
  return examples;
}

// roff: the lines between .nf and .fi that are text, not requests.
std::vector<Example> page_examples(const std::string& path) {
  const std::vector<std::string> lines = lines_of(file_text(path));
  std::vector<Example> examples;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != ".nf") continue;
    std::vector<std::string> block;
    std::size_t end = i + 1;
    for (; end < lines.size() && lines[end] != ".fi"; ++end) {
      if (lines[end].starts_with(".")) {
        block.clear();  // a block of requests shows commands, not records
        break;
      }
      block.push_back(unescaped(lines[end], path + ":" + std::to_string(end + 1)));
    }
    collect(block, path, i + 2, examples);
    i = end;
  }
  return examples;
}

void expect_converted(const std::vector<Example>& examples) {
  ScratchDirectory directory;
  for (const Example& example : examples) {
    SCOPED_TRACE(example.where);
    ProcessResult run = run_program(kConverter, {"-", "-"}, directory.path(), example.reference);
    EXPECT_EQ(run.end, ProcessEnd::exited(0)) << run.errors;
    EXPECT_EQ(run.output, example.record + "\r\n");
  }
}

// Each file shows several; finding fewer means the reading above no longer
// matches how the file is written.
constexpr std::size_t kAtLeast = 3;

TEST(DocumentedExamples, TheReadmesRecordsAreWhatTheConverterWrites) {
  const std::vector<Example> examples = readme_examples(kSourceDir + "/README.md");
  ASSERT_GE(examples.size(), kAtLeast);
  expect_converted(examples);
}

TEST(DocumentedExamples, TheManualPagesRecordsAreWhatTheConverterWrites) {
  const std::vector<Example> examples = page_examples(kSourceDir + "/man/quillon255.1.in");
  ASSERT_GE(examples.size(), kAtLeast);
  expect_converted(examples);
}

}  // namespace
}  // namespace quillon::command_line_test
