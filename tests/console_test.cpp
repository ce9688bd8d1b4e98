#include "screen/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/run_error.h"
#include "tests/support/memory_screen.h"
#include "text/number_text.h"

namespace quillon {
namespace {

TEST(Screen, WritingPastColumn80WrapsAndRow25Scrolls) {
  MemoryScreen screen;
  screen.move_to(79, 1);
  screen.write("abc");
  EXPECT_EQ(screen.at(79, 1), 'a');
  EXPECT_EQ(screen.at(80, 1), 'b');
  EXPECT_EQ(screen.at(1, 2), 'c');
  screen.move_to(5, 25);
  screen.write("last");
  screen.line_end();
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_EQ(screen.trimmed_row(24), "    last");
  EXPECT_EQ(screen.trimmed_row(25), "");
  EXPECT_EQ(screen.at(1, 1), 'c');  // row 2 moved up to row 1
}

TEST(Screen, BellShowsNothingAndKeepsTheCursor) {
  MemoryScreen screen;
  screen.move_to(10, 17);
  screen.write("\a==>");
  EXPECT_EQ(screen.bells(), 1);
  EXPECT_EQ(screen.trimmed_row(17), "         ==>");
}

TEST(Screen, NumbersRightAlignedAndWiderWhenNeeded) {
  MemoryScreen screen;
  screen.write_number(7, 4);
  screen.write_number(12345, 4);
  screen.write_number(-3);
  screen.write_number(0);
  EXPECT_EQ(screen.trimmed_row(1), "   712345-30");
}

// The one number format of the screen and the text files.
TEST(NumberText, RightAlignedInItsWidthAtMost24) {
  struct Case {
    std::int64_t value;
    int width;
    std::string text;
  } cases[] = {
      {7, 4, "   7"},
      {12345, 4, "12345"},
      {-3, 0, "-3"},
      {-3, 3, " -3"},
      {0, 0, "0"},
      {0, -5, "0"},
      {INT64_MAX, 0, "9223372036854775807"},
      {INT64_MIN, 0, "-9223372036854775808"},
      {5, 24, std::string(23, ' ') + "5"},
      {5, 30, std::string(23, ' ') + "5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.value, c.width).text(), c.text) << c.value << " in " << c.width;
  }
}

struct Fixture {
  MemoryScreen screen;
  ScriptedKeyboard keys;
  Console console{screen, keys};
};

// Counts how often a screen is asked whether a flush is due.
class FlushCheckCountingScreen : public MemoryScreen {
 public:
  int checks = 0;

 protected:
  void check_flush_due() override { ++checks; }
};

TEST(Screen, ProgressUpdatesAskWhetherAFlushIsDueAtTheFirstAndEvery32nd) {
  FlushCheckCountingScreen screen;
  screen.flush_if_due();
  EXPECT_EQ(screen.checks, 1);
  for (int update = 2; update <= 32; ++update) screen.flush_if_due();
  EXPECT_EQ(screen.checks, 1);
  screen.flush_if_due();  // the 33rd
  EXPECT_EQ(screen.checks, 2);
  for (int update = 34; update <= 1000; ++update) screen.flush_if_due();
  EXPECT_EQ(screen.checks, 1 + 999 / 32);
}

TEST(ConsoleKeys, SingleKeysAreNotEchoed) {
  Fixture f;
  f.keys.type("x");
  f.keys.press_extended(72);
  EXPECT_EQ(f.console.read_key(), 'x');
  EXPECT_EQ(f.console.read_key(), 0);
  EXPECT_EQ(f.console.read_key(), 72);
  EXPECT_EQ(f.screen.text(), "");
}

TEST(ConsoleKeys, EndOfInputIsCtrlBreak) {
  Fixture f;
  f.console.move_to(3, 4);
  try {
    f.console.read_key();
    FAIL() << "no exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
  }
  EXPECT_EQ(f.screen.trimmed_row(4), "  ^C");
  EXPECT_EQ(f.screen.row(), 5);
  EXPECT_EQ(f.screen.column(), 1);
}

TEST(ConsoleKeys, CtrlCIsCtrlBreakInALine) {
  Fixture f;
  f.keys.type("ab\x03");
  EXPECT_THROW(f.console.read_line(), ProgramExit);
  EXPECT_EQ(f.screen.trimmed_row(1), "ab^C");
}

TEST(ConsoleLine, EditingKeys) {
  struct Case {
    const char* keys;
    const char* entry;
    const char* shown;
  } cases[] = {
      {"abc\r", "abc", "abc"},
      {"abc\n", "abc", "abc"},
      {"abc\b\bx\r", "ax", "ax"},
      {"abc\x7f\r", "ab", "ab"},
      {"abc\x1b"
       "de\r",
       "de", "de"},
      {"\b\b\x1b"
       "a\r",
       "a", "a"},
      {"a\tb\x01\r", "ab", "ab"},  // control characters are not typed
      {"\r", "", ""},
  };
  for (const Case& c : cases) {
    Fixture f;
    std::string keys(c.keys);
    f.keys.type(keys);
    f.console.move_to(17, 12);
    EXPECT_EQ(f.console.read_line(), c.entry) << c.keys;
    std::string shown = std::string(16, ' ') + c.shown;
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(f.screen.trimmed_row(12), shown) << c.keys;
    EXPECT_EQ(f.screen.row(), 13);
    EXPECT_EQ(f.screen.column(), 1);
  }
}

TEST(ConsoleLine, ScanCodeInsideALineIsDropped) {
  Fixture f;
  f.keys.type(std::string("a\0Kb\r", 5));
  EXPECT_EQ(f.console.read_line(), "ab");
}

TEST(ConsoleLine, EntryHoldsAt126Characters) {
  Fixture f;
  f.keys.type(std::string(130, 'k') + "\b\r");
  EXPECT_EQ(f.console.read_line(), std::string(125, 'k'));
}

// Keys and line entries read in turn: what each read gives. A line's
// result is its entry, a key's its code.
TEST(ConsoleLine, KeysAndLinesReadInTurn) {
  struct Case {
    const char* name;
    std::string keys;
    std::string reads;  // k: a key, l: a line entry
    std::vector<std::string> results;
  } cases[] = {
      {"CR LF is one Enter", "one\r\ntwo\r\nx", "llk", {"one", "two", "120"}},
      // A bare LF ends an entry alone: the next LF is the next key.
      {"LF then LF", "OUT.DAT\n\n", "lk", {"OUT.DAT", "10"}},
      {"LF then LF then a line", "a\n\nb\n", "lkl", {"a", "10", "b"}},
      {"CR then CR", "a\r\rb\r", "lkl", {"a", "13", "b"}},
      // The scan code of a key read as 0 is not part of the next entry,
      // even when it happens to be a letter, and only that one is dropped.
      {"waiting scan code", std::string("\0Qname\r", 7), "kl", {"0", "name"}},
      {"waiting scan code, two entries",
       std::string("\0Qname\rnext\r", 12),
       "kll",
       {"0", "name", "next"}},
      // A scan code that is itself 0 was read as a key: nothing waits.
      {"scan code 0 read as a key", std::string("\0\0name\r", 7), "kkl", {"0", "0", "name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.keys.type(c.keys);
    std::vector<std::string> results;
    for (char read : c.reads) {
      results.push_back(read == 'l' ? f.console.read_line() : std::to_string(f.console.read_key()));
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(f.keys.remaining(), 0u);
  }
}

}  // namespace
}  // namespace quillon
