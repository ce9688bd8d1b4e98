// The real programs stopped from the outside: signals at random points of a
// long run, keys that run out at the menu and at the final pause, and links
// and FIFOs that another user planted in a shared directory. Whatever
// happens, an output name holds either the earlier file or the whole new one,
// no temporary is left, and nothing waits forever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/scratch_directory.h"

namespace quillon {
namespace {

const std::string kEarlier = "older records\r\n";
const std::string kEarlierReport = "older report\r\n";

std::string references(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "Velliner, A. " + std::to_string(1900 + i % 100) + ", Notes on river\r\n";
    text += "     gravels " + std::to_string(i) + ": Journal of Small Streams 4: 1-10.\r\n";
  }
  return text;
}

// Size and FNV-1a hash of a file's bytes; "missing" when there is none.
std::string fingerprint(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "missing";
  std::uint64_t hash = 14695981039346656037ull;
  std::uint64_t size = 0;
  static char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      hash = (hash ^ static_cast<unsigned char>(block[i])) * 1099511628211ull;
    }
    size += static_cast<std::uint64_t>(in.gcount());
  }
  return std::to_string(size) + ":" + std::to_string(hash);
}

std::vector<std::string> temporaries_in(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (name.find(".partial-") != std::string::npos) names.push_back(name);
  }
  return names;
}

std::string program(const char* relative) { return std::string(QUILLON_BINARY_DIR) + relative; }

ProcessCommand command_for(const std::string& directory, const char* relative,
                           const std::string& keys) {
  ProcessCommand command;
  command.command = {program(relative)};
  command.directory = directory;
  command.keys = keys;
  command.timeout = std::chrono::seconds(60);
  return command;
}

constexpr char kConverter[] = "/converter/quillon255";
constexpr char kEvaluator[] = "/evaluator/yardlo";

// One program, stopped by each signal at random moments of its run.
void stop_at_random_points(const char* which, const std::string& keys, const std::string& output,
                           const std::string& earlier, const std::string& complete,
                           double run_seconds) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Moments up to a little past the run's time; a run that ends before its
  // signal shows how long runs take now, and later moments stay within it
  // (the clean run may have met a busy machine).
  double latest = run_seconds * 1.2;
  int stopped = 0;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    // Five moments, and more while none of them came before the end: a
    // fast run can be over before most of them.
    const int stopped_before = stopped;
    for (int i = 0; i < 5 || (stopped == stopped_before && i < 50); ++i) {
      write_file(output, earlier);
      std::filesystem::remove("temp1.dat");
      const std::string earlier_print = fingerprint(output);
      ProcessCommand command = command_for(".", which, keys);
      command.signal = signal_number;
      command.signal_after = std::chrono::duration<double>(
          std::uniform_real_distribution<double>(0.001, std::max(latest, 0.002))(random));
      SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " +
                   std::to_string(command.signal_after.count()) + " s");
      ProcessResult result = run_process(command);
      ASSERT_FALSE(result.timed_out);
      const std::string now = fingerprint(output);
      if (result.end == ProcessEnd::exited(0)) {
        EXPECT_EQ(now, complete) << "the run ended before the signal";
        latest = std::min(latest, result.seconds);
      } else {
        ++stopped;
        // Ctrl-C ends with 255; the others end the program by the signal.
        // A Ctrl-C that comes while the process is still starting, before
        // its handlers are set (slow under the sanitizers), ends it by the
        // signal too, but then nothing has been created yet.
        if (signal_number == SIGINT) {
          if (result.end == ProcessEnd::killed(SIGINT)) {
            EXPECT_FALSE(std::filesystem::exists("temp1.dat")) << "killed after it had started";
          } else {
            EXPECT_EQ(result.end, ProcessEnd::exited(255));
          }
        } else {
          EXPECT_EQ(result.end, ProcessEnd::killed(signal_number));
        }
        EXPECT_TRUE(now == earlier_print || now == complete) << now;
      }
      EXPECT_EQ(temporaries_in("."), std::vector<std::string>{});
    }
    EXPECT_GT(stopped, stopped_before)
        << "no signal " << signal_number << " came before the end of a run";
  }
}

