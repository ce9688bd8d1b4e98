// Failed file operations, injected one at a time into whole program runs,
// and real failures of the machine's files and of standard output: every
// one ends the program at once with the run-time error report, the matching
// exit status and nothing touched behind it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "converter/converter_dialogue.h"
#include "evaluator/evaluator_dialogue.h"
#include "screen/console.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/process_runner.h"
#include "tests/support/scratch_directory.h"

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
    case FileOperation::kStartWritingOut:
    case FileOperation::kSyncData:
      return {EIO, 101, "writing"};  // syncs early, while the output is written
    case FileOperation::kSync:
      return {EIO, 101, "closing"};
    case FileOperation::kRewind:
    case FileOperation::kIdentify:
      return {EIO, 5, "opening"};  // temp1.dat opened for its second pass
    case FileOperation::kClose:
      return {EIO, 101, "closing"};
    case FileOperation::kErase:
      return {EACCES, 5, "erasing"};
    case FileOperation::kRename:
      return {EACCES, 5, "closing"};  // putting the output in place ends its closing
    case FileOperation::kSyncDirectory:
      return {EIO, 101, "syncing the directory of"};  // the output is in place
    case FileOperation::kLookUp:
      return {EACCES, 5, "creating"};
    case FileOperation::kResolve:
      return {ELOOP, 3, "creating"};  // path not found
    case FileOperation::kMayFollow:
      return {EACCES, 5, "creating"};  // a link the system refuses to follow
    case FileOperation::kLock:
      return {ENOLCK, 5, "locking"};
  }
  return {EIO, 0, ""};
}

bool is_temporary(const std::string& name) { return name.find(".partial-") != std::string::npos; }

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
  ScriptedKeyboard keys_typed(keys);
  Console console(screen, keys_typed);
  int status = run(console, files);
  return {status, screen_text(screen)};
}

int run_converter_255(Console& console, FileSystem& files) {
  return run_converter_dialogue(console, files, 255);
}

// What a run meets: the input, an earlier output of the same name, a report
// and a work file left by earlier runs.
struct Scene {
  std::string input_name;
  std::string input;
  std::string output_name;  // the file the run replaces
  std::string keys;
  void set_up(MemoryFileSystem& memory) const {
    memory.set_file(input_name, input);
    memory.set_file("MAX.DAT", "an older report");
    if (output_name != "MAX.DAT") memory.set_file(output_name, "older records\r\n");
    memory.set_file("temp1.dat", "left by a killed run");
  }
  const std::string& earlier_output() const {
    static const std::string report = "an older report", records = "older records\r\n";
    return output_name == "MAX.DAT" ? report : records;
  }
};

// The place the report names for a failure of event `k` (from 1) of the
// run without a fault: a temporary's failures are the output's, removing a
// file to create it anew is part of creating it, and looking up temp1.dat
// once it is written is part of opening it for the second pass.
std::string expected_place(const FaultInjectingFileSystem& clean, std::uint64_t k,
                           const Scene& scene) {
  const std::vector<FileEvent>& events = clean.events();
  const FileEvent& event = events[k - 1];
  const char* verb = fault_for(event.operation).verb;
  if (event.operation == FileOperation::kErase && k < events.size() &&
      events[k].operation == FileOperation::kCreate && events[k].name == event.name) {
    verb = "creating";
  }
  if (event.operation == FileOperation::kLookUp && k >= 2 &&
      events[k - 2].operation == FileOperation::kIdentify) {
    verb = "opening";
  }
  const std::string name = is_temporary(event.name) ? scene.output_name : event.name;
  return std::string(verb) + " " + name;
}

