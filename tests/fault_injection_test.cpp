// Failed file operations, injected one at a time into whole program runs,
// and real failures of the machine's files and of standard output: every
// one ends the program at once with the run-time error report, the matching
// exit status and nothing touched behind it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/child_process.h"
#include "console/console.h"
#include "console/memory_file_system.h"
#include "console/memory_screen.h"
#include "converter/converter_driver.h"
#include "evaluator/evaluator_driver.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/working_directory.h"

namespace quillon {
namespace {

constexpr char kReferences[] =
    "Velliner, A. 1990, Notes on river\r\n"
    "     gravels: Journal of Small Streams 4: 1-10.\r\n"
    "Orsk, K. M., 1987, The water table: a survey. Field Notes 12:3-9.\r\n"
    "Velliner, L. 1991, A handbook of knots. Rope Press, Kettle Cove.\r\n";

constexpr char kDatabase[] =
    "\"Velliner, A.\",\"1990\",\"Notes on river gravels\",\" \",\"Journal of Small Streams 4: "
    "1-10.\"\r\n"
    "\"Orsk, K. M.\",\"1987\",\"The water table\",\" \",\"a survey. Field Notes 12:3-9.\"\r\n";

// The error each kind of operation is made to fail with, and the run-time
// error number a user of these programs expects for it.
struct Fault {
  int error;
  int code;
  const char* verb;
};

Fault fault_for(FileOperation operation) {
  switch (operation) {
    case FileOperation::kOpen:
      return {ENOENT, 2, "opening"};  // file not found
    case FileOperation::kCreate:
      return {EACCES, 5, "creating"};  // access denied
    case FileOperation::kRead:
      return {EIO, 100, "reading"};  // disk read error
    case FileOperation::kWrite:
      return {ENOSPC, 101, "writing"};  // disk write error
    case FileOperation::kClose:
      return {EIO, 101, "closing"};
    case FileOperation::kErase:
      return {EACCES, 5, "erasing"};
  }
  return {EIO, 0, ""};
}

// The screen as one text, rows side by side, so that a report that wrapped
// past column 80 reads as one.
std::string screen_text(const MemoryScreen& screen) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += screen.row_text(row);
  return text;
}

struct Outcome {
  int status;
  std::string screen;
};

template <typename Run>
Outcome run_with(FaultInjectingFileSystem& files, const std::string& keys, Run run) {
  MemoryScreen screen;
  ScriptedKeyboard keyboard(keys);
  Console console(screen, keyboard);
  int status = run(console, files);
  return {status, screen_text(screen)};
}

int run_converter_255(Console& console, FileSystem& files) {
  return run_converter(console, files, 255);
}

// Sweeps k over every operation of a whole run: the k-th fails, the run
// stops there with the report, touches no file after it, and leaves the
// input as it was and every file it had created on the disk.
template <typename Run>
void sweep(const std::string& input_name, const std::string& input, const std::string& keys,
           std::size_t transfer_limit, Run run, const std::vector<std::string>& created_names) {
  MemoryFileSystem clean_memory;
  clean_memory.set_file(input_name, input);
  FaultInjectingFileSystem clean(clean_memory);
  clean.limit_transfers(transfer_limit);
  ASSERT_EQ(run_with(clean, keys, run).status, 0) << "the run without a fault";
  const std::uint64_t total = clean.operations();
  ASSERT_GT(total, 5u);

  for (std::uint64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(total));
    MemoryFileSystem memory;
    memory.set_file(input_name, input);
    memory.set_file("MAX.DAT", "an older report");
    FaultInjectingFileSystem files(memory);
    files.limit_transfers(transfer_limit);
    const FileOperation operation = clean.events()[k - 1].operation;
    const Fault fault = fault_for(operation);
    files.fail_operation(k, fault.error);

    auto started = std::chrono::steady_clock::now();
    Outcome outcome = run_with(files, keys, run);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    ASSERT_NE(files.fault(), nullptr);
    EXPECT_EQ(files.fault()->operation, operation);
    EXPECT_EQ(outcome.status, fault.code) << operation_name(operation);
    char report[64];
    std::snprintf(report, sizeof report, "Runtime error %03d at %s ", fault.code, fault.verb);
    std::string expected = report + files.fault()->name + ".";
    EXPECT_NE(outcome.screen.find(expected), std::string::npos)
        << "expected \"" << expected << "\" on\n"
        << outcome.screen;
    EXPECT_EQ(files.operations_after_fault(), 0u) << "nothing is closed, flushed or erased";
    EXPECT_EQ(memory.contents(input_name), input);
    for (const std::string& name : created_names) {
      bool created = false;
      for (std::uint64_t i = 0; i + 1 < k; ++i) {
        const FileEvent& event = files.events()[i];
        created = created || (event.operation == FileOperation::kCreate && event.name == name);
      }
      if (created) {
        EXPECT_TRUE(memory.exists(name)) << name << " stays after the stop";
      }
    }
    bool report_created = false;
    for (const FileEvent& event : files.events()) {
      report_created = report_created || (event.operation == FileOperation::kCreate &&
                                          event.name == "MAX.DAT" && !event.failed);
    }
    if (!report_created) {
      EXPECT_EQ(memory.contents("MAX.DAT"), "an older report");
    }
  }
}