TEST(InterruptedRuns, SignalsAtRandomPointsLeaveTheEarlierOrTheWholeNewFile) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("refs.txt", references(150000));
  // The whole new files, from runs nothing stops, and how long they take.
  const std::string convert = "refs.txt\rout.dat\r1xx";
  ProcessResult clean = run_process(command_for(".", kConverter, convert));
  ASSERT_TRUE(clean.end == ProcessEnd::exited(0)) << clean.errors;
  const std::string database = fingerprint("OUT.DAT");
  const double converter_seconds = clean.seconds;
  std::filesystem::copy_file("OUT.DAT", "DB.DAT");
  ProcessResult evaluated = run_process(command_for(".", kEvaluator, "DB.DAT\rx"));
  ASSERT_TRUE(evaluated.end == ProcessEnd::exited(0)) << evaluated.errors;
  const std::string report = fingerprint("MAX.DAT");

  stop_at_random_points(kConverter, convert, "OUT.DAT", kEarlier, database, converter_seconds);
  stop_at_random_points(kEvaluator, "DB.DAT\rx", "MAX.DAT", kEarlierReport, report,
                        evaluated.seconds);
}

TEST(InterruptedRuns, KeysEndingAtTheMenuOrTheFinalPause) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("refs.txt", references(3000));
  ASSERT_EQ(run_process(command_for(".", kConverter, "refs.txt\rnew.dat\r1xx")).end,
            ProcessEnd::exited(0));
  const std::string database = fingerprint("NEW.DAT");
  ASSERT_EQ(run_process(command_for(".", kEvaluator, "NEW.DAT\rx")).end, ProcessEnd::exited(0));
  const std::string report = fingerprint("MAX.DAT");
  struct Case {
    const char* what;
    const char* which;
    std::string keys;
    std::string output;
    std::string earlier;
    std::string after;  // the output's fingerprint afterwards; "" for the earlier file
  } cases[] = {
      {"converter at the menu", kConverter, "refs.txt\rout.dat\r", "OUT.DAT", kEarlier, ""},
      {"converter at the totals pause", kConverter, "refs.txt\rout.dat\r1", "OUT.DAT", kEarlier,
       ""},
      {"converter at the final pause", kConverter, "refs.txt\rout.dat\r1x", "OUT.DAT", kEarlier,
       database},
      {"evaluator at the final pause", kEvaluator, "NEW.DAT\r", "MAX.DAT", kEarlierReport, report},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(c.output, c.earlier);
    const std::string earlier = fingerprint(c.output);
    ProcessResult result = run_process(command_for(".", c.which, c.keys));
    ASSERT_FALSE(result.timed_out);
    EXPECT_TRUE(result.end == ProcessEnd::exited(255)) << result.end;
    EXPECT_EQ(fingerprint(c.output), c.after.empty() ? earlier : c.after);
    EXPECT_EQ(temporaries_in("."), std::vector<std::string>{});
  }
}

TEST(InterruptedRuns, ClosingTheWindowAtTheFinalPauseKeepsTheDatabaseFile) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("refs.txt", references(3000));
  ASSERT_EQ(run_process(command_for(".", kConverter, "refs.txt\rnew.dat\r1xx")).end,
            ProcessEnd::exited(0));
  const std::string database = fingerprint("NEW.DAT");
  write_file("OUT.DAT", kEarlier);
  // On a terminal, with no key for the final pause: the window goes away
  // (SIGHUP) once the database file is whole under its name.
  ProcessCommand command = command_for(".", kConverter, "refs.txt\rout.dat\r1x");
  command.output = Output::kTerminal;
  command.timeout = std::chrono::seconds(30);
  command.signal = SIGHUP;
  command.signal_when_file = "OUT.DAT";
  command.signal_when_size = static_cast<long>(std::filesystem::file_size("NEW.DAT"));
  ProcessResult result = run_process(command);
  ASSERT_FALSE(result.timed_out) << "the database file never came whole under its name";
  EXPECT_EQ(result.end, ProcessEnd::killed(SIGHUP));
  EXPECT_TRUE(result.terminal_restored);
  EXPECT_EQ(fingerprint("OUT.DAT"), database);
  EXPECT_EQ(temporaries_in("."), std::vector<std::string>{});
}

// Planted by another user in a directory that everyone may write, with the
// sticky bit, as /tmp is.

