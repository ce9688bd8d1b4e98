#include "evaluator/evaluator_dialogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/posix_file_system.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/recording_keyboard.h"
#include "tests/support/scratch_directory.h"

namespace quillon {
namespace {

// A memory screen that also keeps every character drawn and every line end,
// so that blanks at the end of a written text can be seen.
class TranscriptScreen : public MemoryScreen {
 public:
  std::string transcript;

 protected:
  void draw(const ScreenCell& cell) override {
    transcript += cell.text();
    MemoryScreen::draw(cell);
  }
  void newline(bool scrolled) override {
    transcript += '\n';
    MemoryScreen::newline(scrolled);
  }
};

struct Flow {
  MemoryFileSystem files;
  TranscriptScreen screen;
  RecordingKeyboard keys{screen};
  Console console{screen, keys};

  int run(const std::string& typed) {
    keys.type(typed);
    return run_evaluator_dialogue(console, files);
  }
  const ScreenShot& last_wait() const { return keys.before_key(keys.keys_read() - 1); }
};

std::string record(const std::string& author, const std::string& year, const std::string& title1,
                   const std::string& title2, const std::string& citation) {
  return "\"" + author + "\",\"" + year + "\",\"" + title1 + "\",\"" + title2 + "\",\"" + citation +
         "\"\r\n";
}

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

const std::string kTwoRecords =
    record("Velliner, A.", "1990", "Notes on river gravels", " ",
           "Journal of Small Streams 4: 1-10.") +
    record("Orsk, K. M.", "1987", "The water table", " ", "a survey. Field Notes 12:3-9.");

TEST(EvaluatorFlow, WelcomeAndSetUpRows) {
  Flow flow;
  flow.files.set_file("OUT.DAT", kTwoRecords);
  ASSERT_EQ(flow.run("OUT.DAT\rx"), 0);

  // Waiting for the first character of the name.
  const ScreenShot& setup = flow.keys.before_key(0);
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(setup.rows[static_cast<std::size_t>(row)], "");
  EXPECT_EQ(setup.rows[7], "WELCOME TO Program Yardlo--");
  EXPECT_EQ(setup.rows[8], "  this program will read your delimited database file for DBASE");
  EXPECT_EQ(setup.rows[9], "  or PARADOX (output by PROGRAM QUILLON) and write out the");
  EXPECT_EQ(setup.rows[10], "  maximum length for each field in the database file.");
  EXPECT_EQ(setup.rows[11], "");
  EXPECT_EQ(setup.rows[12], "ENTER NAME OF INPUT DATA FILE (delimited database file)");
  EXPECT_EQ(setup.rows[13], "   Input file?");
  EXPECT_EQ(setup.column, 17);
  EXPECT_EQ(setup.row, 13);
  // The third line really ends in a blank, and the fourth is followed by an
  // empty line.
  EXPECT_NE(flow.screen.transcript.find("and write out the \n  maximum length for each field in "
                                        "the database file.\n\nENTER NAME"),
            std::string::npos);
  // Typed behind the question.
  EXPECT_EQ(flow.keys.before_key(7).rows[13], "   Input file?  OUT.DAT");
}

TEST(EvaluatorFlow, FinalScreenThenCleanEnd) {
  Flow flow;
  flow.files.set_file("OUT.DAT", kTwoRecords);
  flow.files.set_file("MAX.DAT", "old report");
  ASSERT_EQ(flow.run("OUT.DAT\rx"), 0);
  ASSERT_EQ(flow.keys.keys_read(), 9u);  // the name, Enter and one pause key

  const ScreenShot& final_screen = flow.last_wait();
  EXPECT_EQ(final_screen.rows[7],
            "      EVALUATING FIELD LENGTHS OF REFERENCES FOR DATABASE FILE....");
  EXPECT_EQ(final_screen.rows[10], "              EVALUATING REFERENCE NUMBER    2");
  EXPECT_EQ(final_screen.rows[12], "");
  EXPECT_EQ(final_screen.rows[13], "");  // the set-up was cleared away
  EXPECT_EQ(final_screen.rows[14], "      NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  2");
  EXPECT_EQ(final_screen.rows[16],
            "      YOUR FILE WITH MAXIMUM LENGTH INFO, \"MAX.DAT\", IS READY");
  EXPECT_EQ(final_screen.rows[21], "      Press any key to exit to DOS . . .");
  EXPECT_EQ(final_screen.column, 42);
  EXPECT_EQ(final_screen.row, 21);

  EXPECT_EQ(flow.screen.text(), "");  // cleared at the end
  EXPECT_EQ(flow.files.contents("MAX.DAT"),
            "\r\n\r\nFOR DATABASE FILE OUT.DAT:\r\n-------------------------\r\n\r\n"
            "Longest AUTHOR is 12 characters  (Ref # 1)\r\n\r\n"
            "Longest YEAR is  4 characters  (Ref # 1)\r\n\r\n"
            "Longest TITLE1 (first title field) is 22 characters  (Ref # 1)\r\n\r\n"
            "Longest TITLE2 (second title field) is 1 characters  (Ref # 1)\r\n\r\n"
            "Longest CITATION is 33 characters  (Ref # 1)\r\n");
  EXPECT_EQ(flow.files.contents("OUT.DAT"), kTwoRecords);
}

// Which operation of a fault-free evaluator run on `db` is its `nth` read,
// with transfers cut to `transfer_limit` bytes (0: whole).
std::uint64_t nth_read_of(const std::string& db, int nth, std::size_t transfer_limit) {
  MemoryFileSystem memory;
  memory.set_file("db", db);
  FaultInjectingFileSystem counting(memory);
  if (transfer_limit > 0) counting.limit_transfers(transfer_limit);
  MemoryScreen screen;
  ScriptedKeyboard keys;
  keys.type("db\rx");
  Console console(screen, keys);
  EXPECT_EQ(run_evaluator_dialogue(console, counting), 0);
  int reads = 0;
  for (std::size_t k = 0; k < counting.events().size(); ++k) {
    const FileEvent& event = counting.events()[k];
    if (event.operation == FileOperation::kRead && event.name == "db" && ++reads == nth) {
      return k + 1;
    }
  }
  ADD_FAILURE() << "the run makes fewer than " << nth << " reads";
  return 0;
}

// The progress comes before the read: a read that fails in the middle of a
// record leaves that record's number on the screen.
TEST(EvaluatorFailures, AFailedReadLeavesThatRecordsNumberShown) {
  for (int failing_read : {2, 3}) {
    Flow flow;
    flow.files.set_file("db", kTwoRecords);
    FaultInjectingFileSystem files(flow.files);
    // Reads of 50 bytes: the first record takes two, the second starts in
    // the second and ends in the third.
    files.limit_transfers(50);
    files.fail_operation(nth_read_of(kTwoRecords, failing_read, 50), EIO);
    flow.keys.type("db\rx");
    EXPECT_EQ(run_evaluator_dialogue(flow.console, files), 100);
    EXPECT_EQ(flow.screen.trimmed_row(10), "              EVALUATING REFERENCE NUMBER    " +
                                               std::to_string(failing_read - 1) +
                                               "Runtime error 100 at reading db.");
  }
}

// Records measured many at a time where they lie in the block still show,
// when a read fails, the number of the record that read was for: the one
// that goes on into the next block, or the last one when a block ends
// with a whole record.
TEST(EvaluatorFailures, AFailedReadInALongFileLeavesThatRecordsNumberShown) {
  struct Case {
    std::size_t first_length;  // the first record's, with its CR LF
    std::size_t line_length;   // every other record's
    int shown;
  } cases[] = {
      {100, 100, 656},  // record 656 starts in the first block and ends in the second
      {128, 128, 512},  // 512 records fill the first block exactly
      {137, 100, 655},  // the CR of record 655 ends the first block
  };
  auto line = [](std::size_t length) {
    return record(std::string(length - 23, 'a'), "1990", "T", " ", "C");
  };
  for (const Case& c : cases) {
    std::string db = line(c.first_length);
    ASSERT_EQ(db.size(), c.first_length);
    for (int number = 1; number < 2000; ++number) db += line(c.line_length);
    Flow flow;
    flow.files.set_file("db", db);
    FaultInjectingFileSystem files(flow.files);
    files.fail_operation(nth_read_of(db, 2, 0), EIO);
    flow.keys.type("db\rx");
    EXPECT_EQ(run_evaluator_dialogue(flow.console, files), 100);
    EXPECT_EQ(flow.screen.trimmed_row(10), "              EVALUATING REFERENCE NUMBER  " +
                                               std::to_string(c.shown) +
                                               "Runtime error 100 at reading db.")
        << c.first_length << " " << c.line_length;
  }
}

TEST(EvaluatorFlow, HoldersAreTheFirstToReachTheMaximum) {
  // TITLE1 reaches 10 at reference 3 and again at 7; AUTHOR grows at 2 and
  // again at 5; CITATION is longest at the last record.
  std::string db = record("A", "1990", "t", " ", "c") +           // 1
                   record("Bbbbb", "1990", "tt", " ", "c") +      // 2
                   record("C", "1990", "0123456789", " ", "c") +  // 3
                   record("D", "1990", "t", " ", "c") +           // 4
                   record("Eeeeee", "1990", "t", " ", "c") +      // 5
                   record("F", "1991b", "t", " ", "c") +          // 6
                   record("G", "1990", "abcdefghij", " ", "c") +  // 7
                   record("Hhhhhh", "19901", "t", "  ", "cccc");  // 8
  Flow flow;
  flow.files.set_file("db", db);
  ASSERT_EQ(flow.run("db\rx"), 0);
  auto lines = lines_of(flow.files.contents("MAX.DAT"));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[5], "Longest AUTHOR is 6 characters  (Ref # 5)");
  EXPECT_EQ(lines[7], "Longest YEAR is  5 characters  (Ref # 6)");
  EXPECT_EQ(lines[9], "Longest TITLE1 (first title field) is 10 characters  (Ref # 3)");
  EXPECT_EQ(lines[11], "Longest TITLE2 (second title field) is 2 characters  (Ref # 8)");
  EXPECT_EQ(lines[13], "Longest CITATION is 4 characters  (Ref # 8)");
}

TEST(EvaluatorFlow, ZeroLengthsHoldNothing) {
  // One record with no separator: only CITATION is measured. One with
  // overlapping separators, of which only the first counts: no field is
  // measured in YEAR or TITLE1, and their holders stay 0.
  Flow flow;
  flow.files.set_file("db", "\"ab\"\r\n\"ab\",\",\" x\"\r\n");
  ASSERT_EQ(flow.run("db\rx"), 0);
  auto lines = lines_of(flow.files.contents("MAX.DAT"));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[5], "Longest AUTHOR is 2 characters  (Ref # 2)");
  EXPECT_EQ(lines[7], "Longest YEAR is  0 characters  (Ref # 0)");
  EXPECT_EQ(lines[9], "Longest TITLE1 (first title field) is 0 characters  (Ref # 0)");
  EXPECT_EQ(lines[13], "Longest CITATION is 4 characters  (Ref # 2)");
}