TEST(FaultInjection, EveryOperationOfAConverterRun) {
  const std::string keys = "refs.txt\rout.dat\r1xx";
  // Whole blocks, then transfers of 7 bytes, so that faults land in the
  // middle of each file too.
  for (std::size_t limit : {std::size_t{0}, std::size_t{7}}) {
    SCOPED_TRACE("transfer limit " + std::to_string(limit));
    sweep("refs.txt", kReferences, keys, limit, run_converter_255, {"temp1.dat", "OUT.DAT"});
  }
}

TEST(FaultInjection, EveryOperationOfAnEvaluatorRun) {
  for (std::size_t limit : {std::size_t{0}, std::size_t{5}}) {
    SCOPED_TRACE("transfer limit " + std::to_string(limit));
    sweep("OUT.DAT", kDatabase, "OUT.DAT\rx", limit, run_evaluator, {"MAX.DAT"});
  }
}

TEST(FaultInjection, CountsEveryKindOfOperation) {
  MemoryFileSystem memory;
  memory.set_file("refs.txt", kReferences);
  FaultInjectingFileSystem files(memory);
  ASSERT_EQ(run_with(files, "refs.txt\rout.dat\r1xx", run_converter_255).status, 0);
  // The order that the run's failure handling relies on: the reference
  // file first, temp1.dat before the database file, the erase last.
  std::vector<std::string> seen;
  for (const FileEvent& event : files.events()) {
    if (event.operation != FileOperation::kRead && event.operation != FileOperation::kWrite) {
      seen.push_back(std::string(operation_name(event.operation)) + " " + event.name);
    }
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"open refs.txt", "create temp1.dat", "create OUT.DAT",
                                      "close temp1.dat", "open temp1.dat", "close refs.txt",
                                      "close temp1.dat", "close OUT.DAT", "erase temp1.dat"}));
}

// Real files, real binaries, run as a script runs them.

std::string binary(const char* relative) { return std::string(QUILLON_BINARY_DIR) + relative; }

bool exists(const std::string& name) { return ::access(name.c_str(), F_OK) == 0; }

// Runs the program in the current directory, its screen output into
// screen.out there unless `output` says otherwise.
bench::ChildResult run_in(const WorkingDirectory& directory, const std::string& program,
                          const std::string& keys, bench::Output output = bench::Output::kFile) {
  bench::ChildCommand command;
  command.program = binary(program.c_str());
  command.directory = directory.path().string();
  command.keys = keys;
  command.output = output;
  command.output_file = (directory.path() / "screen.out").string();
  command.timeout_seconds = 20;
  return bench::run_child(command);
}

// The exit status is the number in the report, which names the place.
void expect_stop(const bench::ChildResult& result, std::string text, int code,
                 const std::string& place) {
  // A report that wrapped past column 80 has a line end inside it.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 2);
  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  ASSERT_TRUE(result.exited) << "killed by signal " << result.status;
  EXPECT_EQ(result.status, code);
  char report[48];
  std::snprintf(report, sizeof report, "Runtime error %03d at ", code);
  EXPECT_NE(text.find(report + place + "."), std::string::npos) << text;
}

TEST(RealFaults, DatabaseFileOnAFullDisk) {
  WorkingDirectory directory;
  write_file("refs.txt", kReferences);
  // Output names are put in capitals, so /dev/full is reached by a link.
  ASSERT_EQ(::symlink("/dev/full", "FULL"), 0);
  auto result = run_in(directory, "/converter/quillon255", "refs.txt\rfull\r1xx");
  expect_stop(result, read_file("screen.out"), 101, "writing FULL");
  EXPECT_EQ(read_file("refs.txt"), kReferences);
  EXPECT_TRUE(exists("temp1.dat")) << "nothing is erased after a stop";
}

TEST(RealFaults, StopOnATerminalRestoresIt) {
  WorkingDirectory directory;
  write_file("refs.txt", kReferences);
  ASSERT_EQ(::symlink("/dev/full", "FULL"), 0);
  bench::ChildCommand command;
  command.program = binary("/converter/quillon255");
  command.directory = directory.path().string();
  command.keys = "refs.txt\rfull\r1xx";
  command.output = bench::Output::kTerminal;
  command.timeout_seconds = 20;
  std::string screen;
  command.on_terminal_output = [&](const char* bytes, std::size_t size) {
    screen.append(bytes, size);
  };
  auto result = bench::run_child(command);
  EXPECT_TRUE(result.terminal_was_raw);
  expect_stop(result, screen, 101, "writing FULL");
  EXPECT_TRUE(result.terminal_restored);
  EXPECT_EQ(read_file("refs.txt"), kReferences);
}

