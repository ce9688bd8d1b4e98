// The console layer on a real terminal: a probe program built from it runs
// on a pseudo-terminal and libvterm shows what a user would see.
#include <signal.h>

#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/scratch_directory.h"

namespace quillon::terminal_test {
namespace {

// The mode becomes the probe's first argument, which selects the one routine it runs.
std::vector<std::string> probe(const std::string& mode) { return {QUILLON_PROBE, mode}; }

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

struct WindowSize {
  int columns;
  int rows;
};

// Found by argument-dependent lookup, so that GoogleTest prints the size as text in its messages.
void PrintTo(const WindowSize& size, std::ostream* out) {
  *out << size.columns << "x" << size.rows;
}

class TextPlacement : public ::testing::TestWithParam<WindowSize> {};

// The probe writes everything first and then waits for a key, and "READY" is its last text. Once
// that shows, the other rows are final.
TEST_P(TextPlacement, TextLandsAtItsColumnAndRow) {
  const WindowSize window = GetParam();
  PtySession session(probe("place"), "", window.columns, window.rows);
  ASSERT_TRUE(session.wait_for_text("READY"));
  const TerminalEmulator& screen = session.screen();
  // "TOPRIGHT" starts in column 74 and has eight letters, so seven fit into columns 74 to 80 and
  // the "T" goes to the next row. In the window of 100 columns the terminal itself would not wrap
  // there.
  EXPECT_EQ(screen.row(1), "TOPLEFT" + blanks(66) + "TOPRIGH");
  EXPECT_EQ(screen.row(2), "T");  // wrapped after column 80, whatever the window's width
  EXPECT_EQ(screen.row(13), blanks(39) + "CENTRE");
  EXPECT_EQ(screen.row(17), blanks(9) + "==> RANG");
  // The bell is written in front of "==> RANG" and must ring without taking a column: the text
  // still starts in column 10.
  EXPECT_EQ(screen.bells(), 1);
  // "KEEPERASED" was cleared from column 5 to the end of the row, which leaves its first four
  // letters.
  EXPECT_EQ(screen.row(20), "KEEP");
  EXPECT_EQ(screen.row(22), blanks(19) + "READY");
  // A window of 24 rows lacks row 25: what is written there is not drawn.
  if (window.rows >= 25) {
    EXPECT_EQ(screen.row(25), blanks(72) + "BOTTOM");
  } else {
    // "BOTTOM" must not be moved up to the last row that the window does have.
    EXPECT_EQ(screen.row(24), "");
  }
  for (int row = 26; row <= window.rows; ++row) EXPECT_EQ(screen.row(row), "") << row;
  // "READY" fills columns 20 to 24 of row 22, so the cursor is left in column 25.
  EXPECT_EQ(screen.cursor_column(), 25);
  EXPECT_EQ(screen.cursor_row(), 22);
  session.type("x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
}

INSTANTIATE_TEST_SUITE_P(Windows, TextPlacement,
                         ::testing::Values(WindowSize{80, 25}, WindowSize{100, 30},
                                           WindowSize{80, 24}),
                         [](const auto& test_case) {
                           return std::to_string(test_case.param.columns) + "x" +
                                  std::to_string(test_case.param.rows);
                         });

// After the program has ended: a line end on the window's last row scrolls
// the whole window again, and the cursor stayed where the program left it.
void expect_whole_window_scrolls(PtySession& session, int cursor_column, int cursor_row) {
  TerminalEmulator& screen = session.screen();
  EXPECT_EQ(screen.cursor_column(), cursor_column);
  EXPECT_EQ(screen.cursor_row(), cursor_row);
  std::string last_row = std::to_string(screen.rows());
  screen.feed("\x1b[" + last_row + ";1H\x1b[2KMARK\r\n");
  EXPECT_EQ(screen.row(screen.rows() - 1), "MARK") << "the scroll region was not reset";
}

TEST(Scrolling, InAWindowOf24RowsRow25ComesIntoViewWhenItScrollsUp) {
  PtySession session(probe("scroll"), "", 80, 24);
  // Row 25 lies outside this window, so its text can be seen only after the three line ends have
  // moved it up to row 22. Waiting for it therefore waits for the scrolling too.
  ASSERT_TRUE(session.wait_for_text("ROW 25"));
  TerminalEmulator& screen = session.screen();
  // Rows 1 to 25 filled, three line ends on row 25: rows 4 to 25 stand on
  // rows 1 to 22, and "AFTER", on row 25, is not drawn.
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(screen.row(row), "ROW " + std::to_string(row + 3)) << "row " << row;
  }
  EXPECT_EQ(screen.row(23), "");
  EXPECT_EQ(screen.row(24), "");
  session.type("x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
  // The cursor is not compared here, since the program's own cursor stands on row 25, which this
  // window lacks.
  screen.feed("\x1b[24;1H\x1b[2KMARK\r\n");
  EXPECT_EQ(screen.row(23), "MARK") << "the scroll region was not reset";
}

// The window is larger than the program's screen in both directions. The probe puts "BELOW 26" to
// "BELOW 30" on the lower rows before the console layer starts, and they must survive both its
// start and the scrolling.
TEST(Scrolling, LineEndOnRow25ScrollsOnlyRows1To25) {
  PtySession session(probe("scroll"), "", 100, 30);
  ASSERT_TRUE(session.wait_for_text("AFTER"));
  const TerminalEmulator& screen = session.screen();
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(screen.row(row), "ROW " + std::to_string(row + 3)) << "row " << row;
  }
  EXPECT_EQ(screen.row(23), "");
  EXPECT_EQ(screen.row(24), "");
  EXPECT_EQ(screen.row(25), "AFTER");
  for (int row = 26; row <= 30; ++row) {
    EXPECT_EQ(screen.row(row), "BELOW " + std::to_string(row)) << "row " << row;
  }
  session.type("x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
  // "AFTER" fills columns 1 to 5 of row 25, hence column 6.
  expect_whole_window_scrolls(session, 6, 25);
}

// One key as bytes in and numbers out. The probe prints each character it reads as a decimal
// number, so a key without a character of its own gives two numbers, 0 and the key's code: Up is
// "0 72".
struct KeyCase {
  const char* name;
  std::string_view sent;   // what the terminal sends, in one write
  std::string_view codes;  // the key characters the program reads
};

void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.name; }

class KeyCodes : public ::testing::TestWithParam<KeyCase> {};

// The probe writes a blank and a number for every character read, so the whole row shows which
// characters arrived and in which order. The row is checked with EXPECT, so the "q" that ends the
// probe is sent even after a mismatch.
TEST_P(KeyCodes, ArriveAsPcKeyCharacters) {
  PtySession session(probe("keys"), "");
  ASSERT_TRUE(session.wait_for_row(1, "KEYS"));
  session.type(GetParam().sent);
  EXPECT_TRUE(session.wait_for_row(1, "KEYS " + std::string(GetParam().codes)));
  session.type("q");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
}

// Several byte sequences stand for one key, since terminals differ: F1 comes in three forms, all
// giving "0 59". F12 gives 134, outside the run of 59 to 68 for F1 to F10. AltA is written as two
// literals because "\x1ba" would be read as a single hexadecimal escape. The last case shows that
// an unknown sequence is swallowed whole and the "a" behind it still arrives.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodes,
    ::testing::Values(
        KeyCase{"Up", "\x1b[A", "0 72"}, KeyCase{"UpApplicationMode", "\x1bOA", "0 72"},
        KeyCase{"Down", "\x1b[B", "0 80"}, KeyCase{"Left", "\x1b[D", "0 75"},
        KeyCase{"CtrlRight", "\x1b[1;5C", "0 77"}, KeyCase{"Home", "\x1b[H", "0 71"},
        KeyCase{"HomeVt220", "\x1b[1~", "0 71"}, KeyCase{"End", "\x1b[F", "0 79"},
        KeyCase{"PgUp", "\x1b[5~", "0 73"}, KeyCase{"PgDn", "\x1b[6~", "0 81"},
        KeyCase{"Ins", "\x1b[2~", "0 82"}, KeyCase{"Del", "\x1b[3~", "0 83"},
        KeyCase{"F1", "\x1bOP", "0 59"}, KeyCase{"F1Rxvt", "\x1b[11~", "0 59"},
        KeyCase{"F1LinuxConsole", "\x1b[[A", "0 59"}, KeyCase{"F10", "\x1b[21~", "0 68"},
        KeyCase{"F12", "\x1b[24~", "0 134"}, KeyCase{"AltN", "\x1bn", "0 49"},
        KeyCase{"AltA",
                "\x1b"
                "a",
                "0 30"},
        KeyCase{"LoneEsc", "\x1b", "27"}, KeyCase{"Backspace127", "\x7f", "8"},
        KeyCase{"Backspace8", "\b", "8"}, KeyCase{"Enter", "\r", "13"},
        KeyCase{"Letter", "a", "97"}, KeyCase{"TwoKeysInOneWrite", "\x1b[A\x1b[B", "0 72 0 80"},
        KeyCase{"UnknownSequenceIsNoKey", "\x1b[99~a", "97"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// An Esc byte may also begin a longer sequence, so timing decides what it means. The wait for "27"
// makes sure the program has already taken it as a key before the "n" is sent. The "n" must then
// arrive as 110; together in one write the two would be Alt+N, "0 49".
TEST(KeyCodes, EscTypedAloneStaysEscWhateverComesLater) {
  PtySession session(probe("keys"), "");
  ASSERT_TRUE(session.wait_for_row(1, "KEYS"));
  session.type("\x1b");
  ASSERT_TRUE(session.wait_for_row(1, "KEYS 27"));
  session.type("n");  // would have been Alt+N right behind the Esc
  EXPECT_TRUE(session.wait_for_row(1, "KEYS 27 110"));
  session.type("q");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
}

// Each edit is awaited on the screen before the next one is typed, so a wrong echo is caught at
// the step that caused it. The row of the entry shows the echo, and the "GOT[...]" row below shows
// what the program actually received.
TEST(LineEntry, EchoesAndEditsOnTheTerminal) {
  PtySession session(probe("line"), "");
  const TerminalEmulator& screen = session.screen();
  ASSERT_TRUE(session.wait_for_row(1, "LINE?"));
  session.type("abcd");
  ASSERT_TRUE(session.wait_for_row(1, "LINE?  abcd"));
  session.type("\x7f");
  ASSERT_TRUE(session.wait_for_row(1, "LINE?  abc"));
  session.type("\x1b[A");  // a key without a character: ignored
  session.type("x\r");
  // The arrow key between "abc" and "x" must leave no trace in the entry or in its echo.
  ASSERT_TRUE(session.wait_for_row(2, "GOT[abcx]"));
  EXPECT_EQ(screen.row(1), "LINE?  abcx");

  ASSERT_TRUE(session.wait_for_row(3, "LINE?"));
  // "LINE?  " takes seven columns, so an empty entry starts in column 8. row() does not show the
  // two blanks, and only the cursor proves them, here and after the Esc below.
  EXPECT_EQ(screen.cursor_column(), 8);
  EXPECT_EQ(screen.cursor_row(), 3);
  session.type("hello");
  ASSERT_TRUE(session.wait_for_row(3, "LINE?  hello"));
  session.type("\x1b");  // Esc removes the whole entry
  ASSERT_TRUE(session.wait_for_row(3, "LINE?"));
  EXPECT_EQ(screen.cursor_column(), 8);
  session.type("ok\r");
  ASSERT_TRUE(session.wait_for_row(4, "GOT[ok]"));

  // 130 characters typed, 126 taken: the entry wraps after column 80.
  session.type(std::string(130, 'y') + "\r");
  ASSERT_TRUE(session.wait_for_row(8, std::string(50, 'y') + "]"));
  // The 126 characters are spread by the width of 80: 73 behind the seven columns of the prompt,
  // then 53 on row 6. The answer starts on row 7 with "GOT[" and 76 of them, and the other 50 and
  // the bracket go to row 8.
  EXPECT_EQ(screen.row(5), "LINE?  " + std::string(73, 'y'));
  EXPECT_EQ(screen.row(6), std::string(53, 'y'));
  EXPECT_EQ(screen.row(7), "GOT[" + std::string(76, 'y'));
  session.type("end\r");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
}

// The entry is kept in bytes but edited by character. The cursor is compared next to the text
// because a wrong width would show there first: "M\xC3\xBCller" is seven bytes but six columns.
TEST(LineEntry, CharactersOfSeveralBytesAreEchoedAndErasedWhole) {
  PtySession session(probe("line"), "");
  const TerminalEmulator& screen = session.screen();
  ASSERT_TRUE(session.wait_for_row(1, "LINE?"));
  // Each takes one column on the terminal, and Backspace takes it back whole.
  session.type("M\xC3\xBCller");
  ASSERT_TRUE(session.wait_for_row(1, "LINE?  M\xC3\xBCller"));
  EXPECT_EQ(screen.cursor_column(), 8 + 6);
  // Four Backspaces take the four plain letters; the next one must remove both bytes of the
  // character before them. Removing a single byte would leave a broken character in the entry.
  session.type("\x7f\x7f\x7f\x7f");
  ASSERT_TRUE(session.wait_for_row(1, "LINE?  M\xC3\xBC"));
  EXPECT_EQ(screen.cursor_column(), 8 + 2);
  session.type("\x7f");
  ASSERT_TRUE(session.wait_for_row(1, "LINE?  M"));
  EXPECT_EQ(screen.cursor_column(), 8 + 1);
  session.type("\xE2\x82\xAC\xF0\x9D\x84\x9Ex\x7f\x7f");
  // A character of three bytes, one of four and an "x" were typed; the two Backspaces take the "x"
  // and the one of four bytes.
  ASSERT_TRUE(session.wait_for_row(1, "LINE?  M\xE2\x82\xAC"));
  EXPECT_EQ(screen.cursor_column(), 8 + 2);
  // What follows lands behind them, where the program puts it.
  session.type("\xC3\xA9t\xC3\xA9\x7f\r");
  // The answer proves that the entry itself, not only its echo, lost the whole last character.
  ASSERT_TRUE(session.wait_for_row(2, "GOT[M\xE2\x82\xAC\xC3\xA9t]"));
  EXPECT_EQ(screen.row(1), "LINE?  M\xE2\x82\xAC\xC3\xA9t");
  session.type("end\r");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0));
}

// Ctrl+C is no key to the probe: no number 3 appears on the row. The "^C" stands right behind the
// text, and a line end follows it, which leaves the cursor at the start of row 2.
TEST(CtrlC, WhileAKeyIsAwaitedShowsCaretCAndEnds255) {
  PtySession session(probe("keys"), "");
  ASSERT_TRUE(session.wait_for_row(1, "KEYS"));
  session.type("\x03");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(255));
  EXPECT_EQ(session.screen().row(1), "KEYS^C");
  EXPECT_EQ(session.screen().cursor_column(), 1);
  EXPECT_EQ(session.screen().cursor_row(), 2);
}

TEST(CtrlC, WhileALineIsAwaitedShowsCaretCAndEnds255) {
  PtySession session(probe("line"), "");
  ASSERT_TRUE(session.wait_for_row(1, "LINE?"));
  session.type("abc");
  // The echo has to be there before Ctrl+C is sent, as row 1 is compared with it afterwards.
  ASSERT_TRUE(session.wait_for_row(1, "LINE?  abc"));
  session.type("\x03");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(255));
  EXPECT_EQ(session.screen().row(1), "LINE?  abc^C");
  // An empty row 2 shows that the unfinished entry was dropped: the probe would have written
  // "GOT[" there.
  EXPECT_EQ(session.screen().row(2), "");
}

