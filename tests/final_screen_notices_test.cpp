// The converter's final screen tells, under its ready line, of references
// cut at 1020 characters, of fields longer than the field limit and of
// references without a year; a run with none of these shows the screen as
// it always was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/converter_dialogue.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/recording_keyboard.h"

namespace quillon {
namespace {

// The final screen's rows (1 to 25) of a run on `file` in the hanging
// indent layout.
std::vector<std::string> final_screen(const std::string& file, int field_limit) {
  MemoryFileSystem files;
  files.set_file("refs.txt", file);
  MemoryScreen screen;
  RecordingKeyboard keys(screen);
  const std::string typed = "refs.txt\rout.dat\r1xx";
  keys.type(typed);
  Console console(screen, keys);
  EXPECT_EQ(run_converter_dialogue(console, files, field_limit), 0);
  EXPECT_EQ(keys.keys_read(), typed.size());
  return keys.before_key(typed.size() - 1).rows;
}

std::string regular(int number) {
  return "Velliner, A. 1990, Notes " + std::to_string(number) + ": Journal 4.\r\n";
}
// Longer than 1020 characters, on one line, with every field of the 1020
// within 255 characters: AUTHOR 255, TITLE1 249, TITLE2 255 (the blank of
// the break and 254 letters), CITATION 252.
std::string long_one() {
  std::string author;
  while (author.size() < 250) author += "Velliner ";
  author += std::string(255 - author.size(), 'v');
  std::string title;
  for (char letter = 'a'; letter < 'a' + 25; ++letter) title += std::string(9, letter) + " ";
  title += std::string(254, 'x');
  return author + " 1990, " + title + ": " + std::string(400, 'c') + "\r\n";
}
// A title of 255 characters with no blank to break at: longer than the
// field limit of quillon254 only.
std::string title_of_255() { return "Ul, C. 1885b, " + std::string(255, 't') + ": Letters.\r\n"; }
std::string without_year(int number) {
  return "Anonymous. Field notes " + std::to_string(number) + ".\r\n";
}

std::string references(int count, int first_long, int longs) {
  std::string file;
  for (int number = 1; number <= count; ++number) {
    file += number >= first_long && number < first_long + longs ? long_one() : regular(number);
  }
  return file;
}

TEST(FinalScreenNotices, OneLineForEachKindUnderTheReadyLine) {
  const std::string kReady = "      ==> YOUR DATABASE FILE, \"OUT.DAT\", IS READY";
  struct Case {
    const char* name;
    std::string file;
    int field_limit;
    std::vector<std::string> notices;  // rows 18 on
  } cases[] = {
      {"none", references(20, 0, 0), 255, {}},
      {"three cut",
       references(20, 17, 3),
       255,
       {"      3 REFERENCES WERE CUT AT 1020 CHARACTERS (FIRST: REFERENCE 17)"}},
      {"one cut",
       references(3, 2, 1),
       255,
       {"      1 REFERENCE WAS CUT AT 1020 CHARACTERS (REFERENCE 2)"}},
      {"a title of 255 characters in quillon255", regular(1) + title_of_255(), 255, {}},
      {"a title of 255 characters in quillon254",
       regular(1) + title_of_255(),
       254,
       {"      1 REFERENCE HAS A FIELD OVER 254 CHARACTERS (REFERENCE 2)"}},
      {"two without a year",
       regular(1) + without_year(2) + regular(3) + without_year(4),
       255,
       {"      2 REFERENCES HAVE NO YEAR (FIRST: REFERENCE 2)"}},
      {"all three, in this order",
       without_year(1) + title_of_255() + regular(3) + title_of_255() + long_one() + long_one(),
       254,
       {"      2 REFERENCES WERE CUT AT 1020 CHARACTERS (FIRST: REFERENCE 5)",
        "      4 REFERENCES HAVE A FIELD OVER 254 CHARACTERS (FIRST: REFERENCE 2)",
        "      1 REFERENCE HAS NO YEAR (REFERENCE 1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> rows = final_screen(c.file, c.field_limit);
    EXPECT_EQ(rows[14].substr(0, 54), "      NUMBER OF REFERENCES REWRITTEN TO DATABASE FILE:");
    EXPECT_EQ(rows[15], "");
    EXPECT_EQ(rows[16], kReady);
    EXPECT_EQ(rows[17], "");
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[18 + i], i < c.notices.size() ? c.notices[i] : "") << "row " << 18 + i;
    }
    EXPECT_EQ(rows[21], "      Press any key to exit to DOS . . .");
    for (std::size_t row = 22; row <= 25; ++row) EXPECT_EQ(rows[row], "");
  }
}

// Text behind a Ctrl-Z is not read, and the final screen says so: under
// the notices, which a fourth line moves up into the empty row 17. A Ctrl-Z
// at the file's very end, or Ctrl-Z bytes only behind it, as DOS editors
// leave them, lose nothing and say nothing.
TEST(FinalScreenNotices, TextBehindACtrlZ) {
  const std::string kCtrlZLine = "      TEXT AFTER A CTRL-Z BYTE (IN REFERENCE 2) WAS NOT READ";
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> rows;  // rows 17 to 20
  } cases[] = {
      {"inside a reference",
       regular(1) + "Velliner, A. 1991, Stray \x1a char: Notes 5.\r\n" + regular(3),
       {"", kCtrlZLine, "", ""}},
      {"at the end of the file", regular(1) + regular(2) + "\x1a", {"", "", "", ""}},
      {"Ctrl-Z bytes only behind it",
       regular(1) + regular(2) + std::string(700, '\x1a'),
       {"", "", "", ""}},
      {"with the three notices",
       without_year(1) + title_of_255() + long_one() + "\x1a" + regular(4),
       {"      1 REFERENCE WAS CUT AT 1020 CHARACTERS (REFERENCE 3)",
        "      2 REFERENCES HAVE A FIELD OVER 254 CHARACTERS (FIRST: REFERENCE 2)",
        "      1 REFERENCE HAS NO YEAR (REFERENCE 1)",
        "      TEXT AFTER A CTRL-Z BYTE (IN REFERENCE 3) WAS NOT READ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> rows = final_screen(c.file, 254);
    EXPECT_EQ(rows[16], "      ==> YOUR DATABASE FILE, \"OUT.DAT\", IS READY");
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[17 + i], c.rows[i]) << "row " << 17 + i;
    EXPECT_EQ(rows[21], "      Press any key to exit to DOS . . .");
  }
}

}  // namespace
}  // namespace quillon