std::string runuser_path() {
  for (const char* path : {"/usr/sbin/runuser", "/sbin/runuser", "/usr/bin/runuser"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return "";
}

class SharedDirectory : public testing::Test {
 protected:
  void SetUp() override {
    runuser_ = runuser_path();
    if (::geteuid() != 0) GTEST_SKIP() << "planting files as another user needs root";
    if (runuser_.empty()) GTEST_SKIP() << "runuser is not installed";
    if (::getpwnam("nobody") == nullptr) GTEST_SKIP() << "there is no user nobody";
    // The test directory must be passable for nobody; the shared one is
    // writable by all, with the sticky bit.
    ASSERT_EQ(::chmod(top_.path().c_str(), 0755), 0);
    shared_ = top_.path() + "/shared";
    ASSERT_EQ(::mkdir(shared_.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
    victim_ = top_.path() + "/victim.txt";
    write_file(victim_, "the victim's own text\r\n");
    write_file(shared_ + "/refs.txt", references(20));
    if (!as_nobody({"true"})) GTEST_SKIP() << "runuser -u nobody does not work here";
  }

  // Runs a command as nobody in the shared directory.
  bool as_nobody(const std::vector<std::string>& words) {
    ProcessCommand command;
    command.command = {runuser_, "-u", "nobody", "--"};
    command.command.insert(command.command.end(), words.begin(), words.end());
    command.directory = shared_;
    command.timeout = std::chrono::seconds(20);
    ProcessResult result = run_process(command);
    return result.end == ProcessEnd::exited(0);
  }

  ProcessResult run(const char* which, const std::string& keys) {
    ProcessCommand command = command_for(shared_, which, keys);
    command.timeout = std::chrono::seconds(20);  // a FIFO must not make it wait
    command.output = Output::kFile;
    command.output_file = top_.path() + "/screen.out";
    return run_process(command);
  }

  std::string in_shared(const std::string& name) const { return shared_ + "/" + name; }
  bool is_regular(const std::string& name) const {
    struct stat info;
    return ::lstat(in_shared(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }
  std::string screen() const { return read_file(top_.path() + "/screen.out"); }

  ScratchDirectory top_{ScratchDirectory::Current::kEntered};
  std::string runuser_;
  std::string shared_;
  std::string victim_;
};

TEST_F(SharedDirectory, PlantedLinksNeverLeadTheProgramsToAnotherFile) {
  ASSERT_TRUE(as_nobody({"ln", "-s", victim_, "temp1.dat"}));
  ASSERT_TRUE(as_nobody({"ln", "-s", victim_, "MAX.DAT"}));
  ProcessResult converter = run(kConverter, "refs.txt\rout.dat\r1xx");
  EXPECT_FALSE(converter.timed_out);
  EXPECT_TRUE(converter.end == ProcessEnd::exited(0)) << screen();
  ProcessResult evaluator = run(kEvaluator, "OUT.DAT\rx");
  EXPECT_FALSE(evaluator.timed_out);
  EXPECT_TRUE(evaluator.end == ProcessEnd::exited(0)) << screen();
  EXPECT_EQ(read_file(victim_), "the victim's own text\r\n");
  // The planted link to the work file is gone with the work file; the
  // report link was replaced by the report.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(in_shared("temp1.dat"))));
  EXPECT_TRUE(is_regular("MAX.DAT"));
  EXPECT_NE(read_file(in_shared("MAX.DAT")).find("FOR DATABASE FILE OUT.DAT:"), std::string::npos);
  EXPECT_EQ(temporaries_in(shared_), std::vector<std::string>{});
}

TEST_F(SharedDirectory, PlantedFifosAreNeitherReadNorWaitedFor) {
  write_file(in_shared("OUT.DAT"), kEarlier);
  ASSERT_TRUE(as_nobody({"mkfifo", "temp1.dat"}));
  ASSERT_TRUE(as_nobody({"mkfifo", "MAX.DAT"}));
  ProcessResult converter = run(kConverter, "refs.txt\rout.dat\r1xx");
  ASSERT_FALSE(converter.timed_out) << "the converter waited on the FIFO";
  EXPECT_TRUE(converter.end == ProcessEnd::exited(5)) << converter.end;
  EXPECT_NE(screen().find("Runtime error 005 at creating temp1.dat."), std::string::npos)
      << screen();
  EXPECT_EQ(read_file(in_shared("OUT.DAT")), kEarlier) << "the output is never touched";
  ProcessResult evaluator = run(kEvaluator, "OUT.DAT\rx");
  ASSERT_FALSE(evaluator.timed_out) << "the evaluator waited on the FIFO";
  EXPECT_TRUE(evaluator.end == ProcessEnd::exited(0)) << screen();
  EXPECT_TRUE(is_regular("MAX.DAT")) << "the FIFO was replaced as a name";
  EXPECT_EQ(temporaries_in(shared_), std::vector<std::string>{});
}

TEST_F(SharedDirectory, ADanglingOutputLinkToTheWorkFileIsRefused) {
  ASSERT_TRUE(as_nobody({"ln", "-s", "temp1.dat", "OUT.DAT"}));
  ProcessResult converter = run(kConverter, "refs.txt\rout.dat\r1xx");
  EXPECT_FALSE(converter.timed_out);
  EXPECT_TRUE(converter.end == ProcessEnd::exited(1)) << converter.end;
  EXPECT_NE(screen().find("IS THE WORK FILE \"temp1.dat\""), std::string::npos) << screen();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(in_shared("temp1.dat"))));
  EXPECT_TRUE(std::filesystem::is_symlink(in_shared("OUT.DAT")));
}

}  // namespace
}  // namespace quillon