// Sweeps k over every operation of a whole run: the k-th fails, the run
// stops there with the report and touches no file after it but to remove
// its temporary. The input is as it was, the earlier output stays exactly
// as it was unless the new one had been put in place whole, no temporary is
// left, and every other file the run had created stays on the disk.
template <typename Run>
void sweep(const Scene& scene, std::size_t transfer_limit, Run run) {
  MemoryFileSystem clean_memory;
  scene.set_up(clean_memory);
  FaultInjectingFileSystem clean(clean_memory);
  clean.limit_transfers(transfer_limit);
  ASSERT_EQ(run_with(clean, scene.keys, run).status, 0) << "the run without a fault";
  const std::uint64_t total = clean.operations();
  ASSERT_GT(total, 5u);
  const std::string new_output = clean_memory.contents(scene.output_name);
  ASSERT_NE(new_output, scene.earlier_output());
  if (transfer_limit != 0) {
    // Every read and write cut short: the same files as a run with whole
    // transfers.
    MemoryFileSystem whole_memory;
    scene.set_up(whole_memory);
    FaultInjectingFileSystem whole(whole_memory);
    ASSERT_EQ(run_with(whole, scene.keys, run).status, 0);
    EXPECT_EQ(new_output, whole_memory.contents(scene.output_name));
  }

  for (std::uint64_t k = 1; k <= total; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(total));
    MemoryFileSystem memory;
    scene.set_up(memory);
    FaultInjectingFileSystem files(memory);
    files.limit_transfers(transfer_limit);
    const FileOperation operation = clean.events()[k - 1].operation;
    Fault fault = fault_for(operation);
    // A file that was read is closed after the reading: a read error.
    if (operation == FileOperation::kClose && !is_temporary(clean.events()[k - 1].name)) {
      fault.code = 100;
    }
    files.fail_operation(k, fault.error);

    auto started = std::chrono::steady_clock::now();
    Outcome outcome = run_with(files, scene.keys, run);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    ASSERT_NE(files.fault(), nullptr);
    EXPECT_EQ(files.fault()->operation, operation);
    EXPECT_EQ(memory.contents(scene.input_name), scene.input);
    for (const std::string& name : memory.file_names()) {
      EXPECT_FALSE(is_temporary(name)) << name << " is left";
    }
    if (scene.output_name != "MAX.DAT") {
      EXPECT_EQ(memory.contents("MAX.DAT"), "an older report");
    }
    if (operation == FileOperation::kResolve && outcome.status == 0) {
      // The name check could not follow the names and compared them as
      // typed; the run went on and did its whole work.
      EXPECT_EQ(memory.contents(scene.output_name), new_output);
      continue;
    }
    EXPECT_EQ(outcome.status, fault.code) << operation_name(operation);
    char code[32];
    std::snprintf(code, sizeof code, "Runtime error %03d at ", fault.code);
    std::string expected = code + expected_place(clean, k, scene) + ".";
    EXPECT_NE(outcome.screen.find(expected), std::string::npos)
        << "expected \"" << expected << "\" on\n"
        << outcome.screen;
    // Nothing is closed, flushed or erased but the temporary.
    for (std::uint64_t i = k; i < files.events().size(); ++i) {
      const FileEvent& event = files.events()[i];
      EXPECT_TRUE(event.operation == FileOperation::kErase && is_temporary(event.name))
          << operation_name(event.operation) << " " << event.name << " after the stop";
    }
    // The new output is either in place whole or not at all.
    bool replaced = false;
    for (std::uint64_t i = 0; i + 1 < k; ++i) {
      const FileEvent& event = files.events()[i];
      replaced = replaced || (event.operation == FileOperation::kRename && !event.failed);
    }
    EXPECT_EQ(memory.contents(scene.output_name), replaced ? new_output : scene.earlier_output());
    // A stop after the new output is in place says so, and a failed sync
    // of its directory what that may cost.
    const std::string in_place = scene.output_name + " is complete and in place";
    EXPECT_EQ(outcome.screen.find(in_place) != std::string::npos, replaced) << outcome.screen;
    EXPECT_EQ(
        outcome.screen.find(in_place + " but may not survive a power cut") != std::string::npos,
        operation == FileOperation::kSyncDirectory)
        << outcome.screen;
    // The work file, once made, stays after a stop.
    bool work_file_made = false;
    for (std::uint64_t i = 0; i + 1 < k; ++i) {
      const FileEvent& event = files.events()[i];
      work_file_made = work_file_made ||
                       (event.operation == FileOperation::kCreate && event.name == "temp1.dat");
    }
    if (work_file_made) {
      EXPECT_TRUE(memory.exists("temp1.dat")) << "temp1.dat stays after the stop";
    }
  }
}