TEST(EvaluatorFlow, EmptyLinesAndTheEndOfText) {
  const std::string rec = record("Ab", "1990", "T", " ", "C");
  struct Case {
    const char* name;
    std::string contents;
    int count;
  } cases[] = {
      {"empty file", "", 0},
      {"Ctrl-Z first", "\x1a" + rec, 0},
      {"only empty lines", "\r\n\r\n\r\n", 0},
      {"only empty lines, then Ctrl-Z", "\r\n\r\n\x1a", 0},
      {"trailing empty lines", rec + "\r\n\r\n", 1},
      {"trailing empty lines, then Ctrl-Z", rec + "\r\n\r\n\x1a", 1},
      {"nothing after a Ctrl-Z is read", rec + "\r\n\x1a" + rec + rec, 1},
      {"empty lines between records", "\r\n" + rec + "\r\n\r\n" + rec + "\r\n", 2},
      {"last line without a line end", rec + "\"Ab\"", 2},
      {"a line of blanks is a record", rec + "   \r\n", 2},
  };
  for (const Case& c : cases) {
    Flow flow;
    flow.files.set_file("db", c.contents);
    ASSERT_EQ(flow.run("db\rx"), 0) << c.name;
    EXPECT_EQ(flow.keys.remaining(), 0u) << c.name;
    const ScreenShot& final_screen = flow.last_wait();
    EXPECT_EQ(final_screen.rows[14],
              "      NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  " + std::to_string(c.count))
        << c.name;
    if (c.count == 0) {
      EXPECT_EQ(final_screen.rows[7], "") << c.name;
      EXPECT_EQ(final_screen.rows[10], "") << c.name;
    } else {
      EXPECT_EQ(final_screen.rows[10],
                "              EVALUATING REFERENCE NUMBER    " + std::to_string(c.count))
          << c.name;
    }
    auto lines = lines_of(flow.files.contents("MAX.DAT"));
    ASSERT_EQ(lines.size(), 14u) << c.name;
    EXPECT_EQ(lines[5], c.count == 0 ? "Longest AUTHOR is 0 characters  (Ref # 0)"
                                     : "Longest AUTHOR is 2 characters  (Ref # 1)")
        << c.name;
  }
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Records at the bounds of what is measured from the separators' places
// alone, among ordinary records in one block: lines of 3 characters, which
// measure nothing, and a record of 1276 characters, measured whole.
TEST(EvaluatorFlow, RecordsAtTheBoundsOfTheirLengths) {
  const std::string short_lines = repeated("\"a\"\r\n", 50);
  const std::string ordinary = record("Ab", "1990", "T", " ", "C");
  const std::string long_record =
      record(std::string(10, 'a'), "1990", std::string(200, 't'), " ", std::string(1047, 'c'));
  ASSERT_EQ(long_record.size(), 1276u + 2);
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> maxima;  // lines 6, 8, 10, 12 and 14 of MAX.DAT
  } cases[] = {
      {"lines of 3 characters",
       short_lines + ordinary + short_lines,
       {"Longest AUTHOR is 2 characters  (Ref # 51)", "Longest YEAR is  4 characters  (Ref # 51)",
        "Longest TITLE1 (first title field) is 1 characters  (Ref # 51)",
        "Longest TITLE2 (second title field) is 1 characters  (Ref # 51)",
        "Longest CITATION is 1 characters  (Ref # 51)"}},
      {"a record of 1276 characters",
       ordinary + ordinary + long_record + repeated(ordinary, 10),
       {"Longest AUTHOR is 10 characters  (Ref # 3)", "Longest YEAR is  4 characters  (Ref # 1)",
        "Longest TITLE1 (first title field) is 200 characters  (Ref # 3)",
        "Longest TITLE2 (second title field) is 1 characters  (Ref # 1)",
        "Longest CITATION is 1047 characters  (Ref # 3)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flow flow;
    flow.files.set_file("db", c.contents);
    ASSERT_EQ(flow.run("db\rx"), 0);
    const auto lines = lines_of(flow.files.contents("MAX.DAT"));
    ASSERT_EQ(lines.size(), 14u);
    for (std::size_t field = 0; field < 5; ++field) {
      EXPECT_EQ(lines[5 + 2 * field], c.maxima[field]);
    }
  }
}

TEST(EvaluatorFlow, InputNamedLikeTheReportIsRefused) {
  for (const char* typed : {"MAX.DAT", "./MAX.DAT", ".//MAX.DAT"}) {
    Flow flow;
    flow.files.set_file("MAX.DAT", kTwoRecords);
    EXPECT_EQ(flow.run(std::string(typed) + "\r"), 1) << typed;
    EXPECT_EQ(flow.files.contents("MAX.DAT"), kTwoRecords) << typed;
    EXPECT_EQ(flow.files.file_count(), 1u);
    // No screen clear: the set-up stays, the message below it.
    EXPECT_EQ(flow.screen.trimmed_row(7), "WELCOME TO Program Yardlo--");
    EXPECT_EQ(flow.screen.trimmed_row(13), std::string("   Input file?  ") + typed);
    EXPECT_EQ(flow.screen.trimmed_row(14), "");
    EXPECT_EQ(flow.screen.trimmed_row(15),
              std::string("==> INPUT FILE \"") + typed + "\" IS THE REPORT FILE \"MAX.DAT\"");
    EXPECT_EQ(flow.screen.trimmed_row(16), "    NO FILE WAS OPENED OR CHANGED.");
  }
  // Also when there is no MAX.DAT yet: none is made.
  Flow flow;
  EXPECT_EQ(flow.run("MAX.DAT\r"), 1);
  EXPECT_FALSE(flow.files.exists("MAX.DAT"));
  // A file of another name in another directory is no conflict.
  Flow other;
  other.files.set_file("sub/MAX.DAT", kTwoRecords);
  EXPECT_EQ(other.run("sub/MAX.DAT\rx"), 0);
  EXPECT_EQ(lines_of(other.files.contents("MAX.DAT")).size(), 14u);
}

// Runs in a fresh directory of its own, made the current one.
class InTemporaryDirectory : public testing::Test {
 protected:
  ScratchDirectory directory_{ScratchDirectory::Current::kEntered};
};

TEST_F(InTemporaryDirectory, ReportFileByAnotherSpellingIsRefused) {
  write_file("MAX.DAT", kTwoRecords);
  std::filesystem::create_symlink("MAX.DAT", "db.lnk");
  std::filesystem::create_hard_link("MAX.DAT", "hard.dat");
  std::filesystem::create_directory("sub");
  for (const char* typed : {"db.lnk", "hard.dat", "sub/../MAX.DAT", "MAX.DAT"}) {
    MemoryScreen screen;
    ScriptedKeyboard keys{std::string(typed) + "\r"};
    Console console{screen, keys};
    PosixFileSystem files;
    EXPECT_EQ(run_evaluator_dialogue(console, files), 1) << typed;
    EXPECT_EQ(screen.trimmed_row(16), "    NO FILE WAS OPENED OR CHANGED.") << typed;
    EXPECT_EQ(read_file("MAX.DAT"), kTwoRecords) << typed;
  }
}

TEST_F(InTemporaryDirectory, RealFilesEndToEnd) {
  write_file("refs.dat", kTwoRecords);
  MemoryScreen screen;
  ScriptedKeyboard keys{"refs.dat\rx"};
  Console console{screen, keys};
  PosixFileSystem files;
  ASSERT_EQ(run_evaluator_dialogue(console, files), 0);
  std::string report = read_file("MAX.DAT");
  const std::string heading =
      "\r\n\r\nFOR DATABASE FILE refs.dat:\r\n--------------------------\r\n";
  EXPECT_EQ(report.substr(0, heading.size()), heading);
  EXPECT_EQ(lines_of(report).size(), 14u);
}

TEST(EvaluatorFailures, StopsLeaveMaxDatUntouchedOrUnwritten) {
  // No database file: the stop comes before MAX.DAT is touched.
  {
    Flow flow;
    flow.files.set_file("MAX.DAT", "old report");
    EXPECT_EQ(flow.run("missing.dat\r"), 2);
    EXPECT_EQ(flow.files.contents("MAX.DAT"), "old report");
    EXPECT_EQ(flow.screen.trimmed_row(15).rfind("Runtime error 002 at ", 0), 0u)
        << flow.screen.trimmed_row(15);
  }
  // MAX.DAT cannot be created: the database file was opened first.
  {
    Flow flow;
    flow.files.set_file("db", kTwoRecords);
    flow.files.make_read_only("MAX.DAT");
    EXPECT_EQ(flow.run("db\r"), 5);
    EXPECT_FALSE(flow.files.exists("MAX.DAT"));
    EXPECT_EQ(flow.screen.trimmed_row(15).rfind("Runtime error 005 at ", 0), 0u)
        << flow.screen.trimmed_row(15);
  }
  // Both at once: the open is the one that fails.
  {
    Flow flow;
    flow.files.make_read_only("MAX.DAT");
    EXPECT_EQ(flow.run("db\r"), 2);
  }
  // Ctrl-Break at the last pause: the report was on the disk, whole, before
  // the final screen said it was ready.
  {
    Flow flow;
    flow.files.set_file("db", kTwoRecords);
    flow.files.set_file("MAX.DAT", "old report");
    EXPECT_EQ(flow.run("db\r"), 255);
    EXPECT_EQ(lines_of(flow.files.contents("MAX.DAT")).size(), 14u);
    EXPECT_TRUE(flow.files.synced("MAX.DAT"));
    EXPECT_EQ(flow.files.file_count(), 2u) << "no temporary is left";
    EXPECT_EQ(flow.screen.trimmed_row(21), "      Press any key to exit to DOS . . . ^C");
  }
}

TEST(EvaluatorFlow, WholeNameForOpeningAndHeading) {
  for (std::size_t size : {14u, 20u, 126u}) {
    const std::string name = std::string(size - 4, 'd') + ".dat";
    Flow flow;
    flow.files.set_file(name, kTwoRecords);
    // Blanks around the name as far as the entry holds them.
    const std::string typed = size < 126 ? " " + name + "  " : name;
    ASSERT_EQ(flow.run(typed + "\rx"), 0) << size;
    auto lines = lines_of(flow.files.contents("MAX.DAT"));
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[2], "FOR DATABASE FILE " + name + ":");
    EXPECT_EQ(lines[3], std::string(18 + size, '-'));
  }
}

TEST(EvaluatorFlow, HundredThousandRecordsAreAllCounted) {
  // Past 32767 and 65535: a narrow count would wrap on the way.
  const std::string plain = record("Au", "1990", "T", " ", "C");
  std::string db;
  db.reserve(100000 * plain.size() + 64);
  for (int number = 1; number <= 100000; ++number) {
    db += number == 99999 ? record("The longest author", "1990", "T", " ", "C") : plain;
  }
  Flow flow;
  flow.files.set_file("big.dat", std::move(db));
  ASSERT_EQ(flow.run("big.dat\rx"), 0);
  const ScreenShot& final_screen = flow.last_wait();
  EXPECT_EQ(final_screen.rows[10], "              EVALUATING REFERENCE NUMBER 100000");
  EXPECT_EQ(final_screen.rows[14],
            "      NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  100000");
  auto lines = lines_of(flow.files.contents("MAX.DAT"));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[5], "Longest AUTHOR is 18 characters  (Ref # 99999)");
  EXPECT_EQ(lines[7], "Longest YEAR is  4 characters  (Ref # 1)");
}

