// Input that no user means to give: NUL bytes, 8-bit characters, Ctrl-Z and
// CR in odd places, huge references, a million references, a file of
// blanks, a line of separators. Each gives the result the rules define, and
// the real programs run in the same memory whatever the size of the input
// and leave the terminal as it was when they are stopped by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "converter/converter_dialogue.h"
#include "evaluator/evaluator_dialogue.h"
#include "screen/console.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/pause_watching_keyboard.h"
#include "tests/support/process_runner.h"
#include "tests/support/scratch_directory.h"

namespace quillon {
namespace {

using namespace std::string_literals;

struct Conversion {
  int status;
  std::int64_t total;  // shown at the totals pause
  std::string database;
  std::string first_row;  // row 1 at the totals pause: the reader's message
};

Conversion convert(const std::string& references, char layout, int field_limit = 255) {
  MemoryFileSystem files;
  files.set_file("refs.txt", references);
  MemoryScreen screen;
  PauseWatchingKeyboard keys(screen, "refs.txt\rout.dat\r"s + layout + "xx");
  Console console(screen, keys);
  Conversion result{run_converter_dialogue(console, files, field_limit), -1, "", ""};
  if (!keys.shown().empty()) result.total = keys.shown().front();
  if (files.exists("OUT.DAT")) result.database = files.contents("OUT.DAT");
  EXPECT_EQ(files.contents("refs.txt"), references);
  EXPECT_FALSE(files.exists("temp1.dat"));
  return result;
}

struct Evaluation {
  int status;
  std::int64_t shown;  // on the final screen
  std::string report;
};

Evaluation evaluate(const std::string& database) {
  MemoryFileSystem files;
  files.set_file("db.dat", database);
  MemoryScreen screen;
  PauseWatchingKeyboard keys(screen, "db.dat\rx");
  Console console(screen, keys);
  Evaluation result{run_evaluator_dialogue(console, files), -1, ""};
  if (!keys.shown().empty()) result.shown = keys.shown().back();
  if (files.exists("MAX.DAT")) result.report = files.contents("MAX.DAT");
  EXPECT_EQ(files.contents("db.dat"), database);
  return result;
}

// MAX.DAT for the database file "db.dat": five maxima and their holders.
std::string report(const std::array<int, 5>& maxima, const std::array<std::int64_t, 5>& holders) {
  auto line = [&](const char* label, std::size_t field, int width) {
    std::string length = std::to_string(maxima[field]);
    while (static_cast<int>(length.size()) < width) length.insert(0, 1, ' ');
    return "\r\n"s + label + length + " characters  (Ref # " + std::to_string(holders[field]) +
           ")\r\n";
  };
  return "\r\n\r\nFOR DATABASE FILE db.dat:\r\n------------------------\r\n" +
         line("Longest AUTHOR is ", 0, 0) + line("Longest YEAR is ", 1, 2) +
         line("Longest TITLE1 (first title field) is ", 2, 0) +
         line("Longest TITLE2 (second title field) is ", 3, 0) + line("Longest CITATION is ", 4, 0);
}

TEST(HostileInput, EightBitCharactersAreText) {
  // Every byte but CR, LF, Ctrl-Z and the zero byte (which makes no text
  // file) is an ordinary character, 8-bit ones included, in the reader, the
  // splitter and the scanner alike.
  const std::string references = "Vell\x01ner, \xe9. 1990, N\xf6tes\x7f: J\xff 4.\r\n"s;
  Conversion conversion = convert(references, '1');
  ASSERT_EQ(conversion.status, 0);
  EXPECT_EQ(conversion.total, 1);
  EXPECT_EQ(conversion.database,
            "\"Vell\x01ner, \xe9.\",\"1990\",\"N\xf6tes\x7f\",\" \",\"J\xff 4.\"\r\n"s);

  Evaluation evaluation = evaluate(conversion.database);
  ASSERT_EQ(evaluation.status, 0);
  EXPECT_EQ(evaluation.report, report({12, 4, 6, 1, 5}, {1, 1, 1, 1, 1}));

  // The 248 byte values that no rule looks at, and the last of them twice
  // more, in five chunks of 50: one on the first line, four on continuation
  // lines.
  std::string text;
  for (int c = 1; c < 256; ++c) {
    if (c != '\r' && c != '\n' && c != 26 && c != '"' && c != ':' && c != ',' && c != ' ') {
      text += static_cast<char>(c);
    }
  }
  text += text.back();
  text += text.back();
  ASSERT_EQ(text.size(), 250u);
  std::string typed = "Ul, A. 2004, " + text.substr(0, 50) + "\r\n";
  std::string joined = text.substr(0, 50);
  for (std::size_t chunk = 1; chunk < 5; ++chunk) {
    typed += "     " + text.substr(50 * chunk, 50) + "\r\n";
    joined += " " + text.substr(50 * chunk, 50);
  }
  conversion = convert(typed, '1');
  ASSERT_EQ(conversion.status, 0);
  EXPECT_EQ(conversion.total, 1);
  // No colon and a remainder of 255 characters (the reader's final blank
  // included): not broken, TITLE1 and two placeholders.
  EXPECT_EQ(conversion.database, "\"Ul, A.\",\"2004\",\"" + joined + "\",\" \",\" \"\r\n");
}

TEST(HostileInput, CtrlZAndCarriageReturnsInOddPlaces) {
  struct Case {
    const char* what;
    std::string references;
    char layout;
    std::int64_t total;
    std::string database;
  };
  std::vector<Case> cases = {
      {"Ctrl-Z inside a line ends the text there",
       "Velliner, A. 1990, Notes: J 4.\x1a"
       "Orsk, K. 1987, Water: Notes 2.\r\n",
       '1', 1, "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"\r\n"},
      {"Ctrl-Z first: no reference", "\x1aVelliner, A. 1990, Notes: J 4.\r\n", '2', 0, ""},
      {"Ctrl-Z right after a CR: the LF behind it is never read",
       "Velliner, A. 1990, Notes: J 4.\r\x1a\nOrsk, K. 1987, Water: Notes 2.\r\n", '1', 1,
       "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"\r\n"},
      {"a CR alone ends a line", "Velliner, A. 1990,\r     Notes: J 4.\r", '1', 1,
       "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"\r\n"},
      {"CR CR LF is a line and an empty line", "Velliner, A. 1990,\r\r\n     Notes: J 4.\r\n", '1',
       1, "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"\r\n"},
      {"CR CR LF separates references under flush left",
       "Velliner, A. 1990, Notes: J 4.\r\r\nOrsk, K. 1987, Water: Notes 2.\r\n", '2', 2,
       "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"\r\n"
       "\"Orsk, K.\",\"1987\",\"Water\",\" \",\"Notes 2.\"\r\n"},
      {"an LF after the line end's LF ends an empty line",
       "Velliner, A. 1990, Notes: J 4.\r\n\nOrsk, K. 1987, Water: Notes 2.\r\n", '1', 2,
       "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"\r\n"
       "\"Orsk, K.\",\"1987\",\"Water\",\" \",\"Notes 2.\"\r\n"},
      {"an LF alone ends a line", "Velliner, A. 1990,\n     Notes: J 4.\n", '1', 1,
       "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"\r\n"},
      {"LF CR is a line and an empty line under flush left",
       "Velliner, A. 1990, Notes: J 4.\n\rOrsk, K. 1987, Water: Notes 2.\n", '2', 2,
       "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"\r\n"
       "\"Orsk, K.\",\"1987\",\"Water\",\" \",\"Notes 2.\"\r\n"},
  };
  // A Ctrl-Z early in the first block of a file of several blocks: nothing
  // behind it is read, in that block or in any later one.
  std::string many_blocks = "Velliner, A. 1990, Notes: J 4.\r\n\x1a";
  while (many_blocks.size() < 200 * 1024) many_blocks += "Orsk, K. 1987, Water: Notes 2.\r\n";
  cases.push_back({"Ctrl-Z inside the first of many blocks", many_blocks, '1', 1,
                   "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"\r\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Conversion conversion = convert(c.references, c.layout);
    ASSERT_EQ(conversion.status, 0);
    EXPECT_EQ(conversion.total, c.total);
    EXPECT_EQ(conversion.database, c.database);
  }

  // The same in a database file: a CR alone and an LF alone each end a
  // record, nothing after a Ctrl-Z counts.
  Evaluation evaluation = evaluate("\"ab\",\"c\"\r\"12345\"\n\"x\"\r\n\x1a\"abcdefgh\"\r\n");
  ASSERT_EQ(evaluation.status, 0);
  EXPECT_EQ(evaluation.shown, 3);
  EXPECT_EQ(evaluation.report, report({2, 0, 0, 0, 5}, {1, 0, 0, 0, 2}));
}

TEST(HostileInput, FilesOfBlanksOnly) {
  const std::string blanks(10000, ' ');
  // One line of blanks, and a thousand lines of blanks and tabs: empty
  // lines in every layout, so no reference at all.
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += i % 2 == 0 ? "     \r\n" : " \t \n";
  for (const std::string& file : {blanks, lines}) {
    for (char layout : {'1', '2', '3'}) {
      Conversion conversion = convert(file, layout);
      ASSERT_EQ(conversion.status, 0);
      EXPECT_EQ(conversion.total, 0);
      EXPECT_EQ(conversion.database, "");
    }
  }

  // A database file of blanks is one record: its first and last characters
  // are taken as the quotes around the last field.
  Evaluation evaluation = evaluate(blanks);
  EXPECT_EQ(evaluation.shown, 1);
  EXPECT_EQ(evaluation.report, report({0, 0, 0, 0, 9998}, {0, 0, 0, 0, 1}));
}

TEST(HostileInput, AReferenceOfOneMegabyte) {
  // One reference: a first line and continuation lines of 80 characters,
  // about 1 MB in all. Only its first 1020 characters reach the record: the
  // title ends at the colon in the first line, so CITATION is all the rest
  // up to the 1020th character, less its leading blank (and a final one).
  std::string references = "Velliner, A. 1990, Notes: Journal\r\n";
  std::string joined = "Velliner, A. 1990, Notes: Journal ";
  const std::string line = "     " + std::string(74, 'x') + "y";
  while (references.size() < 1000000) {
    references += line + "\r\n";
    joined += line.substr(5) + " ";
  }
  for (char layout : {'1', '3'}) {
    std::string typed = references;
    if (layout == '3') {
      // Standard indent: the first line indented, the rest flush.
      typed = "  " + references;
      for (std::size_t at = 0; (at = typed.find("\r\n     ", at)) != std::string::npos;) {
        typed.erase(at + 2, 5);
      }
    }
    Conversion conversion = convert(typed, layout);
    ASSERT_EQ(conversion.status, 0);
    EXPECT_EQ(conversion.total, 1);
    const std::string loaded = joined.substr(0, 1020);
    std::string citation = loaded.substr(loaded.find(':') + 2);
    if (citation.back() == ' ') citation.pop_back();
    EXPECT_EQ(conversion.database,
              "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"" + citation + "\"\r\n");
  }

  // A database line of 1 MB, across many blocks, is measured whole.
  std::string record = "\"" + std::string(600, 'a') + "\",\"" + std::string(1000000, 'b') + "\"";
  Evaluation evaluation = evaluate(record + "\r\n");
  EXPECT_EQ(evaluation.shown, 1);
  EXPECT_EQ(evaluation.report, report({600, 0, 0, 0, 1000000}, {1, 0, 0, 0, 1}));
}

TEST(HostileInput, AMillionReferences) {
  // Far more than a 16-bit count holds: every count stays exact.
  const std::string plain = "Velliner, A. 1990, Notes: J 4.\r\n";
  const std::string longest =
      "Orsk, K. M., 1987, The water table: a survey. Field Notes 12:3-9.\r\n";
  constexpr int kCount = 1000000;
  constexpr int kLongest = 777777;
  std::string references;
  references.reserve(kCount * plain.size() + longest.size());
  for (int i = 1; i <= kCount; ++i) references += i == kLongest ? longest : plain;

  Conversion conversion = convert(references, '1');
  ASSERT_EQ(conversion.status, 0);
  EXPECT_EQ(conversion.total, kCount);
  const std::string plain_record = "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"\r\n";
  const std::string longest_record =
      "\"Orsk, K. M.\",\"1987\",\"The water table\",\" \",\"a survey. Field Notes 12:3-9.\"\r\n";
  std::string expected;
  expected.reserve(kCount * plain_record.size() + longest_record.size());
  for (int i = 1; i <= kCount; ++i) expected += i == kLongest ? longest_record : plain_record;
  EXPECT_TRUE(conversion.database == expected) << "the database file differs";

  Evaluation evaluation = evaluate(conversion.database);
  ASSERT_EQ(evaluation.status, 0);
  EXPECT_EQ(evaluation.shown, kCount);
  EXPECT_EQ(evaluation.report, report({12, 4, 15, 1, 29}, {1, 1, kLongest, 1, kLongest}));
}

TEST(HostileInput, ALineOfAHundredThousandSeparators) {
  // Quote, then `","` 100,000 times, then quote: every `","` closes a
  // field of length 0, the last one too, in front of the closing quote.
  std::string line = "\"";
  for (int i = 0; i < 100000; ++i) line += "\",\"";
  line += "\"";
  Evaluation evaluation = evaluate(line + "\r\n");
  ASSERT_EQ(evaluation.status, 0);
  EXPECT_EQ(evaluation.shown, 1);
  EXPECT_EQ(evaluation.report, report({0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}));

  // As a reference it holds double quotes, so no shape is promised, but it
  // is one reference and one record that ends as every record does.
  Conversion conversion = convert(line + "\r\n", '1');
  ASSERT_EQ(conversion.status, 0);
  EXPECT_EQ(conversion.total, 1);
  ASSERT_GE(conversion.database.size(), 4u);
  EXPECT_EQ(conversion.database.front(), '"');
  EXPECT_EQ(conversion.database.substr(conversion.database.size() - 3), "\"\r\n");
  EXPECT_EQ(conversion.database.find("\r\n"), conversion.database.size() - 2);
}

// The real programs, on real files.

// Writes `block` repeatedly until the file holds `size` bytes.
void fill(const std::string& name, const std::string& block, std::size_t size) {
  std::ofstream out(name, std::ios::binary);
  for (std::size_t written = 0; written < size; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - written)));
  }
}

long long file_size(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Size and FNV-1a hash of the file's bytes.
std::string fingerprint(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::uint64_t hash = 14695981039346656037ull;
  std::uint64_t size = 0;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      hash = (hash ^ static_cast<unsigned char>(block[i])) * 1099511628211ull;
    }
    size += static_cast<std::uint64_t>(in.gcount());
  }
  return std::to_string(size) + ":" + std::to_string(hash);
}

long peak_kib(const ScratchDirectory& directory, const char* program, const std::string& keys) {
  ProcessResult result = run_piped({std::string(QUILLON_BINARY_DIR) + program}, directory.path(),
                                   keys, Output::kPipe, std::chrono::seconds(240));
  EXPECT_EQ(result.end, ProcessEnd::exited(0)) << program << ": " << result.errors;
  return result.peak_rss_kib;
}

std::string reference_block() {
  std::string block;
  for (int i = 0; i < 40; ++i) {
    block +=
        "Velliner, A. 1990, Notes on river\r\n"
        "     gravels: Journal of Small Streams 4: 1-10.\r\n"
        "Orsk, K. M., 1987, The water table: a survey. Field Notes 12:3-9.\r\n"
        "Velliner, L. 1991, A handbook of knots. Rope Press, Kettle Cove.\r\n";
  }
  return block;
}

constexpr long kOneMiB = 1024;  // in KiB, as rusage counts

TEST(ConstantMemory, ConverterAndEvaluatorOnSmallAndLargeFiles) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  fill("small.txt", reference_block(), 1000000);
  fill("large.txt", reference_block(), 100000000);
  long small = peak_kib(directory, "/converter/quillon255", "small.txt\rsmall.dat\r1xx");
  long large = peak_kib(directory, "/converter/quillon255", "large.txt\rlarge.dat\r1xx");
  EXPECT_GT(file_size("LARGE.DAT"), 50000000);
  EXPECT_LE(large - small, kOneMiB) << small << " KiB against " << large << " KiB";

  long evaluated_small = peak_kib(directory, "/evaluator/yardlo", "SMALL.DAT\rx");
  long evaluated_large = peak_kib(directory, "/evaluator/yardlo", "LARGE.DAT\rx");
  EXPECT_LE(evaluated_large - evaluated_small, kOneMiB)
      << evaluated_small << " KiB against " << evaluated_large << " KiB";
}

TEST(ConstantMemory, OneLineOfAHundredMegabytes) {
  // No line end for 100 MB: the reader passes the whole line through to
  // temp1.dat without holding it, the loader takes its first 1020
  // characters, and the reference after it is read as usual. The evaluator
  // measures the whole line without holding it.
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  fill("small.txt", reference_block(), 1000000);
  const std::string block = "Velliner, A. 1990, Notes on river gravels: Journal 4. ";
  fill("line.txt", block, 100000000);
  std::ofstream("line.txt", std::ios::binary | std::ios::app)
      << "\r\nOrsk, K. 1987, Water: Notes 2.\r\n";
  std::string loaded;
  while (loaded.size() < 1020) loaded += block;
  loaded.resize(1020);
  std::string citation = loaded.substr(loaded.find(':') + 2);
  if (citation.back() == ' ') citation.pop_back();
  std::string separators;
  for (int i = 0; i < 1000; ++i) separators += "\",\"";
  fill("seps.dat", separators, 100000000);

  long small = peak_kib(directory, "/converter/quillon255", "small.txt\rsmall.dat\r1xx");
  long line = peak_kib(directory, "/converter/quillon255", "line.txt\rline.dat\r1xx");
  EXPECT_LE(line - small, kOneMiB) << small << " KiB against " << line << " KiB";
  EXPECT_EQ(read_file("LINE.DAT"),
            "\"Velliner, A.\",\"1990\",\"Notes on river gravels\",\" \",\"" + citation +
                "\"\r\n\"Orsk, K.\",\"1987\",\"Water\",\" \",\"Notes 2.\"\r\n");

  long evaluated_small = peak_kib(directory, "/evaluator/yardlo", "SMALL.DAT\rx");
  long evaluated_line = peak_kib(directory, "/evaluator/yardlo", "seps.dat\rx");
  EXPECT_LE(evaluated_line - evaluated_small, kOneMiB)
      << evaluated_small << " KiB against " << evaluated_line << " KiB";
  // `","` from the first character on, read from the left behind the
  // opening quote: a comma, then `""` and a comma again and again, one
  // field of all 100,000,000 characters but the two quotes around it, less
  // one for each of its 33,333,332 doubled quotes.
  const std::string report = read_file("MAX.DAT");
  EXPECT_NE(report.find("Longest AUTHOR is 0 characters  (Ref # 0)"), std::string::npos);
  EXPECT_NE(report.find("Longest TITLE1 (first title field) is 0 characters  (Ref # 0)"),
            std::string::npos);
  EXPECT_NE(report.find("Longest CITATION is 66666666 characters  (Ref # 1)"), std::string::npos)
      << report;
}

TEST(Signals, TerminationWhileReadingRestoresTheTerminal) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  fill("refs.txt", reference_block(), 100000000);
  const std::string input = fingerprint("refs.txt");
  for (int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    ::unlink("temp1.dat");
    ProcessCommand command;
    command.command = {std::string(QUILLON_BINARY_DIR) + "/converter/quillon255"};
    command.directory = directory.path();
    command.keys = "refs.txt\rout.dat\r1";
    command.output = Output::kTerminal;
    command.timeout = std::chrono::seconds(120);
    // As soon as the reader has written its first block of temp1.dat.
    command.signal = signal_number;
    command.signal_when_file = "temp1.dat";
    command.signal_when_size = 64 * 1024;
    ProcessResult result = run_process(command);
    const std::string tail = result.output.substr(result.output.size() -
                                                  std::min<std::size_t>(result.output.size(), 256));
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.terminal_was_raw);
    EXPECT_EQ(result.end, ProcessEnd::killed(signal_number));
    // The terminal's settings as before, and scrolling over the whole
    // window again.
    EXPECT_TRUE(result.terminal_restored);
    EXPECT_NE(tail.find("\x1b[r"), std::string::npos);
    // Stopped in the reading phase: temp1.dat is part written and stays;
    // the database file's temporary, made at the set-up, is gone, and no
    // database file was put in place.
    EXPECT_GT(file_size("temp1.dat"), 0);
    EXPECT_EQ(file_size("OUT.DAT"), -1);
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos)
          << entry.path();
    }
    EXPECT_EQ(fingerprint("refs.txt"), input);
  }
}

}  // namespace
}  // namespace quillon