TEST(FaultInjection, EveryOperationOfAConverterRun) {
  const Scene scene{"refs.txt", kReferences, "OUT.DAT", "refs.txt\rout.dat\r1xx"};
  // Whole blocks, then transfers of 7 bytes, so that faults land in the
  // middle of each file too.
  for (std::size_t limit : {std::size_t{0}, std::size_t{7}}) {
    SCOPED_TRACE("transfer limit " + std::to_string(limit));
    sweep(scene, limit, run_converter_255);
  }
}

TEST(FaultInjection, EveryOperationOfAnEvaluatorRun) {
  const Scene scene{"OUT.DAT", kDatabase, "MAX.DAT", "OUT.DAT\rx"};
  for (std::size_t limit : {std::size_t{0}, std::size_t{5}}) {
    SCOPED_TRACE("transfer limit " + std::to_string(limit));
    sweep(scene, limit, run_evaluator_dialogue);
  }
}

TEST(FaultInjection, CountsEveryKindOfOperation) {
  MemoryFileSystem memory;
  memory.set_file("refs.txt", kReferences);
  memory.set_file("temp1.dat", "left by a killed run");
  memory.set_file("OUT.DAT", "older records\r\n");
  FaultInjectingFileSystem files(memory);
  ASSERT_EQ(run_with(files, "refs.txt\rout.dat\r1xx", run_converter_255).status, 0);
  // The order that the run's failure handling relies on: the names followed,
  // the lock, the reference file, temp1.dat made anew before the database
  // file's temporary, temp1.dat read back through the file written once its
  // name is found to lead there still, the database file's temporary synced
  // and put in place before the final screen, the erase last.
  std::vector<std::string> seen;
  for (const FileEvent& event : files.events()) {
    if (event.operation != FileOperation::kRead && event.operation != FileOperation::kWrite) {
      std::string name = is_temporary(event.name) ? ".OUT.DAT.partial-*" : event.name;
      seen.push_back(std::string(operation_name(event.operation)) + " " + name);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"resolve OUT.DAT",
                                            "resolve refs.txt",
                                            "lock temp1.dat",
                                            "open refs.txt",
                                            "look up temp1.dat",
                                            "erase temp1.dat",
                                            "create temp1.dat",
                                            "may follow OUT.DAT",
                                            "resolve OUT.DAT",
                                            "look up OUT.DAT",
                                            "create .OUT.DAT.partial-*",
                                            "identify temp1.dat",
                                            "look up temp1.dat",
                                            "rewind temp1.dat",
                                            "sync .OUT.DAT.partial-*",
                                            "close .OUT.DAT.partial-*",
                                            "rename OUT.DAT",
                                            "sync directory OUT.DAT",
                                            "close refs.txt",
                                            "close temp1.dat",
                                            "erase temp1.dat"}));
}

// Real files, real binaries, run as a script runs them.

std::string binary(const char* relative) { return std::string(QUILLON_BINARY_DIR) + relative; }

bool exists(const std::string& name) { return ::access(name.c_str(), F_OK) == 0; }

// Runs the program in the current directory, its screen output into
// screen.out there unless `output` says otherwise.
ProcessResult run_in(const ScratchDirectory& directory, const std::string& program,
                     const std::string& keys, Output output = Output::kFile) {
  ProcessCommand command;
  command.command = {binary(program.c_str())};
  command.directory = directory.path();
  command.keys = keys;
  command.output = output;
  command.output_file = directory.path() + "/screen.out";
  command.timeout = std::chrono::seconds(20);
  return run_process(command);
}