// A Ctrl-Z ends the database file's text; text behind it is told on the
// final screen, with the reference it ended in.
TEST(EvaluatorFlow, TextBehindACtrlZIsTold) {
  for (const bool behind : {false, true}) {
    Flow flow;
    flow.files.set_file("db", kTwoRecords + "\x1a" + (behind ? kTwoRecords : std::string()));
    ASSERT_EQ(flow.run("db\rx"), 0);
    const ScreenShot& final_screen = flow.last_wait();
    EXPECT_EQ(final_screen.rows[14], "      NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  2");
    EXPECT_EQ(final_screen.rows[18],
              behind ? "      TEXT AFTER A CTRL-Z BYTE (IN REFERENCE 2) WAS NOT READ" : "");
    EXPECT_EQ(final_screen.rows[21], "      Press any key to exit to DOS . . .");
  }
}

// A zero byte makes the database file no text file: run-time error 65,
// MAX.DAT as it was.
TEST(EvaluatorFailures, AZeroByteIsNoTextFile) {
  Flow flow;
  flow.files.set_file("db", kTwoRecords + std::string(1, '\0') + kTwoRecords);
  flow.files.set_file("MAX.DAT", "old report");
  EXPECT_EQ(flow.run("db\rx"), 65);
  EXPECT_NE(flow.screen.text().find("Runtime error 065 at reading db."), std::string::npos);
  EXPECT_EQ(flow.files.contents("MAX.DAT"), "old report");
}

}  // namespace
}  // namespace quillon
