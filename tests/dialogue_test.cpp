#include "screen/dialogue.h"

#include <gtest/gtest.h>

#include "tests/support/memory_screen.h"

namespace quillon {
namespace {

// Members are initialised in declaration order, so the screen and keyboard must stay above the
// console that is built from them.
struct Fixture {
  MemoryScreen screen;
  ScriptedKeyboard keys;
  Console console{screen, keys};
};

// The text is 38 characters with its two trailing blanks, so what is typed after it starts in
// column 39.
constexpr char kMessage[] = " ==> Please enter a valid file name:  ";

TEST(FileNamePrompt, EmptyEntryOnceThenAName) {
  Fixture f;
  f.keys.type("\rrefs.txt\r");
  f.console.move_to(1, 12);
  f.console.write("   Input file?  ");
  EXPECT_EQ(prompt_file_name(f.console), "refs.txt");
  EXPECT_EQ(f.screen.bells(), 1);
  EXPECT_EQ(std::string(kMessage).size(), 38u);
  // The refused Enter moves from row 12 to row 13, where the message is drawn from column 1; 38
  // characters of message and 8 of name make 46.
  EXPECT_EQ(f.screen.row_text(13).substr(0, 46), std::string(kMessage) + "refs.txt");
  EXPECT_EQ(f.screen.row(), 14);
  EXPECT_EQ(f.screen.column(), 1);
}

TEST(FileNamePrompt, ThreeEmptyEntriesShowTheMessageOnce) {
  Fixture f;
  f.keys.type("\r");
  f.keys.type("junk\b\b\b\b\r");  // typed and removed again: still empty
  f.keys.type("\rname\r");
  f.console.move_to(1, 12);
  f.console.write("   Input file?  ");
  EXPECT_EQ(prompt_file_name(f.console), "name");
  EXPECT_EQ(f.screen.bells(), 3);
  EXPECT_EQ(f.screen.trimmed_row(12), "   Input file?");
  EXPECT_EQ(f.screen.trimmed_row(13), std::string(kMessage) + "name");
  // An empty row 14 shows that the second and third refusals reused row 13 instead of printing the
  // message again below it.
  EXPECT_EQ(f.screen.trimmed_row(14), "");
  EXPECT_EQ(f.screen.row(), 14);
}

TEST(FileNamePrompt, LaterEmptyEntryClearsTheRestOfTheMessageRow) {
  Fixture f;
  f.keys.type("\r\rok\r");
  f.console.move_to(1, 3);
  EXPECT_EQ(prompt_file_name(f.console), "ok");
  // The second Enter moved to row 5; the re-prompt went back to row 4, col 39.
  EXPECT_EQ(f.screen.trimmed_row(4), std::string(kMessage) + "ok");
  EXPECT_EQ(f.screen.trimmed_row(5), "");
}

TEST(FileNamePrompt, LongEntryOfBlanksGoesBackToTheMessageRow) {
  // 42 blanks from column 39 fill the row to column 80 and move on; 100 take
  // two rows more.
  for (std::size_t blanks : {41u, 42u, 100u}) {
    // The lengths stand on both sides of the row's end: 41 blanks stop at column 79, 42 fill
    // column 80. Ending on row 5 in each case proves that the re-prompt finds the message row
    // however far the entry ran.
    Fixture f;
    f.keys.type("\r" + std::string(blanks, ' ') + "\rname\r");
    f.console.move_to(1, 3);
    EXPECT_EQ(prompt_file_name(f.console), "name") << blanks;
    EXPECT_EQ(f.screen.bells(), 2) << blanks;
    EXPECT_EQ(f.screen.trimmed_row(4), std::string(kMessage) + "name") << blanks;
    EXPECT_EQ(f.screen.row(), 5) << blanks;
  }
}

TEST(FileNamePrompt, TakesTheWholeEntryWithoutTheBlanksAroundIt) {
  // 8 characters and 118 make 126, the longest entry that is kept whole; adding "xyz" makes 129,
  // of which the last three are lost.
  const std::string long_name = "exports/" + std::string(118, 'n');
  ASSERT_EQ(long_name.size(), 126u);
  struct Case {
    std::string typed;
    std::string name;
  } cases[] = {
      {"bibliography-2024.txt\r", "bibliography-2024.txt"},
      {"exactly14chars\r", "exactly14chars"},
      {long_name + "\r", long_name},
      // The line entry holds 126 characters; what is typed beyond is dropped.
      {long_name + "xyz\r", long_name},
      {"  out.dat \r", "out.dat"},
      {"out.dat \r", "out.dat"},
      {" a b \r", "a b"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.keys.type(c.typed);
    EXPECT_EQ(prompt_file_name(f.console), c.name) << c.typed;
    EXPECT_EQ(f.screen.bells(), 0) << c.typed;
  }
}

TEST(FileNamePrompt, BlanksOnlyAreRefusedLikeAnEmptyEntry) {
  Fixture f;
  f.keys.type("   \r \r  name  \r");
  f.console.move_to(1, 12);
  f.console.write("   Input file?  ");
  EXPECT_EQ(prompt_file_name(f.console), "name");
  EXPECT_EQ(f.screen.bells(), 2);
  EXPECT_EQ(f.screen.trimmed_row(12), "   Input file?");
  // The row keeps the two leading blanks as echoed, since only the returned name is stripped;
  // trimmed_row hides the trailing ones.
  EXPECT_EQ(f.screen.trimmed_row(13), std::string(kMessage) + "  name");
  EXPECT_EQ(f.screen.trimmed_row(14), "");
  EXPECT_EQ(f.screen.row(), 14);
}

TEST(FileNamePrompt, EachCallShowsItsOwnMessage) {
  Fixture f;
  f.keys.type("\rin\r\rout\r");
  f.console.move_to(1, 2);
  EXPECT_EQ(prompt_file_name(f.console), "in");
  EXPECT_EQ(prompt_file_name(f.console), "out");
  EXPECT_EQ(f.screen.bells(), 2);
  EXPECT_EQ(f.screen.trimmed_row(3), std::string(kMessage) + "in");
  // The first name's Enter leaves row 4 and the second call's empty Enter leaves row 5, so the
  // second message lands there and row 3 keeps the first.
  EXPECT_EQ(f.screen.trimmed_row(5), std::string(kMessage) + "out");
}

TEST(Pause, ShowsMessageAndWaitsForOneKey) {
  Fixture f;
  f.keys.type("xy");
  pause(f.console, 7, 21, "Press any key to continue");
  EXPECT_EQ(f.screen.trimmed_row(21), "      Press any key to continue . . .");
  // Start column 7, 25 characters of text and 7 of " . . . " give column 39; the last blank is
  // missing from the row above because that is trimmed.
  EXPECT_EQ(f.screen.column(), 7 + 25 + 7);
  EXPECT_EQ(f.keys.remaining(), 1u);
}

TEST(Pause, FunctionKeyLeavesItsScanCodeForTheNextRead) {
  Fixture f;
  f.keys.press_extended(59);
  pause(f.console, 7, 21, "Press any key to continue");
  // An extended key queues two reads and a pause takes just one, so the scan code is still there.
  EXPECT_EQ(f.keys.remaining(), 1u);
  pause(f.console, 7, 21, "Press any key to exit to DOS");  // answered by the scan code
  EXPECT_EQ(f.keys.remaining(), 0u);
}

TEST(Pause, ScanCodeLeftByAPauseIsDroppedByALineEntry) {
  Fixture f;
  // This scan code equals the letter A, so a leftover taken as typed text would give "Aname".
  f.keys.press_extended('A');
  f.keys.type("name\r");
  pause(f.console, 7, 21, "Press any key to continue");
  EXPECT_EQ(prompt_file_name(f.console), "name");
}

constexpr char kHeading[] = "READING REFERENCES FROM ORIGINAL ASCII FILE";
constexpr char kLabel[] = "READING REFERENCE NUMBER ";
// The heading starts in column 10 and the number in column 40: the label's 25 characters fill
// columns 15 to 39. A number takes at least four columns, right-aligned, which leaves the cursor
// at 44.
constexpr ProgressDisplay kReading{10, 40, kHeading, kLabel};
constexpr ProgressDisplay kEvaluating{7, 43, "EVALUATING", "EVALUATING REFERENCE NUMBER "};

TEST(Progress, FirstNumberDrawsHeadingAndLabel) {
  Fixture f;
  show_progress(f.console, kReading, 1);
  EXPECT_EQ(f.screen.trimmed_row(7), std::string(9, ' ') + kHeading + "....");
  EXPECT_EQ(f.screen.trimmed_row(10), std::string(14, ' ') + kLabel + "   1");
  show_progress(f.console, kReading, 2);
  show_progress(f.console, kReading, 3);
  EXPECT_EQ(f.screen.column(), 44);
  f.console.flush();
  EXPECT_EQ(f.screen.trimmed_row(10), std::string(14, ' ') + kLabel + "   3");
  EXPECT_EQ(f.screen.column(), 44);
}

// A later number is only kept: it is drawn at the next flush (every key
// wait passes one) or the next drawing, whichever comes first, and the
// cursor stands behind it all the time.
TEST(Progress, LaterNumbersAreDrawnWhenTheScreenIsNextFlushedOrDrawnOn) {
  Fixture f;
  show_progress(f.console, kReading, 1);
  show_progress(f.console, kReading, 2);
  EXPECT_EQ(f.screen.trimmed_row(10), std::string(14, ' ') + kLabel + "   1");
  EXPECT_EQ(f.screen.column(), 44);
  EXPECT_EQ(f.screen.row(), 10);
  // Writing draws the pending 2 first, so the x lands behind it in column 44.
  f.console.write('x');
  EXPECT_EQ(f.screen.trimmed_row(10), std::string(14, ' ') + kLabel + "   2x");
  show_progress(f.console, kReading, 12345);
  EXPECT_EQ(f.screen.column(), 45);
  f.console.move_to(1, 1);
  EXPECT_EQ(f.screen.trimmed_row(10), std::string(14, ' ') + kLabel + "12345");
  show_progress(f.console, kReading, 7);
  f.keys.type("k");
  EXPECT_EQ(f.console.read_key(), 'k');
  // The 7 redraws columns 40 to 43 only; the 5 in column 44 is left from 12345.
  EXPECT_EQ(f.screen.trimmed_row(10), std::string(14, ' ') + kLabel + "   75");
  show_progress(f.console, kReading, 8);
  f.console.clear_screen();
  // The pending 8 must not reappear on the cleared screen.
  EXPECT_EQ(f.screen.text(), "");
  EXPECT_EQ(f.screen.column(), 1);
}

TEST(Progress, FiveDigitsTakeFiveColumns) {
  Fixture f;
  show_progress(f.console, kEvaluating, 1);
  EXPECT_EQ(f.screen.trimmed_row(7), "      EVALUATING....");
  show_progress(f.console, kEvaluating, 10000);
  f.console.flush();
  EXPECT_EQ(f.screen.trimmed_row(10), std::string(14, ' ') + "EVALUATING REFERENCE NUMBER 10000");
  show_progress(f.console, kEvaluating, 123456789012);
  f.console.flush();
  // Index 42 is column 43, where this display's number starts; the value needs more than 32 bits.
  EXPECT_EQ(f.screen.trimmed_row(10).substr(42), "123456789012");
}

TEST(Progress, FirstCallWithAnotherNumberShowsOnlyTheNumber) {
  Fixture f;
  // The heading and label belong to number 1, so a run starting at 5 leaves nine empty rows, then
  // 41 blanks before the four-column number.
  show_progress(f.console, ProgressDisplay{10, 42, kHeading, kLabel}, 5);
  f.console.flush();
  EXPECT_EQ(f.screen.text(), std::string(9, '\n') + std::string(41, ' ') + "   5");
}

}  // namespace
}  // namespace quillon