// The exit status is the number in the report, which names the place.
void expect_stop(const ProcessResult& result, std::string text, int code,
                 const std::string& place) {
  // A report that wrapped past column 80 has a line end inside it.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 2);
  EXPECT_FALSE(result.timed_out);
  ASSERT_EQ(result.end, ProcessEnd::exited(code));
  char report[48];
  std::snprintf(report, sizeof report, "Runtime error %03d at ", code);
  EXPECT_NE(text.find(report + place + "."), std::string::npos) << text;
}

// The text a terminal was sent, its escape sequences dropped, so that a
// report wrapped past column 80 reads as one.
std::string without_escapes(const std::string& sent) {
  std::string text;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] != '\x1b') {
      text += sent[i];
    } else if (i + 1 < sent.size() && sent[i + 1] == '[') {
      i += 2;
      while (i < sent.size() && !std::isalpha(static_cast<unsigned char>(sent[i]))) ++i;
    } else {
      ++i;  // Esc 7, Esc 8
    }
  }
  return text;
}

// The database file on a full disk, whatever the screen output goes to.
// Output names are put in capitals, so /dev/full is reached by a link.
TEST(RealFaults, DatabaseFileOnAFullDisk) {
  struct Case {
    const char* name;
    Output screen;
    const char* link;
    const char* keys;
  } cases[] = {
      {"screen into a file", Output::kFile, "FULL", "refs.txt\rfull\r1xx"},
      {"screen into a pipe, names ended by LF", Output::kPipe, "OUT.DAT", "refs.txt\nout.dat\n1xx"},
      {"on a terminal", Output::kTerminal, "FULL", "refs.txt\rfull\r1xx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory(ScratchDirectory::Current::kEntered);
    write_file("refs.txt", kReferences);
    ASSERT_EQ(::symlink("/dev/full", c.link), 0);
    auto result = run_in(directory, "/converter/quillon255", c.keys, c.screen);
    const std::string screen = c.screen == Output::kFile ? read_file("screen.out") : result.output;
    expect_stop(result, without_escapes(screen), 101, std::string("writing ") + c.link);
    EXPECT_EQ(read_file("refs.txt"), kReferences);
    // The work file was written whole and, with the run stopped, not erased.
    EXPECT_TRUE(exists("temp1.dat")) << "nothing is erased after a stop";
    std::string work = read_file("temp1.dat");
    EXPECT_EQ(std::count(work.begin(), work.end(), '\n'), 2) << "three references";
    if (c.screen == Output::kTerminal) {
      EXPECT_TRUE(result.terminal_was_raw);
      EXPECT_TRUE(result.terminal_restored);
    }
  }
}

TEST(RealFaults, ReportLinkIsReplacedAsANameNeverFollowed) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("OUT.DAT", kDatabase);
  write_file("victim", "someone else's file\r\n");
  for (const char* target : {"/dev/full", "victim"}) {
    SCOPED_TRACE(target);
    ::unlink("MAX.DAT");
    ASSERT_EQ(::symlink(target, "MAX.DAT"), 0);
    auto result = run_in(directory, "/evaluator/yardlo", "OUT.DAT\rx");
    ASSERT_EQ(result.end, ProcessEnd::exited(0));
    struct stat info;
    ASSERT_EQ(::lstat("MAX.DAT", &info), 0);
    // (Read only once it is a regular file: /dev/full reads without end.)
    ASSERT_TRUE(S_ISREG(info.st_mode)) << "the link itself was replaced";
    EXPECT_NE(read_file("MAX.DAT").find("FOR DATABASE FILE OUT.DAT:"), std::string::npos);
  }
  EXPECT_EQ(read_file("victim"), "someone else's file\r\n");
  struct stat full;
  ASSERT_EQ(::stat("/dev/full", &full), 0);
  EXPECT_TRUE(S_ISCHR(full.st_mode));
  EXPECT_EQ(read_file("OUT.DAT"), kDatabase);
}

