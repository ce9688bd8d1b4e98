#include "converter/converter_dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "converter/output_name.h"
#include "files/posix_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/recording_keyboard.h"
#include "tests/support/scratch_directory.h"

namespace quillon {
namespace {

const std::string kHangingFile =
    "Velliner, A. 1990, Notes on river\r\n     gravels: Journal 4.\r\nOrsk, K. 1987, Water: Notes "
    "2.\r\n";

struct Flow {
  MemoryFileSystem files;
  MemoryScreen screen;
  RecordingKeyboard keys{screen};
  Console console{screen, keys};

  int run(const std::string& typed, int field_limit = 255) {
    keys.type(typed);
    return run_converter_dialogue(console, files, field_limit);
  }
  const std::vector<std::string>& rows(std::size_t key) const { return keys.before_key(key).rows; }
};

std::size_t count_lines(const std::string& text) {
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

TEST(ConverterFlow, WholeRunScreensAndFiles) {
  Flow flow;
  flow.files.set_file("refs.txt", kHangingFile);
  const std::string typed = "refs.txt\rout.dat\r1ab";
  ASSERT_EQ(flow.run(typed), 0);
  EXPECT_EQ(flow.keys.keys_read(), typed.size());

  // While the output name is being typed: the welcome screen and the set-up.
  const auto& setup = flow.rows(16);
  EXPECT_EQ(setup[5], "");
  EXPECT_EQ(setup[6], "WELCOME to Program Quillon--");
  EXPECT_EQ(setup[7], "  this program will read bibliographic text from an ascii file");
  EXPECT_EQ(setup[8], "  in paragraph format and write out a delimited file that can be");
  EXPECT_EQ(setup[9], "  imported into PARADOX or DBASE.");
  EXPECT_EQ(setup[10], "");
  EXPECT_EQ(setup[11], "ENTER NAME OF INPUT DATA FILE (an ascii file)");
  EXPECT_EQ(setup[12], "   Input file?  refs.txt");
  EXPECT_EQ(setup[13], "");
  EXPECT_EQ(setup[14], "ENTER NAME OF OUTPUT DATA FILE (delimited database file)");
  EXPECT_EQ(setup[15], "   Output file?  out.dat");
  EXPECT_EQ(flow.keys.before_key(9).column, 18);  // the output name starts in column 18

  // The menu.
  const ScreenShot& menu = flow.keys.before_key(17);
  EXPECT_EQ(menu.rows[9], "         WHAT IS THE FORMAT OF YOUR REFERENCE FILE?");
  EXPECT_EQ(menu.rows[10], "");
  EXPECT_EQ(menu.rows[11], "            1.  Hanging indent");
  EXPECT_EQ(menu.rows[12], "            2.  Flush left");
  EXPECT_EQ(menu.rows[13], "            3.  Standard indent");
  EXPECT_EQ(menu.rows[15], "         Enter the menu number of your choice:");
  EXPECT_EQ(menu.column, 49);
  EXPECT_EQ(menu.rows[6], "");

  // The totals pause, on the reading phase's screen.
  const auto& totals = flow.rows(18);
  EXPECT_EQ(totals[7], "         READING REFERENCES FROM ORIGINAL ASCII FILE....");
  EXPECT_EQ(totals[10], "              READING REFERENCE NUMBER    2");
  EXPECT_EQ(totals[14], "      TOTAL NUMBER OF REFERENCES READ FROM ORIGINAL FILE:  2");
  EXPECT_EQ(totals[21], "      Press any key to continue . . .");

  // The final pause, over the rewrite progress.
  const ScreenShot& final_screen = flow.keys.before_key(19);
  EXPECT_EQ(final_screen.rows[7], "         REWRITING REFERENCES INTO DATABASE FILE....");
  EXPECT_EQ(final_screen.rows[10], "              REWRITING REFERENCE NUMBER    2");
  EXPECT_EQ(final_screen.rows[14], "      NUMBER OF REFERENCES REWRITTEN TO DATABASE FILE:  2");
  EXPECT_EQ(final_screen.rows[16], "      ==> YOUR DATABASE FILE, \"OUT.DAT\", IS READY");
  EXPECT_EQ(final_screen.rows[21], "      Press any key to exit to DOS . . .");
  EXPECT_EQ(final_screen.column, 7 + 28 + 7);
  EXPECT_EQ(final_screen.bells, 0);

  EXPECT_EQ(flow.screen.text(), "");  // cleared at the end
  EXPECT_EQ(flow.files.contents("refs.txt"), kHangingFile);
  EXPECT_FALSE(flow.files.exists("temp1.dat"));
  EXPECT_FALSE(flow.files.exists("out.dat"));
  EXPECT_EQ(count_lines(flow.files.contents("OUT.DAT")), 2u);
  EXPECT_EQ(flow.files.file_count(), 2u);
}

TEST(ConverterFlow, RefusedNamesMoveTheRowsDown) {
  Flow flow;
  flow.files.set_file("refs.txt", kHangingFile);
  const std::string typed = "\rrefs.txt\r\r\rout.dat\r";
  ASSERT_EQ(flow.run(typed + "3ab"), 0);
  const ScreenShot& shot = flow.keys.before_key(typed.size() - 1);
  EXPECT_EQ(shot.rows[11], "ENTER NAME OF INPUT DATA FILE (an ascii file)");
  EXPECT_EQ(shot.rows[12], "   Input file?");
  EXPECT_EQ(shot.rows[13], " ==> Please enter a valid file name:  refs.txt");
  EXPECT_EQ(shot.rows[14], "");
  EXPECT_EQ(shot.rows[15], "ENTER NAME OF OUTPUT DATA FILE (delimited database file)");
  EXPECT_EQ(shot.rows[16], "   Output file?");
  EXPECT_EQ(shot.rows[17], " ==> Please enter a valid file name:  out.dat");
  EXPECT_EQ(shot.bells, 3);
}

TEST(ConverterFlow, MenuRefusesEveryOtherKeyOnItsOwn) {
  Flow flow;
  flow.files.set_file("refs.txt", kHangingFile);
  // 0, 4, a letter, Enter, Esc, an arrow key (0 and 72): each refused.
  std::string typed = std::string("refs.txt\rout.dat\r") + "04x\r\x1b" + std::string("\0H", 2);
  const std::size_t menu_key = 17;
  ASSERT_EQ(flow.run(typed + "1ab"), 0);
  const ScreenShot& after_refusals = flow.keys.before_key(typed.size());
  EXPECT_EQ(after_refusals.bells, 7);
  EXPECT_EQ(after_refusals.rows[17], "         ==> Please enter the number of your choice:");
  EXPECT_EQ(after_refusals.column, 55);
  EXPECT_EQ(after_refusals.rows[15], "         Enter the menu number of your choice:");
  EXPECT_EQ(flow.keys.before_key(menu_key).rows[17], "");
}

TEST(ConverterFlow, ScanCodeOfAnExtendedKeyCanChooseTheLayout) {
  // Alt+M gives 0 and the scan code 50, which is the character 2.
  Flow flow;
  flow.files.set_file("refs.txt", "a\r\nb\r\n\r\nc\r\n");
  ASSERT_EQ(flow.run(std::string("refs.txt\rout.dat\r\0"
                                 "2ab",
                                 21)),
            0);
  EXPECT_EQ(count_lines(flow.files.contents("OUT.DAT")), 2u);  // Flush left: two references
  EXPECT_EQ(flow.keys.before_key(18).bells, 1);
}

TEST(ConverterFlow, ZeroReferencesAwaitsNoSecondKey) {
  Flow flow;
  flow.files.set_file("refs.txt", "\r\n\r\n");
  ASSERT_EQ(flow.run("refs.txt\rout.dat\r2x"), 0);  // a second pause would find no key: exit 255
  const auto& totals = flow.rows(18);
  EXPECT_EQ(totals[1], " DATA FILE WAS NOT READ...NUMBER IS STILL 0");
  EXPECT_EQ(totals[14], "      TOTAL NUMBER OF REFERENCES READ FROM ORIGINAL FILE:  0");
  EXPECT_EQ(flow.screen.text(), "");
  EXPECT_EQ(flow.files.contents("OUT.DAT"), "");
  EXPECT_FALSE(flow.files.exists("temp1.dat"));
}

// The reading phase's screen as a whole, at the pause after it: the
// progress display, or only the word that nothing was read, and the totals.
TEST(ConverterFlow, ReadingPhaseScreen) {
  struct Case {
    const char* file;
    std::vector<std::pair<int, std::string>> rows;  // every other row is empty
  } cases[] = {
      {"a\r\nb\r\nc\r\n",
       {{7, "         READING REFERENCES FROM ORIGINAL ASCII FILE...."},
        {10, "              READING REFERENCE NUMBER    3"},
        {14, "      TOTAL NUMBER OF REFERENCES READ FROM ORIGINAL FILE:  3"},
        {21, "      Press any key to continue . . ."}}},
      {"  \r\n\r\n",
       {{1, " DATA FILE WAS NOT READ...NUMBER IS STILL 0"},
        {14, "      TOTAL NUMBER OF REFERENCES READ FROM ORIGINAL FILE:  0"},
        {21, "      Press any key to continue . . ."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Flow flow;
    flow.files.set_file("refs.txt", c.file);
    ASSERT_EQ(flow.run("refs.txt\rout.dat\r1ab"), 0);
    const ScreenShot& totals = flow.keys.before_key(18);
    for (int row = 1; row <= 25; ++row) {
      std::string expected;
      for (const auto& [at, text] : c.rows) {
        if (at == row) expected = text;
      }
      EXPECT_EQ(totals.rows[static_cast<std::size_t>(row)], expected) << "row " << row;
    }
    EXPECT_EQ(totals.row, 21);
  }
}

TEST(ConverterFlow, OneReferenceShowsTheFinalScreenAtOnce) {
  Flow flow;
  flow.files.set_file("refs.txt", "Only, A. 1990, One: Two. ");
  ASSERT_EQ(flow.run("refs.txt\rout.dat\r1ab"), 0);
  // The totals of the reading phase, and no word of a file not read.
  const auto& totals = flow.rows(18);
  EXPECT_EQ(totals[1], "");
  EXPECT_EQ(totals[14], "      TOTAL NUMBER OF REFERENCES READ FROM ORIGINAL FILE:  1");
  for (const std::string& row : totals) EXPECT_EQ(row.find("NOT READ"), std::string::npos) << row;
  const auto& final_rows = flow.rows(19);
  EXPECT_EQ(final_rows[10], "              REWRITING REFERENCE NUMBER    1");
  EXPECT_EQ(final_rows[14], "      NUMBER OF REFERENCES REWRITTEN TO DATABASE FILE:  1");
}

TEST(ConverterFlow, NamesAreTakenWholeAndOnlyTheOutputsOwnNameIsCapitalised) {
  Flow flow;
  flow.files.set_file("references-2024.txt", kHangingFile);
  flow.files.make_directory("exports");
  ASSERT_EQ(flow.run("  references-2024.txt \rexports/database-2024.dat  \r1ab"), 0);
  EXPECT_TRUE(flow.files.exists("exports/DATABASE-2024.DAT"));
  EXPECT_EQ(flow.files.file_count(), 2u);
  EXPECT_EQ(count_lines(flow.files.contents("exports/DATABASE-2024.DAT")), 2u);
  EXPECT_EQ(flow.rows(flow.keys.keys_read() - 1)[16],
            "      ==> YOUR DATABASE FILE, \"exports/DATABASE-2024.DAT\", IS READY");
}

TEST(ConverterFlow, CapitalsOnlyAfterTheLastSlash) {
  struct Case {
    const char* typed;
    const char* used;
  } cases[] = {
      {"out.dat", "OUT.DAT"},
      {"exports/database-2024.dat", "exports/DATABASE-2024.DAT"},
      {"a/b.c/d/e.f", "a/b.c/d/E.F"},
      {"/abs/dir/x", "/abs/dir/X"},
      {"dir/", "dir/"},
      {"Mixed-Case_1.dat", "MIXED-CASE_1.DAT"},
      // The ends of the alphabet, and the characters just outside it.
      {"zed.dat", "ZED.DAT"},
      {"a`z{", "A`Z{"},
  };
  for (const Case& c : cases) EXPECT_EQ(capitalise_file_name(c.typed), c.used) << c.typed;
}

TEST(ConverterFlow, ExistingWorkFileAndOutputAreReplaced) {
  Flow flow;
  flow.files.set_file("refs.txt", kHangingFile);
  flow.files.set_file("temp1.dat", "stale work file\r\n");
  flow.files.set_file("OUT.DAT", "old database\r\n");
  ASSERT_EQ(flow.run("refs.txt\rout.dat\r1ab"), 0);
  EXPECT_FALSE(flow.files.exists("temp1.dat"));
  EXPECT_EQ(flow.files.contents("OUT.DAT").find("old"), std::string::npos);
  EXPECT_EQ(count_lines(flow.files.contents("OUT.DAT")), 2u);
}

TEST(ConverterFlow, EndOfScriptAtAPromptIsCtrlBreak) {
  Flow flow;
  flow.files.set_file("refs.txt", kHangingFile);
  EXPECT_EQ(flow.run("refs.txt\rou"), 255);
  EXPECT_EQ(flow.screen.trimmed_row(15), "   Output file?  ou^C");
  EXPECT_FALSE(flow.files.exists("temp1.dat"));
}

TEST(ConverterFailures, StopsLeaveTheFilesAsTheyWere) {
  struct Case {
    const char* name;
    const char* typed;
    int status;
    const char* report;
    bool temp_exists;
    bool output_exists;
  } cases[] = {
      {"no input file", "nothere.txt\rout.dat\r", 2, "Runtime error 002 at opening nothere.txt.",
       false, false},
      {"input is a directory", "adir\rout.dat\r", 5, "Runtime error 005 at opening adir.", false,
       false},
      {"name with blanks around it", "  nothere.txt \rout.dat\r", 2,
       "Runtime error 002 at opening nothere.txt.", false, false},
      {"read-only output", "refs.txt\rro.dat\r", 5, "Runtime error 005 at creating RO.DAT.", true,
       false},
      {"output in a missing directory", "refs.txt\rnone/out\r", 3,
       "Runtime error 003 at creating none/OUT.", true, false},
  };
  for (const Case& c : cases) {
    Flow flow;
    flow.files.set_file("refs.txt", kHangingFile);
    flow.files.make_directory("adir");
    flow.files.make_read_only("RO.DAT");
    EXPECT_EQ(flow.run(c.typed), c.status) << c.name;
    EXPECT_EQ(flow.screen.trimmed_row(16), c.report) << c.name;
    EXPECT_EQ(flow.files.exists("temp1.dat"), c.temp_exists) << c.name;
    if (c.temp_exists) {
      EXPECT_EQ(flow.files.contents("temp1.dat"), "") << c.name;
    }
    EXPECT_EQ(flow.files.file_count(), 1u + c.temp_exists + c.output_exists) << c.name;
    EXPECT_EQ(flow.files.contents("refs.txt"), kHangingFile);
  }
}

// A zero byte makes the reference file no text file: run-time error 65 in
// the reading phase, the earlier database file as it was.
TEST(ConverterFailures, AZeroByteIsNoTextFile) {
  Flow flow;
  flow.files.set_file("refs.txt", std::string(kHangingFile) + std::string(1, '\0') + "x\r\n");
  flow.files.set_file("OUT.DAT", "earlier");
  EXPECT_EQ(flow.run("refs.txt\rout.dat\r1"), 65);
  EXPECT_NE(flow.screen.text().find("Runtime error 065 at reading refs.txt."), std::string::npos);
  EXPECT_EQ(flow.files.contents("OUT.DAT"), "earlier");
}

// Text behind a Ctrl-Z before the first reference: with no final screen,
// the reading phase's screen tells it.
TEST(ConverterFlow, TextBehindACtrlZBeforeAnyReference) {
  Flow flow;
  flow.files.set_file("refs.txt", "\x1a" + std::string(kHangingFile));
  const std::string typed = "refs.txt\rout.dat\r1x";
  EXPECT_EQ(flow.run(typed), 0);
  const std::vector<std::string>& reading = flow.rows(typed.size() - 1);
  EXPECT_EQ(reading[14], "      TOTAL NUMBER OF REFERENCES READ FROM ORIGINAL FILE:  0");
  EXPECT_EQ(reading[18],
            "      TEXT AFTER A CTRL-Z BYTE (BEFORE THE FIRST REFERENCE) WAS NOT READ");
}

TEST(ConverterFailures, WorkFileThatCannotBeCreatedStopsBeforeTheOutput) {
  Flow flow;
  flow.files.set_file("refs.txt", kHangingFile);
  flow.files.make_directory("temp1.dat");
  EXPECT_EQ(flow.run("refs.txt\rout.dat\r"), 5);
  EXPECT_EQ(flow.screen.trimmed_row(16), "Runtime error 005 at creating temp1.dat.");
  EXPECT_FALSE(flow.files.exists("OUT.DAT"));
}

TEST(ConverterNames, ConflictingNamesAreRefusedBeforeAnyFileIsTouched) {
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"REFS.TXT\rrefs.txt\r", "==> OUTPUT FILE \"REFS.TXT\" IS THE INPUT FILE \"REFS.TXT\""},
      {"./REFS.TXT\rrefs.txt\r", "==> OUTPUT FILE \"REFS.TXT\" IS THE INPUT FILE \"./REFS.TXT\""},
      {"temp1.dat\rout.dat\r", "==> INPUT FILE \"temp1.dat\" IS THE WORK FILE \"temp1.dat\""},
      {"./temp1.dat\rout.dat\r", "==> INPUT FILE \"./temp1.dat\" IS THE WORK FILE \"temp1.dat\""},
  };
  for (const Case& c : cases) {
    Flow flow;
    flow.files.set_file("REFS.TXT", kHangingFile);
    flow.files.set_file("temp1.dat", "work");
    EXPECT_EQ(flow.run(c.typed), 1) << c.typed;
    EXPECT_EQ(flow.screen.trimmed_row(16), c.message) << c.typed;
    EXPECT_EQ(flow.screen.trimmed_row(17), "    NO FILE WAS OPENED OR CHANGED.");
    EXPECT_EQ(flow.files.contents("REFS.TXT"), kHangingFile);
    EXPECT_EQ(flow.files.contents("temp1.dat"), "work");
    EXPECT_EQ(flow.files.file_count(), 2u);
  }
}

TEST(ConverterNames, WholeNamesAreCompared) {
  // The same file only in the whole names, blanks around them dropped.
  {
    Flow flow;
    flow.files.set_file("exports/REFERENCES-2024-FINAL.TXT", kHangingFile);
    EXPECT_EQ(flow.run("exports/REFERENCES-2024-FINAL.TXT\r exports/references-2024-final.txt \r"),
              1);
    // The message shows both names whole, going on into the next row.
    EXPECT_EQ(flow.screen.row_text(16) + flow.screen.trimmed_row(17),
              "==> OUTPUT FILE \"exports/REFERENCES-2024-FINAL.TXT\" IS THE INPUT FILE "
              "\"exports/REFERENCES-2024-FINAL.TXT\"");
    EXPECT_EQ(flow.screen.trimmed_row(18), "    NO FILE WAS OPENED OR CHANGED.");
    EXPECT_EQ(flow.files.file_count(), 1u);
  }
  // Names alike in their first 14 characters are different files.
  {
    Flow flow;
    flow.files.set_file("REFERENCES-2024-A.TXT", kHangingFile);
    ASSERT_EQ(flow.run("REFERENCES-2024-A.TXT\rreferences-2024-b.txt\r1ab"), 0);
    EXPECT_EQ(flow.files.contents("REFERENCES-2024-A.TXT"), kHangingFile);
    EXPECT_EQ(count_lines(flow.files.contents("REFERENCES-2024-B.TXT")), 2u);
  }
}

// Runs in a fresh directory of real files, with links that spell the same
// file differently.
class RealDirectory : public testing::Test {
 protected:
  int run(const std::string& typed) {
    PosixFileSystem files;
    MemoryScreen screen;
    ScriptedKeyboard keys(typed);
    Console console(screen, keys);
    int status = run_converter_dialogue(console, files, 255);
    screen_text_ = screen.text();
    return status;
  }

  ScratchDirectory directory_{ScratchDirectory::Current::kEntered};
  std::string screen_text_;
};

TEST_F(RealDirectory, OutputLinkedToTheInputOrTheWorkFileIsRefused) {
  write_file("refs.txt", kHangingFile);
  write_file("temp1.dat", "work");
  std::filesystem::create_symlink("refs.txt", "LINK.TXT");
  std::filesystem::create_hard_link("temp1.dat", "WORK.DAT");
  EXPECT_EQ(run("refs.txt\rlink.txt\r"), 1);
  EXPECT_NE(screen_text_.find("IS THE INPUT FILE \"refs.txt\""), std::string::npos);
  EXPECT_EQ(run("./refs.txt\rwork.dat\r"), 1);
  EXPECT_NE(screen_text_.find("IS THE WORK FILE \"temp1.dat\""), std::string::npos);
  EXPECT_EQ(read_file("refs.txt"), kHangingFile);
  EXPECT_EQ(read_file("temp1.dat"), "work");
}

TEST_F(RealDirectory, ConvertsRealFiles) {
  write_file("refs.txt", kHangingFile);
  EXPECT_EQ(run("refs.txt\rout.dat\r1ab"), 0);
  EXPECT_EQ(count_lines(read_file("OUT.DAT")), 2u);
  EXPECT_FALSE(std::filesystem::exists("temp1.dat"));
  EXPECT_EQ(read_file("refs.txt"), kHangingFile);
}

TEST(ConverterScale, HundredThousandReferencesAllConvert) {
  Flow flow;
  std::string file;
  const int kReferences = 100000;
  for (int i = 1; i <= kReferences; ++i) {
    file +=
        "Author" + std::to_string(i) + ", A. 1990, Title " + std::to_string(i) + ": Journal.\r\n";
  }
  flow.files.set_file("refs.txt", file);
  ASSERT_EQ(flow.run("refs.txt\rout.dat\r1ab"), 0);
  EXPECT_EQ(count_lines(flow.files.contents("OUT.DAT")), static_cast<std::size_t>(kReferences));
  EXPECT_EQ(flow.rows(18)[14], "      TOTAL NUMBER OF REFERENCES READ FROM ORIGINAL FILE:  100000");
  EXPECT_EQ(flow.rows(18)[10], "              READING REFERENCE NUMBER 100000");
  EXPECT_EQ(flow.rows(19)[10], "              REWRITING REFERENCE NUMBER 100000");
  EXPECT_EQ(flow.rows(19)[14], "      NUMBER OF REFERENCES REWRITTEN TO DATABASE FILE:  100000");
}

}  // namespace
}  // namespace quillon
