// A line entry typed in UTF-8: a character of several bytes is echoed in one
// cell and Backspace removes it whole, from the entry and from the screen;
// bytes that make no character stand each for one.
#include <gtest/gtest.h>

#include <string>

#include "files/run_error.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "tests/support/memory_screen.h"

namespace quillon {
namespace {

TEST(Utf8LineEntry, EchoAndEditing) {
  struct Case {
    const char* name;
    std::string keys;
    std::string entry;
    std::string shown;  // row 3 from column 1, trimmed
  } cases[] = {
      {"two bytes", "M\xC3\xBCller\r", "M\xC3\xBCller", "M\xC3\xBCller"},
      {"Backspace over two bytes", "a\xC3\xA9\b\r", "a", "a"},
      {"over three and four", "\xE2\x82\xAC\xF0\x9D\x84\x9E\b\b\r", "", ""},
      {"only the last", "\xC3\xA9\xE2\x82\xAC\b\r", "\xC3\xA9", "\xC3\xA9"},
      {"Delete as Backspace", "\xC3\xA9x\x7f\x7f\r", "", ""},
      {"Esc",
       "\xC3\xA9"
       "ab\x1b"
       "c\r",
       "c", "c"},
      // Latin-1 letters: a byte each, in the entry and on the screen.
      {"an old code page", "caf\xE9t\xE9\r", "caf\xE9t\xE9", "caf\xE9t\xE9"},
      {"Backspace in an old code page", "caf\xE9t\b\b\r", "caf", "caf"},
      // A character not yet whole is not shown; Backspace takes it away.
      {"Backspace over half a character", "ab\xE2\x82\b\r", "ab", "ab"},
      {"half a character broken off", "\xE2\x82x\b\r", "\xE2\x82", "\xE2\x82"},
      {"a continuation byte alone", "\xA9\xA9\b\r", "\xA9", "\xA9"},
      // A key without a character is no part of it.
      {"a cursor key inside a character", std::string("\xC3\0K\xA9\r", 5), "\xC3\xA9", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    MemoryScreen screen;
    ScriptedKeyboard keys(c.keys);
    Console console(screen, keys);
    console.move_to(1, 3);
    EXPECT_EQ(console.read_line(), c.entry) << c.name;
    EXPECT_EQ(screen.trimmed_row(3), c.shown) << c.name;
    EXPECT_EQ(screen.row(), 4) << c.name;
  }
}

TEST(Utf8LineEntry, ACharacterTakesOneCell) {
  MemoryScreen screen;
  ScriptedKeyboard keys(
      "a\xE2\x82\xAC"
      "b");
  Console console(screen, keys);
  console.move_to(10, 5);
  keys.type("\r");
  console.read_line();
  EXPECT_EQ(screen.cell(10, 5), "a");
  EXPECT_EQ(screen.cell(11, 5), "\xE2\x82\xAC");
  EXPECT_EQ(screen.cell(12, 5), "b");
  // Backspace leaves the cursor in the cell it cleared.
  ScriptedKeyboard more("\xC3\xA9\xC3\xA9\b");
  Console again(screen, more);
  again.move_to(20, 7);
  EXPECT_THROW(again.read_line(), ProgramExit);  // the keys run out: Ctrl-Break
  EXPECT_EQ(screen.cell(20, 7), "\xC3\xA9");
  EXPECT_EQ(screen.cell(21, 7), "^");  // ^C written where the cursor stood
}

TEST(Utf8LineEntry, ACharacterThatWouldNotFitIsLeftOutWhole) {
  for (std::size_t before : {124u, 125u}) {
    MemoryScreen screen;
    ScriptedKeyboard keys(std::string(before, 'k') +
                          "\xC3\xA9"
                          "z\r");
    Console console(screen, keys);
    const std::string entry = console.read_line();
    EXPECT_EQ(entry,
              before == 124 ? std::string(124, 'k') + "\xC3\xA9" : std::string(125, 'k') + "z")
        << before;
  }
}

}  // namespace
}  // namespace quillon