// One way for a program to end, started while it waits for a key.
struct WayOut {
  const char* name;
  const char* mode;
  const char* ready;  // row 1 once the probe waits
  const char* keys;   // typed, if not empty
  int signal_number;  // sent, if not 0
  ProcessEnd end;
  int cursor_column;  // where the cursor is left
  int cursor_row;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class SettingsRestored : public ::testing::TestWithParam<WayOut> {};

// The window has 30 rows, more than the 25 the program uses, so a scroll region left behind can be
// noticed. The order matters: settings while the program waits, then its end, then the settings
// again, and the scroll check last because it changes the screen.
TEST_P(SettingsRestored, AfterTheProgramEnds) {
  const WayOut& way = GetParam();
  ScratchDirectory directory;  // where a core dump would go
  PtySession session(probe(way.mode), directory.path(), 80, 30);
  ASSERT_TRUE(session.wait_for_row(1, way.ready));
  // Read while the probe waits for a key, which is when its own terminal mode is in force.
  termios raw = session.settings();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "the program did not switch to raw mode";
  EXPECT_EQ(raw.c_iflag & ICRNL, 0u);
  // Fatal, because settings that never changed would make the later comparison succeed without
  // proving that anything was restored.
  ASSERT_FALSE(same_settings(session.initial_settings(), raw));
  if (*way.keys != '\0') session.type(way.keys);
  if (way.signal_number != 0) session.send_signal(way.signal_number);
  // For the signals this must be a death by that same signal, not an ordinary exit, although the
  // terminal has been restored first.
  EXPECT_EQ(session.wait_for_exit(), way.end);
  EXPECT_TRUE(same_settings(session.initial_settings(), session.settings()));
  expect_whole_window_scrolls(session, way.cursor_column, way.cursor_row);
}

// The cursor positions follow from what each way writes. "KEYS" alone leaves column 5 of row 1,
// where the normal end and the signals add nothing. Ctrl+C adds "^C" and a line end, giving row 2.
// The run-time error writes its message on row 2 and ends that line, giving row 3.
INSTANTIATE_TEST_SUITE_P(
    WaysOut, SettingsRestored,
    ::testing::Values(
        WayOut{"NormalEnd", "keys", "KEYS", "q", 0, ProcessEnd::exited(0), 5, 1},
        WayOut{"RunTimeError", "error", "ANY KEY STOPS", "x", 0, ProcessEnd::exited(2), 1, 3},
        WayOut{"CtrlC", "keys", "KEYS", "\x03", 0, ProcessEnd::exited(255), 1, 2},
        WayOut{"SigTerm", "keys", "KEYS", "", SIGTERM, ProcessEnd::killed(SIGTERM), 5, 1},
        WayOut{"SigHup", "keys", "KEYS", "", SIGHUP, ProcessEnd::killed(SIGHUP), 5, 1},
        WayOut{"CtrlBackslash", "keys", "KEYS", "\x1c", 0, ProcessEnd::killed(SIGQUIT), 5, 1}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(RunTimeError, IsReportedOnTheTerminal) {
  PtySession session(probe("error"), "");
  ASSERT_TRUE(session.wait_for_row(1, "ANY KEY STOPS"));
  session.type("x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(2));
  // The number in the message is also the exit code, 2, and the file name is the one the probe
  // passed on with the failure.
  EXPECT_EQ(session.screen().row(2), "Runtime error 002 at opening probe.dat.");
}

}  // namespace
}  // namespace quillon::terminal_test