// Every write past the limit fails as on a full disk (the programs turn
// the signal for it off); the children inherit the limit.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    struct rlimit limit = previous_;
    limit.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    if (set_) ::setrlimit(RLIMIT_FSIZE, &previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool set() const { return set_; }

 private:
  struct rlimit previous_ {};
  bool set_ = false;
};

std::vector<std::string> temporaries_here() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name.find(".partial-") != std::string::npos) names.push_back(name);
  }
  return names;
}

TEST(RealFaults, OutputsOnAFullDiskLeaveTheEarlierOnes) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  // The work file fits under the limit, the database file does not.
  std::string references;
  for (int i = 0; i < 2000; ++i)
    references += "Orsk, K. 1987, Water: Notes " + std::to_string(i) + ".\r\n";
  write_file("refs.txt", references);
  write_file("OUT.DAT", "older records\r\n");
  write_file("MAX.DAT", "older report\r\n");
  write_file("DB.DAT", kDatabase);
  // On a terminal, which no file-size limit reaches.
  ProcessResult converter, evaluator;
  {
    FileSizeLimit limit(80 * 1024);
    if (!limit.set()) GTEST_SKIP() << "no file-size limit can be set here";
    converter =
        run_in(directory, "/converter/quillon255", "refs.txt\rout.dat\r1xx", Output::kTerminal);
    FileSizeLimit tighter(100);
    evaluator = run_in(directory, "/evaluator/yardlo", "DB.DAT\rx", Output::kTerminal);
  }
  expect_stop(converter, without_escapes(converter.output), 101, "writing OUT.DAT");
  EXPECT_EQ(read_file("OUT.DAT"), "older records\r\n");
  EXPECT_GT(read_file("temp1.dat").size(), 50000u) << "the work file stays after a stop";
  expect_stop(evaluator, without_escapes(evaluator.output), 101, "writing MAX.DAT");
  EXPECT_EQ(read_file("MAX.DAT"), "older report\r\n");
  EXPECT_EQ(temporaries_here(), std::vector<std::string>{});
}

TEST(RealFaults, InputThatIsADirectory) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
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
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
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
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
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

// Standard output that cannot be written: the console has failed, so the
// report goes to standard error. The screen is written out at the first
// prompt, before any file is opened.
TEST(RealFaults, ConsoleOutputThatCannotBeWritten) {
  struct Case {
    const char* name;
    Output output;
    int code;  // bad file handle; disk write error
  } cases[] = {
      {"closed", Output::kClosed, 6},
      {"broken pipe", Output::kBrokenPipe, 101},
      {"/dev/full", Output::kFull, 101},
      {"a file over the file-size limit", Output::kFile, 101},
  };
  for (const Case& c : cases) {
    for (const char* program : {"/converter/quillon255", "/evaluator/yardlo"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + program);
      ScratchDirectory directory(ScratchDirectory::Current::kEntered);
      write_file("refs.txt", kReferences);
      ProcessResult result;
      {
        // Only the file output is limited: a few bytes, less than the first screen.
        std::optional<FileSizeLimit> limit;
        if (c.output == Output::kFile) {
          limit.emplace(16);
          if (!limit->set()) GTEST_SKIP() << "no file-size limit can be set here";
        }
        result = run_in(directory, program, "refs.txt\rout.dat\r1xx", c.output);
      }
      expect_stop(result, result.errors, c.code, "console output");
      char report[48];
      std::snprintf(report, sizeof report, "Runtime error %03d at ", c.code);
      EXPECT_TRUE(result.errors.starts_with(report)) << result.errors;
      EXPECT_EQ(read_file("refs.txt"), kReferences);
      EXPECT_FALSE(exists("temp1.dat"));
      EXPECT_FALSE(exists("OUT.DAT"));
      EXPECT_FALSE(exists("MAX.DAT"));
    }
  }
}

}  // namespace
}  // namespace quillon
