// The programs run as scripts: standard input a pipe, each byte one key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/process_runner.h"
#include "tests/support/run_fixtures.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/terminal_emulator.h"

namespace quillon::terminal_test {
namespace {

// What the run's output shows on an 80x25 terminal.
std::string screen_after(const ProcessResult& run, int row) {
  // Replays the whole output through an emulator, so the row holds what is left at the end; text
  // that was drawn and later cleared is gone. Rows count from 1.
  TerminalEmulator screen(80, 25);
  screen.feed(run.output);
  return screen.row(row);
}

bool shows(const ProcessResult& run, std::string_view text) {
  TerminalEmulator screen(80, 25);
  screen.feed(run.output);
  return screen.shows(text);
}

// The parameter is the complete standard input of one converter run. In "refs.txt\nout.dat\n1xx"
// the two lines answer the name prompts, 1 picks from the menu, and each x ends one of the two
// pauses.
class ConverterScript : public ::testing::TestWithParam<std::string_view> {};

TEST_P(ConverterScript, WholeRunLeavesTheDatabaseFileOnly) {
  ScratchDirectory directory;
  directory.write("refs.txt", kHangingIndentReferences);
  ProcessResult run = run_piped({QUILLON_CONVERTER}, directory.path(), GetParam());
  EXPECT_EQ(run.end, ProcessEnd::exited(0)) << run.errors;
  EXPECT_EQ(run.errors, "");
  // The name was typed as out.dat, but the file is looked up in capitals, the way the converter
  // creates it.
  auto database = directory.read("OUT.DAT");
  ASSERT_TRUE(database.has_value());
  // One line per reference, so the line ends count the records.
  EXPECT_EQ(count_line_ends(*database), kHangingIndentReferenceCount);
  EXPECT_FALSE(directory.exists("temp1.dat"));
  TerminalEmulator screen(80, 25);
  screen.feed(run.output);
  // 25 empty rows are joined by 24 line feeds.
  EXPECT_EQ(screen.screen(), std::string(24, '\n')) << "the screen is cleared at the end";
}

// A line entry ends at LF or at CR; CR LF is one Enter.
INSTANTIATE_TEST_SUITE_P(LineEnds, ConverterScript,
                         ::testing::Values("refs.txt\nout.dat\n1xx", "refs.txt\rout.dat\r1xx",
                                           "refs.txt\r\nout.dat\r\n1xx"));

// The evaluator asks for one name and pauses once, so its scripts are a name, Enter and a single
// key.
class EvaluatorScript : public ::testing::TestWithParam<std::string_view> {};

TEST_P(EvaluatorScript, WholeRunWritesMaxDat) {
  ScratchDirectory directory;
  directory.write("refs.dat", kDatabaseRecords);
  ProcessResult run = run_piped({QUILLON_EVALUATOR}, directory.path(), GetParam());
  EXPECT_EQ(run.end, ProcessEnd::exited(0)) << run.errors;
  EXPECT_EQ(directory.read("MAX.DAT"), std::string(kMaximaForRefsDat));
}

// An LF right behind the name's LF is the key for the final pause, not
// part of the same Enter.
INSTANTIATE_TEST_SUITE_P(LineEnds, EvaluatorScript,
                         ::testing::Values("refs.dat\nx", "refs.dat\n\n", "refs.dat\r\n\n"));

TEST(Scripts, ConverterOutputReadByTheEvaluator) {
  ScratchDirectory directory;
  directory.write("refs.txt", kHangingIndentReferences);
  // Fatal on failure, since the second run reads the OUT.DAT this one makes.
  ASSERT_EQ(run_piped({QUILLON_CONVERTER}, directory.path(), "refs.txt\nout.dat\n1xx").end,
            ProcessEnd::exited(0));
  ProcessResult run = run_piped({QUILLON_EVALUATOR}, directory.path(), "OUT.DAT\nx");
  EXPECT_EQ(run.end, ProcessEnd::exited(0)) << run.errors;
  auto report = directory.read("MAX.DAT");
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(count_line_ends(*report), 14);
  // The final screen, cleared since.
  EXPECT_NE(run.output.find("NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  3"),
            std::string::npos);
}

// One script that stops short: the program to run, the keys it gets, and what must stand on the
// screen when it ends.
struct EndOfInput {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* program;
  std::string_view input;
  int row;  // where ^C shows
  const char* shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would dump the struct's raw bytes.
void PrintTo(const EndOfInput& end, std::ostream* out) { *out << end.name; }

class EndOfScript : public ::testing::TestWithParam<EndOfInput> {};

// Running out of input while a key is awaited must end the run just as a typed Ctrl-C does: status
// 255, with ^C echoed right where the cursor stood.
TEST_P(EndOfScript, IsCtrlBreak) {
  const EndOfInput& c = GetParam();
  ScratchDirectory directory;
  directory.write("refs.txt", kHangingIndentReferences);
  ProcessResult run = run_piped({c.program}, directory.path(), c.input);
  EXPECT_EQ(run.end, ProcessEnd::exited(255));
  EXPECT_EQ(screen_after(run, c.row), c.shown);
}

// Each input breaks off at a different prompt. "refs.txt\nout.dat\n1", for example, answers both
// names and the menu, so the end is met at the pause on row 21. In "ref\x03s.txt" the escape stops
// before the s, which is no hex digit, so the byte is 3 and the keys after it have no effect.
INSTANTIATE_TEST_SUITE_P(
    Prompts, EndOfScript,
    ::testing::Values(
        EndOfInput{"ConverterNothingTyped", QUILLON_CONVERTER, "", 12, "   Input file?  ^C"},
        EndOfInput{"ConverterNameWithoutEnter", QUILLON_CONVERTER, "refs.txt", 12,
                   "   Input file?  refs.txt^C"},
        EndOfInput{"ConverterCtrlCByte", QUILLON_CONVERTER, "\x03", 12, "   Input file?  ^C"},
        // Not the end of the keys: the byte itself ends the run.
        EndOfInput{"ConverterCtrlCByteAmongKeys", QUILLON_CONVERTER, "ref\x03s.txt\nout.dat\n1xx",
                   12, "   Input file?  ref^C"},
        EndOfInput{"ConverterPause", QUILLON_CONVERTER, "refs.txt\nout.dat\n1", 21,
                   "      Press any key to continue . . . ^C"},
        EndOfInput{"EvaluatorNothingTyped", QUILLON_EVALUATOR, "", 13, "   Input file?  ^C"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(EndOfScript, AtTheMenuLeavesTheFilesAsTheyAre) {
  ScratchDirectory directory;
  directory.write("refs.txt", kHangingIndentReferences);
  ProcessResult run = run_piped({QUILLON_CONVERTER}, directory.path(), "refs.txt\nout.dat\n");
  EXPECT_EQ(run.end, ProcessEnd::exited(255));
  EXPECT_EQ(screen_after(run, 15), "         Enter the menu number of your choice:  ^C");
  // Comparing the optional with "" requires the file to exist and be empty: the work file is
  // already created when the menu waits, but nothing has been read into it. A missing file would
  // give nullopt and fail.
  EXPECT_EQ(directory.read("temp1.dat"), "");
  // The database file is put in place only when it is complete.
  EXPECT_FALSE(directory.exists("OUT.DAT"));
}

TEST(RunTimeErrors, MissingInputFileIsError2) {
  // Both names are supplied, so the run fails on opening the input and not on running out of keys.
  // The exit status equals the run-time error number, and neither the work file nor the database
  // file may have been created by then.
  ScratchDirectory directory;
  ProcessResult run = run_piped({QUILLON_CONVERTER}, directory.path(), "nothere.txt\nout.dat\n");
  EXPECT_EQ(run.end, ProcessEnd::exited(2));
  EXPECT_TRUE(shows(run, "Runtime error 002 at ")) << run.output;
  EXPECT_FALSE(directory.exists("temp1.dat"));
  EXPECT_FALSE(directory.exists("OUT.DAT"));

  // The evaluator must fail on its input before it touches an existing report, so the old bytes
  // have to survive.
  directory.write("MAX.DAT", "old");
  run = run_piped({QUILLON_EVALUATOR}, directory.path(), "nothere.dat\n");
  EXPECT_EQ(run.end, ProcessEnd::exited(2));
  EXPECT_TRUE(shows(run, "Runtime error 002 at ")) << run.output;
  EXPECT_EQ(directory.read("MAX.DAT"), "old");
}

// A run the converter refuses to start still shows why before it ends.
TEST(EarlyEnd, RefusedNamesAreShown) {
  // Output names are put in capitals, as out.dat becomes OUT.DAT, so refs.txt would land on
  // REFS.TXT, the input itself. The converter has to refuse that pair and leave the references
  // byte for byte as they were.
  ScratchDirectory directory;
  directory.write("REFS.TXT", kHangingIndentReferences);
  ProcessResult run = run_piped({QUILLON_CONVERTER}, directory.path(), "REFS.TXT\nrefs.txt\n");
  // Any failure status will do here; what matters is that the message is still on the screen after
  // the run has ended.
  EXPECT_NE(run.end.status, 0);
  EXPECT_TRUE(shows(run, "==> ")) << "the refusal never reached the screen";
  EXPECT_EQ(directory.read("REFS.TXT"), std::string(kHangingIndentReferences));
}

}  // namespace
}  // namespace quillon::terminal_test
