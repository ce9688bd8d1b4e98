// One whole converter run on a terminal, keys typed as a person types them.
#include <algorithm>
#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/run_fixtures.h"
#include "tests/support/scratch_directory.h"

namespace quillon::terminal_test {
namespace {

// A negative count would turn into a huge size in the cast and throw, so callers pass the plain
// width of a row's left margin.
std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// Columns and rows count from 1. A prompt's trailing blanks do not show in row(), so the cursor is
// what proves them: "   Input file?" is 14 characters long and the cursor stands in column 17,
// behind two blanks.
void expect_cursor(const TerminalEmulator& screen, int column, int row) {
  EXPECT_EQ(screen.cursor_column(), column);
  EXPECT_EQ(screen.cursor_row(), row);
}

// The size of the pseudo-terminal for one run of the test, in character cells.
struct Window {
  int columns;
  int rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Window.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Window& window, std::ostream* out) {
  *out << window.columns << "x" << window.rows;
}

// The screens use rows 1 to 21: a window of 24 rows shows every one in place.
class ConverterOnATerminal : public ::testing::TestWithParam<Window> {};

// The program runs beside the test, so each step first waits for a row written late in the new
// screen and only then compares the other rows. The waits are ASSERTs, since keys typed into the
// wrong screen would make all later checks meaningless; the comparisons are EXPECTs, so one run
// reports every wrong row.
TEST_P(ConverterOnATerminal, WholeRunAsAPersonTypesIt) {
  const Window window = GetParam();
  ScratchDirectory directory;
  directory.write("refs.txt", kHangingIndentReferences);
  PtySession session({QUILLON_CONVERTER}, directory.path(), window.columns, window.rows);
  // A reference to the session's live screen, not a copy: after each wait the same name shows the
  // newer contents.
  const TerminalEmulator& screen = session.screen();

  // Welcome and the first question.
  ASSERT_TRUE(session.wait_for_row(12, "   Input file?"));
  EXPECT_EQ(screen.row(6), "WELCOME to Program Quillon--");
  EXPECT_EQ(screen.row(7), "  this program will read bibliographic text from an ascii file");
  EXPECT_EQ(screen.row(8), "  in paragraph format and write out a delimited file that can be");
  EXPECT_EQ(screen.row(9), "  imported into PARADOX or DBASE.");
  EXPECT_EQ(screen.row(10), "");
  EXPECT_EQ(screen.row(11), "ENTER NAME OF INPUT DATA FILE (an ascii file)");
  expect_cursor(screen, 17, 12);

  // Enter alone is refused once, on the row below; the name goes behind the message.
  session.type("\r");
  // The message is 36 characters long and two blanks follow it, which puts the cursor in column
  // 39. The wait after the name is typed shows the same two blanks in front of "refs.txt".
  ASSERT_TRUE(session.wait_for_row(13, " ==> Please enter a valid file name:"));
  EXPECT_EQ(screen.bells(), 1);
  expect_cursor(screen, 39, 13);
  session.type("refs.txt");
  ASSERT_TRUE(session.wait_for_row(13, " ==> Please enter a valid file name:  refs.txt"));
  session.type("\r");
  // The output question starts two rows below the answered input line, on row 15 with its prompt
  // on row 16, because the refusal moved the input entry from row 12 to row 13.
  ASSERT_TRUE(session.wait_for_row(16, "   Output file?"));
  EXPECT_EQ(screen.row(14), "");
  EXPECT_EQ(screen.row(15), "ENTER NAME OF OUTPUT DATA FILE (delimited database file)");
  expect_cursor(screen, 18, 16);
  session.type("out.dat\r");

  // The menu: a wrong key, then an arrow key (two refused characters), then 1.
  ASSERT_TRUE(session.wait_for_row(15, blanks(9) + "Enter the menu number of your choice:"));
  EXPECT_EQ(screen.row(9), blanks(9) + "WHAT IS THE FORMAT OF YOUR REFERENCE FILE?");
  EXPECT_EQ(screen.row(10), "");
  EXPECT_EQ(screen.row(11), "            1.  Hanging indent");
  EXPECT_EQ(screen.row(12), "            2.  Flush left");
  EXPECT_EQ(screen.row(13), "            3.  Standard indent");
  expect_cursor(screen, 49, 15);
  session.type("7");
  // The refusal has its own row, 17, and leaves the prompt on row 15 as it was. Its text ends in
  // column 52, so the cursor waits in column 55.
  ASSERT_TRUE(session.wait_for_row(17, blanks(9) + "==> Please enter the number of your choice:"));
  EXPECT_EQ(screen.bells(), 2);
  EXPECT_EQ(screen.row(15), blanks(9) + "Enter the menu number of your choice:");  // no echo
  expect_cursor(screen, 55, 17);
  session.type("\x1b[A");
  // The arrow key reaches the program as two characters, each refused with a bell, so the count
  // goes from 2 to 4. The bells have to be awaited here: row 17 already holds the message, and a
  // wait for its text would succeed before the key was handled.
  ASSERT_TRUE(session.wait_until([](const TerminalEmulator& s) { return s.bells() == 4; },
                                 "two more bells"));
  EXPECT_EQ(screen.row(17), blanks(9) + "==> Please enter the number of your choice:");
  // The menu takes the digit alone; no Enter follows it.
  session.type("1");

  // The totals after the reading phase.
  const std::string total = std::to_string(kHangingIndentReferenceCount);
  // Row 21 asks for the key that ends this phase, so once it shows, the totals above it are final.
  // The progress row keeps the last number, which must equal the total.
  ASSERT_TRUE(session.wait_for_row(21, blanks(6) + "Press any key to continue . . ."));
  EXPECT_EQ(screen.row(14),
            blanks(6) + "TOTAL NUMBER OF REFERENCES READ FROM ORIGINAL FILE:  " + total);
  EXPECT_EQ(screen.row(7), blanks(9) + "READING REFERENCES FROM ORIGINAL ASCII FILE....");
  EXPECT_EQ(screen.row(10), blanks(14) + "READING REFERENCE NUMBER    " + total);
  expect_cursor(screen, 39, 21);
  session.type(" ");

  // The final screen over the rewrite progress.
  ASSERT_TRUE(session.wait_for_row(21, blanks(6) + "Press any key to exit to DOS . . ."));
  // The same rows are used again by the second phase, so the wait is for a text that differs from
  // the first phase's "Press any key to continue".
  EXPECT_EQ(screen.row(14),
            blanks(6) + "NUMBER OF REFERENCES REWRITTEN TO DATABASE FILE:  " + total);
  EXPECT_EQ(screen.row(16), blanks(6) + "==> YOUR DATABASE FILE, \"OUT.DAT\", IS READY");
  EXPECT_EQ(screen.row(7), blanks(9) + "REWRITING REFERENCES INTO DATABASE FILE....");
  EXPECT_EQ(screen.row(10), blanks(14) + "REWRITING REFERENCE NUMBER    " + total);
  expect_cursor(screen, 42, 21);
  // Still the four bells from the refused entries: the "any key" pauses and the final screen ring
  // none.
  EXPECT_EQ(screen.bells(), 4);
  session.type("x");

  // The exit is awaited before the screen, the settings and the files are looked at, since the
  // program may change all of them until then.
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
  // screen() joins the rows with line feeds, so an empty window of 25 rows gives 24 of them and
  // one of 24 rows gives 23.
  EXPECT_EQ(screen.screen(), std::string(static_cast<std::size_t>(window.rows - 1), '\n'))
      << "the screen is cleared at the end";
  EXPECT_TRUE(same_settings(session.initial_settings(), session.settings()));

  // The database file by its name in capitals, one line per reference; no work file.
  auto database = directory.read("OUT.DAT");
  // Fatal on failure, because the lines below dereference the value.
  ASSERT_TRUE(database.has_value());
  // This tells the two spellings apart only on a file system that distinguishes case.
  EXPECT_FALSE(directory.exists("out.dat"));
  EXPECT_FALSE(directory.exists("temp1.dat"));
  EXPECT_EQ(count_line_ends(*database), kHangingIndentReferenceCount);
  EXPECT_TRUE(database->ends_with("\r\n"));
  // Line feeds are counted on their own as well: one per reference leaves none over for the inside
  // of a record.
  EXPECT_EQ(std::count(database->begin(), database->end(), '\n'), kHangingIndentReferenceCount);
}

// The whole run is repeated for each window, and the generator names the runs "80x25" and "80x24".
// GoogleTest accepts only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Windows, ConverterOnATerminal,
                         ::testing::Values(Window{80, 25}, Window{80, 24}),
                         [](const auto& test_case) {
                           return std::to_string(test_case.param.columns) + "x" +
                                  std::to_string(test_case.param.rows);
                         });

}  // namespace
}  // namespace quillon::terminal_test