TEST(RealFaults, ReportOnAFullDisk) {
  WorkingDirectory directory;
  write_file("OUT.DAT", kDatabase);
  ASSERT_EQ(::symlink("/dev/full", "MAX.DAT"), 0);
  auto result = run_in(directory, "/evaluator/yardlo", "OUT.DAT\rx");
  expect_stop(result, read_file("screen.out"), 101, "writing MAX.DAT");
  EXPECT_EQ(read_file("OUT.DAT"), kDatabase);
}

TEST(RealFaults, InputThatIsADirectory) {
  WorkingDirectory directory;
  ASSERT_EQ(::mkdir("refs", 0755), 0);
  auto converter = run_in(directory, "/converter/quillon255", "refs\rout.dat\r");
  expect_stop(converter, read_file("screen.out"), 5, "opening refs");
  EXPECT_FALSE(exists("temp1.dat")) << "the stop comes before temp1.dat is created";
  EXPECT_FALSE(exists("OUT.DAT"));
  auto evaluator = run_in(directory, "/evaluator/yardlo", "refs\r");
  expect_stop(evaluator, read_file("screen.out"), 5, "opening refs");
  EXPECT_FALSE(exists("MAX.DAT"));
}

TEST(RealFaults, UnreadableInput) {
  if (::geteuid() == 0) GTEST_SKIP() << "as root, a file without read permission is still read";
  WorkingDirectory directory;
  write_file("refs.txt", kReferences);
  ASSERT_EQ(::chmod("refs.txt", 0), 0);
  auto result = run_in(directory, "/converter/quillon255", "refs.txt\rout.dat\r");
  expect_stop(result, read_file("screen.out"), 5, "opening refs.txt");
  EXPECT_FALSE(exists("temp1.dat"));
}

// Makes an existing file impossible to write for as long as it lives:
// without write permission, or, for root (whom permissions do not stop),
// immutable.
class Unwritable {
 public:
  explicit Unwritable(std::string name) : name_(std::move(name)) {
    if (::geteuid() != 0) {
      done_ = ::chmod(name_.c_str(), 0444) == 0;
    } else {
      done_ = change_immutable(true);
    }
  }
  ~Unwritable() {
    if (!done_) return;
    if (::geteuid() != 0) {
      ::chmod(name_.c_str(), 0644);
    } else {
      change_immutable(false);
    }
  }
  Unwritable(const Unwritable&) = delete;
  Unwritable& operator=(const Unwritable&) = delete;

  bool done() const { return done_; }

 private:
  bool change_immutable(bool set) {
    int fd = ::open(name_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool changed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = set ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    changed = changed && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return changed;
  }

  std::string name_;
  bool done_ = false;
};

TEST(RealFaults, ReadOnlyExistingOutput) {
  WorkingDirectory directory;
  write_file("refs.txt", kReferences);
  write_file("OUT.DAT", "older records\r\n");
  write_file("MAX.DAT", "older report\r\n");
  Unwritable database("OUT.DAT");
  Unwritable report("MAX.DAT");
  if (!database.done() || !report.done()) {
    GTEST_SKIP() << "this file system cannot make a file unwritable";
  }
  auto converter = run_in(directory, "/converter/quillon255", "refs.txt\rout.dat\r");
  expect_stop(converter, read_file("screen.out"), 5, "creating OUT.DAT");
  // temp1.dat was created before the database file, and stays, empty.
  EXPECT_TRUE(exists("temp1.dat"));
  EXPECT_EQ(read_file("temp1.dat"), "");
  EXPECT_EQ(read_file("OUT.DAT"), "older records\r\n");

  write_file("DB.DAT", kDatabase);
  auto evaluator = run_in(directory, "/evaluator/yardlo", "DB.DAT\r");
  expect_stop(evaluator, read_file("screen.out"), 5, "creating MAX.DAT");
  EXPECT_EQ(read_file("MAX.DAT"), "older report\r\n");
}

TEST(RealFaults, StandardOutputClosedOrABrokenPipe) {
  struct Case {
    bench::Output output;
    int code;  // bad file handle; disk write error
  } cases[] = {{bench::Output::kClosed, 6}, {bench::Output::kBrokenPipe, 101}};
  for (const Case& c : cases) {
    for (const char* program : {"/converter/quillon255", "/evaluator/yardlo"}) {
      SCOPED_TRACE(program);
      WorkingDirectory directory;
      write_file("refs.txt", kReferences);
      auto result = run_in(directory, program, "refs.txt\rout.dat\r1xx", c.output);
      // The console has failed, so the report goes to standard error.
      expect_stop(result, result.error_output, c.code, "console output");
      EXPECT_EQ(read_file("refs.txt"), kReferences);
      // The screen is written out at the first prompt, before any file is
      // opened.
      EXPECT_FALSE(exists("temp1.dat"));
      EXPECT_FALSE(exists("MAX.DAT"));
    }
  }
}

}  // namespace
}  // namespace quillon
