// One whole evaluator run on a terminal, keys typed as a person types them.
#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/run_fixtures.h"
#include "tests/support/scratch_directory.h"

namespace quillon::terminal_test {
namespace {

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// The evaluator asks for one name only and shows one final screen, so the run has three waits for
// text: the question, the refusal of an empty name, and the closing prompt. The checks between
// them read the live screen and are valid only after the wait before them.
TEST(EvaluatorOnATerminal, WholeRunAsAPersonTypesIt) {
  ScratchDirectory directory;
  directory.write("refs.dat", kDatabaseRecords);
  PtySession session({QUILLON_EVALUATOR}, directory.path());
  const TerminalEmulator& screen = session.screen();

  // The prompt is the lowest row of the welcome screen. Its 14 visible characters and two blanks
  // leave the cursor in column 17.
  ASSERT_TRUE(session.wait_for_row(13, "   Input file?"));
  EXPECT_EQ(screen.row(7), "WELCOME TO Program Yardlo--");
  EXPECT_EQ(screen.row(8), "  this program will read your delimited database file for DBASE");
  // (the row's written trailing blank does not show on a terminal)
  EXPECT_EQ(screen.row(9), "  or PARADOX (output by PROGRAM QUILLON) and write out the");
  EXPECT_EQ(screen.row(10), "  maximum length for each field in the database file.");
  EXPECT_EQ(screen.row(11), "");
  EXPECT_EQ(screen.row(12), "ENTER NAME OF INPUT DATA FILE (delimited database file)");
  EXPECT_EQ(screen.cursor_column(), 17);
  EXPECT_EQ(screen.cursor_row(), 13);

  session.type("\r");
  ASSERT_TRUE(session.wait_for_row(14, " ==> Please enter a valid file name:"));
  EXPECT_EQ(screen.bells(), 1);
  // Name and Enter go out together here; the echo of the name is not checked on its own.
  session.type("refs.dat\r");

  ASSERT_TRUE(session.wait_for_row(21, blanks(6) + "Press any key to exit to DOS . . ."));
  EXPECT_EQ(screen.row(7),
            blanks(6) + "EVALUATING FIELD LENGTHS OF REFERENCES FOR DATABASE FILE....");
  // The fixture holds two records, so the last progress number and the total on row 14 must both
  // be 2.
  EXPECT_EQ(screen.row(10), blanks(14) + "EVALUATING REFERENCE NUMBER    2");
  EXPECT_EQ(screen.row(14), blanks(6) + "NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  2");
  EXPECT_EQ(screen.row(16),
            blanks(6) + "YOUR FILE WITH MAXIMUM LENGTH INFO, \"MAX.DAT\", IS READY");
  EXPECT_EQ(screen.cursor_column(), 42);
  EXPECT_EQ(screen.cursor_row(), 21);
  session.type("x");

  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
  // 24 line feeds join 25 empty rows, the height a session has when no size is given.
  EXPECT_EQ(screen.screen(), std::string(24, '\n')) << "the screen is cleared at the end";
  EXPECT_TRUE(same_settings(session.initial_settings(), session.settings()));
  // The optional is compared directly with the expected text: a missing file compares unequal and
  // fails the test, with nothing dereferenced.
  EXPECT_EQ(directory.read("MAX.DAT"), std::string(kMaximaForRefsDat));
}

}  // namespace
}  // namespace quillon::terminal_test
