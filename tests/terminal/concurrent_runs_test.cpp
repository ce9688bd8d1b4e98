// Two converters started in one directory would share its work file: the
// second is refused while the first runs, in whichever order they are held
// and resumed, and each run that ends well holds exactly its own records.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>
#include <tuple>

#include "tests/support/process_runner.h"
#include "tests/support/pty_session.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/terminal_emulator.h"

namespace quillon::terminal_test {
namespace {

constexpr char kInUse[] = "==> THE WORK FILE \"temp1.dat\" IS IN USE BY ANOTHER RUN";

// The number in letters, since digits in an author's name would be taken
// for the year.
std::string letters(int number) {
  std::string text;
  for (; number > 0; number /= 26) text += static_cast<char>('a' + number % 26);
  return text;
}

// `count` references whose authors all carry `tag`, each its number.
std::string references(const std::string& tag, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += tag + " " + letters(i) + ", A. 1990, Title: Journal.\r\n";
  }
  return text;
}

// The database file holds `count` records, each of an author tagged `tag`.
::testing::AssertionResult holds_own_records(const ScratchDirectory& directory,
                                             const std::string& name, const std::string& tag,
                                             int count) {
  auto database = directory.read(name);
  if (!database) return ::testing::AssertionFailure() << name << " is missing";
  int records = 0;
  for (std::size_t start = 0; start < database->size();) {
    std::size_t end = database->find("\r\n", start);
    if (end == std::string::npos) return ::testing::AssertionFailure() << "a cut last record";
    std::string expected = "\"" + tag + " " + letters(records + 1) + ", A.\",";
    if (database->compare(start, expected.size(), expected) != 0) {
      return ::testing::AssertionFailure()
             << "record " << records + 1 << ": " << database->substr(start, end - start);
    }
    ++records;
    start = end + 2;
  }
  if (records != count) return ::testing::AssertionFailure() << records << " records";
  return ::testing::AssertionSuccess();
}

// What a piped run's output shows on an 80x25 terminal.
bool shows(const ProcessResult& run, std::string_view text) {
  TerminalEmulator screen(80, 25);
  screen.feed(run.output);
  return screen.shows(text);
}

struct Runs {
  ScratchDirectory directory;
  Runs() {
    directory.write("a.txt", references("Alpha", 2000));
    directory.write("b.txt", references("Beta", 3000));
  }
};

TEST(TwoConverters, TheSecondIsRefusedWhileTheFirstWaitsAtItsMenu) {
  for (bool first_stopped : {false, true}) {
    SCOPED_TRACE(first_stopped ? "the first stopped (SIGSTOP) at its menu" : "at its menu");
    Runs runs;
    PtySession first({QUILLON_CONVERTER}, runs.directory.path());
    ASSERT_TRUE(first.wait_for_text("Input file?"));
    first.type("a.txt\roa.dat\r");
    ASSERT_TRUE(first.wait_for_text("Enter the menu number of your choice:"));
    if (first_stopped) first.send_signal(SIGSTOP);
    ProcessResult second =
        run_piped({QUILLON_CONVERTER}, runs.directory.path(), "b.txt\nob.dat\n1xx");
    EXPECT_EQ(second.end, ProcessEnd::exited(1)) << second.errors;
    EXPECT_TRUE(shows(second, kInUse)) << second.output;
    EXPECT_TRUE(shows(second, "    NO FILE WAS OPENED OR CHANGED."));
    EXPECT_FALSE(runs.directory.exists("OB.DAT"));
    if (first_stopped) first.send_signal(SIGCONT);
    first.type("1xx");
    EXPECT_EQ(first.wait_for_exit(), ProcessEnd::exited(0)) << first.transcript();
    EXPECT_TRUE(holds_own_records(runs.directory, "OA.DAT", "Alpha", 2000));
    EXPECT_FALSE(runs.directory.exists("temp1.dat"));
  }
}

TEST(TwoConverters, OneHeldBeforeItsNamesRunsOnceTheOtherHasEnded) {
  Runs runs;
  // The second is stopped before it has asked for anything.
  PtySession second({QUILLON_CONVERTER}, runs.directory.path());
  ASSERT_TRUE(second.wait_for_text("Input file?"));
  second.send_signal(SIGSTOP);
  PtySession first({QUILLON_CONVERTER}, runs.directory.path());
  ASSERT_TRUE(first.wait_for_text("Input file?"));
  first.type("a.txt\roa.dat\r1xx");
  EXPECT_EQ(first.wait_for_exit(), ProcessEnd::exited(0)) << first.transcript();
  second.send_signal(SIGCONT);
  second.type("b.txt\rob.dat\r1xx");
  EXPECT_EQ(second.wait_for_exit(), ProcessEnd::exited(0)) << second.transcript();
  EXPECT_TRUE(holds_own_records(runs.directory, "OA.DAT", "Alpha", 2000));
  EXPECT_TRUE(holds_own_records(runs.directory, "OB.DAT", "Beta", 3000));
}

TEST(TwoConverters, StartedTogetherEachEndsWithItsOwnRecordsOrIsRefused) {
  int refused = 0;
  for (int race = 0; race < 20; ++race) {
    SCOPED_TRACE("race " + std::to_string(race));
    Runs runs;
    ProcessResult a, b;
    std::thread other(
        [&] { a = run_piped({QUILLON_CONVERTER}, runs.directory.path(), "a.txt\noa.dat\n1xx"); });
    b = run_piped({QUILLON_CONVERTER}, runs.directory.path(), "b.txt\nob.dat\n1xx");
    other.join();
    for (auto [run, name, tag, count] :
         {std::tuple{&a, "OA.DAT", "Alpha", 2000}, std::tuple{&b, "OB.DAT", "Beta", 3000}}) {
      if (run->end == ProcessEnd::exited(0)) {
        EXPECT_TRUE(holds_own_records(runs.directory, name, tag, count)) << name;
      } else {
        EXPECT_EQ(run->end, ProcessEnd::exited(1)) << run->errors;
        EXPECT_TRUE(shows(*run, kInUse));
        EXPECT_FALSE(runs.directory.exists(name));
        ++refused;
      }
    }
    EXPECT_FALSE(a.end == ProcessEnd::exited(1) && b.end == ProcessEnd::exited(1))
        << "one of them runs";
  }
  // How often the runs overlapped is up to the machine; it is not a failure.
  std::printf("refused in %d of 20 races\n", refused);
}

}  // namespace
}  // namespace quillon::terminal_test
