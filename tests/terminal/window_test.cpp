// The programs in a terminal window as people use one: progress that moves
// during a long phase, a window too small for the screen, resizes, and an
// outside stop followed by a continue.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/run_fixtures.h"
#include "tests/support/scratch_directory.h"

namespace quillon::terminal_test {
namespace {

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

std::string notice(int columns, int rows) {
  return "This program needs a window of 80 x 24 (this one is " + std::to_string(columns) + " x " +
         std::to_string(rows) + "). Please enlarge it.";
}

// The rows that are not empty, joined by one blank: a notice broken to the
// window's width reads as one text again.
std::string joined_rows(const TerminalEmulator& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows(); ++row) {
    std::string line = screen.row(row);
    if (line.empty()) continue;
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

::testing::AssertionResult wait_for_notice(PtySession& session, int columns, int rows) {
  return session.wait_until(
      [&](const TerminalEmulator& screen) { return joined_rows(screen) == notice(columns, rows); },
      "the notice alone");
}

// Up to the menu of a converter run; the screen is then the menu's.
void answer_the_names(PtySession& session) {
  ASSERT_TRUE(session.wait_for_row(12, "   Input file?"));
  session.type("refs.txt\r");
  ASSERT_TRUE(session.wait_for_row(15, "   Output file?"));
  session.type("out.dat\r");
  ASSERT_TRUE(session.wait_for_row(15, blanks(9) + "Enter the menu number of your choice:"));
}

struct Snapshot {
  std::string text;
  int cursor_column;
  int cursor_row;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const TerminalEmulator& screen) {
  return {screen.screen(), screen.cursor_column(), screen.cursor_row()};
}

::testing::AssertionResult wait_for_snapshot(PtySession& session, const Snapshot& wanted,
                                             std::string_view what) {
  return session.wait_until(
      [&](const TerminalEmulator& screen) { return snapshot(screen) == wanted; }, what);
}

TEST(WindowSize, TooSmallShowsTheNoticeAndLargeAgainTheSameScreen) {
  ScratchDirectory directory;
  directory.write("refs.txt", kHangingIndentReferences);
  PtySession session({QUILLON_CONVERTER}, directory.path());
  answer_the_names(session);
  const Snapshot menu = snapshot(session.screen());

  session.resize(60, 20);
  ASSERT_TRUE(wait_for_notice(session, 60, 20));
  // Broken at a blank within 60 columns, between two phrases.
  EXPECT_EQ(session.screen().row(1), "This program needs a window of 80 x 24");
  EXPECT_EQ(session.screen().row(2), "(this one is 60 x 20). Please enlarge it.");
  session.resize(80, 25);
  EXPECT_TRUE(wait_for_snapshot(session, menu, "the menu as it was"));

  // A key typed while the window is too small waits for the program: the
  // menu refuses it only once the window is large again.
  session.resize(70, 25);
  ASSERT_TRUE(wait_for_notice(session, 70, 25));
  EXPECT_EQ(session.screen().row(2), "Please enlarge it.");
  session.type("7");
  ASSERT_FALSE(session.wait_until([](const TerminalEmulator& screen) { return screen.bells() > 0; },
                                  "a bell", std::chrono::milliseconds(300)));
  EXPECT_TRUE(wait_for_notice(session, 70, 25));
  session.resize(80, 24);
  ASSERT_TRUE(session.wait_for_row(17, blanks(9) + "==> Please enter the number of your choice:"));
  EXPECT_EQ(session.screen().bells(), 1);
  EXPECT_EQ(session.screen().row(11), "            1.  Hanging indent");

  session.type("1");
  ASSERT_TRUE(session.wait_for_row(21, blanks(6) + "Press any key to continue . . ."));
  session.type(" x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
  EXPECT_TRUE(same_settings(session.initial_settings(), session.settings()));
  EXPECT_TRUE(directory.exists("OUT.DAT"));
}

TEST(WindowSize, TooSmallAtTheStartShowsTheNoticeFirst) {
  ScratchDirectory directory;
  directory.write("refs.dat", kDatabaseRecords);
  PtySession session({QUILLON_EVALUATOR}, directory.path(), 79, 30);
  ASSERT_TRUE(wait_for_notice(session, 79, 30));
  session.type("refs.dat");  // typed ahead: echoed once the screen is up
  session.resize(80, 24);
  ASSERT_TRUE(session.wait_for_row(13, "   Input file?  refs.dat"));
  const TerminalEmulator& screen = session.screen();
  EXPECT_EQ(screen.row(7), "WELCOME TO Program Yardlo--");
  EXPECT_EQ(screen.row(12), "ENTER NAME OF INPUT DATA FILE (delimited database file)");
  session.type("\r");
  ASSERT_TRUE(session.wait_for_row(21, blanks(6) + "Press any key to exit to DOS . . ."));
  session.type("x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
  EXPECT_TRUE(same_settings(session.initial_settings(), session.settings()));
  EXPECT_EQ(directory.read("MAX.DAT"), std::string(kMaximaForRefsDat));
}

TEST(WindowSize, CtrlCWhileTheNoticeShowsEndsTheRunAsAnywhere) {
  PtySession session({QUILLON_PROBE, "keys"}, "", 60, 20);
  ASSERT_TRUE(wait_for_notice(session, 60, 20));
  session.type("\x03");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(255));
  EXPECT_TRUE(same_settings(session.initial_settings(), session.settings()));
}

TEST(WindowSize, EveryResizeDrawsTheWholeScreenAgain) {
  PtySession session({QUILLON_PROBE, "place"}, "");
  ASSERT_TRUE(session.wait_for_text("READY"));
  const Snapshot placed = snapshot(session.screen());
  // The terminal may cut, reflow or clear what it showed: here it is wiped.
  session.write_from_elsewhere("\x1b[H\x1b[2Jgarbage");
  ASSERT_TRUE(session.wait_for_text("garbage"));
  session.resize(100, 30);
  session.resize(80, 25);
  EXPECT_TRUE(wait_for_snapshot(session, placed, "the screen as it was"));
  session.type("x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
}

TEST(StopAndContinue, DuringAPauseRawModeAndTheScreenComeBack) {
  ScratchDirectory directory;
  directory.write("refs.txt", kHangingIndentReferences);
  PtySession session({QUILLON_CONVERTER}, directory.path());
  answer_the_names(session);
  session.type("1");
  ASSERT_TRUE(session.wait_for_row(21, blanks(6) + "Press any key to continue . . ."));
  const Snapshot totals = snapshot(session.screen());
  const termios raw = session.settings();

  // As a shell does with a stopped job: it takes the terminal back with its
  // own settings and writes on it.
  session.send_signal(SIGSTOP);
  ASSERT_TRUE(session.wait_for_stop());
  session.set_settings(session.initial_settings());
  session.write_from_elsewhere("\r\n[1]+  Stopped\r\n$ fg\r\n");
  ASSERT_TRUE(session.wait_for_text("[1]+  Stopped"));
  session.send_signal(SIGCONT);

  EXPECT_TRUE(wait_for_snapshot(session, totals, "the totals screen as it was"));
  EXPECT_TRUE(session.wait_until(
      [&](const TerminalEmulator&) { return same_settings(raw, session.settings()); },
      "raw mode again"));
  session.type(" ");
  ASSERT_TRUE(session.wait_for_row(21, blanks(6) + "Press any key to exit to DOS . . ."));
  session.type("x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
  EXPECT_TRUE(same_settings(session.initial_settings(), session.settings()));
}

// A progress number as the display writes it: right-aligned in 4 columns.
std::string progress_field(long number) {
  std::string digits = std::to_string(number);
  return blanks(4 - std::min(4, static_cast<int>(digits.size()))) + digits;
}

// The number row 10 shows, -1 when it shows none.
long progress_number(const TerminalEmulator& screen) {
  std::string row = screen.row(10);
  const std::string label = blanks(14) + "READING REFERENCE NUMBER ";
  if (!row.starts_with(label)) return -1;
  return std::strtol(row.c_str() + label.size(), nullptr, 10);
}

// The reference file is a pipe the test fills as slowly as a slow disk: the
// counter must move while the phase runs, not only at its end.
TEST(Progress, CounterTakesSeveralValuesDuringOneLongPhase) {
  ScratchDirectory directory;
  const std::string fifo = directory.path() + "/refs.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ::sigaction(SIGPIPE, &ignore, &before);  // a program that died is a failed write here
  PtySession session({QUILLON_CONVERTER}, directory.path());
  ASSERT_TRUE(session.wait_for_row(12, "   Input file?"));
  session.type("refs.txt\rout.dat\r");

  // The converter opens the pipe once both names are in.
  int writer = -1;
  ASSERT_TRUE(session.wait_until(
      [&](const TerminalEmulator&) {
        writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return writer >= 0;
      },
      "the reference file opened"));
  ::fcntl(writer, F_SETFL, 0);
  ASSERT_TRUE(session.wait_for_row(15, blanks(9) + "Enter the menu number of your choice:"));
  session.type("1");

  std::set<long> seen;
  long written = 0;
  auto deadline = std::chrono::steady_clock::now() + kTimeout;
  while (seen.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::string chunk;
    for (int i = 0; i < 20; ++i) {
      chunk += "Author" + std::to_string(++written) + ", A. 1990, Title: Journal.\r\n";
    }
    ASSERT_EQ(::write(writer, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    session.wait_until(
        [&](const TerminalEmulator& screen) {
          long number = progress_number(screen);
          if (number > 0) seen.insert(number);
          return false;
        },
        "", std::chrono::milliseconds(20));
  }
  ::close(writer);
  ::sigaction(SIGPIPE, &before, nullptr);
  EXPECT_GE(seen.size(), 2u) << "the counter did not move while the phase ran";
  for (long number : seen) EXPECT_LE(number, written);

  const std::string total = std::to_string(written);
  ASSERT_TRUE(session.wait_for_row(21, blanks(6) + "Press any key to continue . . ."));
  EXPECT_EQ(session.screen().row(10),
            blanks(14) + "READING REFERENCE NUMBER " + progress_field(written));
  EXPECT_EQ(session.screen().row(14),
            blanks(6) + "TOTAL NUMBER OF REFERENCES READ FROM ORIGINAL FILE:  " + total);
  session.type(" x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
  EXPECT_TRUE(same_settings(session.initial_settings(), session.settings()));
}

}  // namespace
}  // namespace quillon::terminal_test
