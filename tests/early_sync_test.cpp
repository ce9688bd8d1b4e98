// The outputs that are synced before they replace their files are put on
// the disk while they are written: every megabyte handed to the disk to
// write, every 8 megabytes synced by a helper thread, the final sync on the
// caller's thread after the helper. The helper takes no signal, and what it
// meets is reported as the run's failure. These are the tests that start
// threads; scripts/test-all also runs them under ThreadSanitizer.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "converter/converter_dialogue.h"
#include "files/early_synced_file.h"
#include "files/posix_file_system.h"
#include "files/run_error.h"
#include "files/signals_held.h"
#include "screen/console.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/scratch_directory.h"
#include "text/replaced_output.h"

namespace quillon {
namespace {

constexpr unsigned long long kMegabyte = 1 << 20;
// Megabytes written, a millisecond apart, before a helper that has ended
// must have been seen to: far more than a busy machine needs.
constexpr int kPatience = 2000;

// A file that notes what it is asked and when, from which thread, and whose
// data syncs can be held back or made to fail.
class NotingFile : public RawFile {
 public:
  struct DataSync {
    unsigned long long written_then;  // bytes written when it began
    std::thread::id thread;
    bool ended = false;
  };
  struct Notes {
    std::mutex lock;
    std::condition_variable changed;
    unsigned long long written = 0;
    std::vector<std::pair<unsigned long long, unsigned long long>> started;
    std::vector<DataSync> data_syncs;
    // What came last, in order: "sync data", "sync", "close".
    std::vector<std::string> order;
    bool hold_data_syncs = false;
    int data_sync_error = 0;
    bool sync_after_data_syncs_ended = true;
  };

  explicit NotingFile(std::shared_ptr<Notes> notes) : notes_(std::move(notes)) {}

  long read(char*, std::size_t) override { return -EBADF; }
  bool can_read_back() override { return false; }
  long read_back(char*, std::size_t, unsigned long long) override { return -EBADF; }
  long write(const char*, std::size_t size) override {
    const std::lock_guard<std::mutex> held(notes_->lock);
    notes_->written += size;
    return static_cast<long>(size);
  }
  int start_writing_out(unsigned long long offset, unsigned long long length) override {
    const std::lock_guard<std::mutex> held(notes_->lock);
    notes_->started.emplace_back(offset, length);
    return 0;
  }
  int sync_data() override {
    std::unique_lock<std::mutex> held(notes_->lock);
    notes_->data_syncs.push_back({notes_->written, std::this_thread::get_id()});
    const std::size_t mine = notes_->data_syncs.size() - 1;
    notes_->changed.notify_all();
    notes_->changed.wait(held, [&] { return !notes_->hold_data_syncs; });
    notes_->data_syncs[mine].ended = true;
    notes_->order.push_back("sync data");
    notes_->changed.notify_all();
    return notes_->data_sync_error;
  }
  int sync() override {
    const std::lock_guard<std::mutex> held(notes_->lock);
    for (const DataSync& early : notes_->data_syncs) {
      if (!early.ended) notes_->sync_after_data_syncs_ended = false;
    }
    notes_->order.push_back("sync");
    return 0;
  }
  int rewind() override { return EBADF; }
  int identify(FileIdentity&) override { return EBADF; }
  int close() override {
    const std::lock_guard<std::mutex> held(notes_->lock);
    notes_->order.push_back("close");
    return 0;
  }

 private:
  std::shared_ptr<Notes> notes_;
};

// Writes `bytes` in blocks of 64 KiB, as the text writer does; the error
// of the first write that fails, else 0.
int write_blocks(RawFile& file, unsigned long long bytes) {
  static const std::string block(64 * 1024, 'x');
  for (unsigned long long done = 0; done < bytes; done += block.size()) {
    const long put = file.write(block.data(), block.size());
    if (put < 0) return static_cast<int>(-put);
  }
  return 0;
}

TEST(EarlySyncs, HandedOutEveryMegabyteSyncedEveryEightOnAHelperThreadThenFinally) {
  auto notes = std::make_shared<NotingFile::Notes>();
  {
    EarlySyncedFile file(std::make_unique<NotingFile>(notes));
    ASSERT_EQ(write_blocks(file, 30 * kMegabyte), 0);
    ASSERT_EQ(file.sync(), 0);
    ASSERT_EQ(file.close(), 0);
  }
  const std::lock_guard<std::mutex> held(notes->lock);
  // The whole file in the order written, a megabyte at a time.
  ASSERT_EQ(notes->started.size(), 30u);
  unsigned long long next = 0;
  for (const auto& [offset, length] : notes->started) {
    EXPECT_EQ(offset, next);
    EXPECT_EQ(length, kMegabyte);
    next = offset + length;
  }
  // Started at 8, 16 and 24 megabytes, or later when a helper was still at
  // it (each 8 megabytes on from the last), never on the caller's thread.
  ASSERT_GE(notes->data_syncs.size(), 1u);
  ASSERT_LE(notes->data_syncs.size(), 3u);
  for (std::size_t k = 0; k < notes->data_syncs.size(); ++k) {
    const NotingFile::DataSync& early = notes->data_syncs[k];
    EXPECT_GE(early.written_then, 8 * kMegabyte * (k + 1));
    EXPECT_NE(early.thread, std::this_thread::get_id());
    EXPECT_TRUE(early.ended);
  }
  EXPECT_TRUE(notes->sync_after_data_syncs_ended) << "the final sync waits for the helper";
  ASSERT_GE(notes->order.size(), 2u);
  EXPECT_EQ(notes->order[notes->order.size() - 2], "sync");
  EXPECT_EQ(notes->order.back(), "close");
}

TEST(EarlySyncs, AMarkIsPassedOverWhileTheHelperIsStillAtIt) {
  auto notes = std::make_shared<NotingFile::Notes>();
  notes->hold_data_syncs = true;
  EarlySyncedFile file(std::make_unique<NotingFile>(notes));
  ASSERT_EQ(write_blocks(file, 30 * kMegabyte), 0);
  {
    std::unique_lock<std::mutex> held(notes->lock);
    notes->changed.wait(held, [&] { return !notes->data_syncs.empty(); });
    EXPECT_EQ(notes->data_syncs.size(), 1u) << "the marks at 16 and 24 MB were passed over";
    notes->hold_data_syncs = false;
    notes->changed.notify_all();
    notes->changed.wait(held, [&] { return notes->data_syncs.front().ended; });
  }
  // A mark after the helper is done starts the next one: the first, unless
  // the helper had not quite ended there.
  for (int more = 0, started = 0; started == 0 && more < kPatience; ++more) {
    ASSERT_EQ(write_blocks(file, kMegabyte), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::lock_guard<std::mutex> held(notes->lock);
    started = notes->data_syncs.size() == 2;
  }
  ASSERT_EQ(file.sync(), 0);
  const std::lock_guard<std::mutex> held(notes->lock);
  ASSERT_EQ(notes->data_syncs.size(), 2u);
  EXPECT_GE(notes->data_syncs.back().written_then, 31 * kMegabyte);
}

TEST(EarlySyncs, AFailedEarlySyncIsReportedByTheNextMarkOrTheFinalSync) {
  for (bool another_mark : {true, false}) {
    SCOPED_TRACE(another_mark ? "reported at the next mark" : "reported by the final sync");
    auto notes = std::make_shared<NotingFile::Notes>();
    notes->data_sync_error = EIO;
    EarlySyncedFile file(std::make_unique<NotingFile>(notes));
    ASSERT_EQ(write_blocks(file, 8 * kMegabyte), 0);
    {
      std::unique_lock<std::mutex> held(notes->lock);
      notes->changed.wait(
          held, [&] { return !notes->data_syncs.empty() && notes->data_syncs.front().ended; });
    }
    if (another_mark) {
      // The first mark that finds the helper done reports it: the helper
      // may not quite have ended at the next one.
      int error = 0;
      for (int more = 0; error == 0 && more < kPatience; ++more) {
        error = write_blocks(file, kMegabyte);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_EQ(error, EIO);
    } else {
      EXPECT_EQ(file.sync(), EIO);
    }
  }
}

// Through a replaced output, the file system's failures of the early syncs
// are run-time stops at the output, whose earlier file stays and whose
// temporary goes.
TEST(EarlySyncs, FailuresOfAReplacedOutputStopTheRunAndKeepTheEarlierFile) {
  struct Case {
    FileOperation operation;
    std::uint64_t nth;
  } cases[] = {
      {FileOperation::kStartWritingOut, 1},
      {FileOperation::kStartWritingOut, 12},
      {FileOperation::kSyncData, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(operation_name(c.operation)) + " " + std::to_string(c.nth));
    MemoryFileSystem memory;
    memory.set_file("OUT.DAT", "older records\r\n");
    FaultInjectingFileSystem files(memory);
    files.fail_operation(c.operation, c.nth, EIO);
    std::string place;
    try {
      ReplacedOutput output;
      output.create(files, "OUT.DAT", ReplacedOutput::Links::kFollow);
      const std::string line(100, 'r');
      for (int i = 0; i < 20 * 10486; ++i) output.writer().write(line);
      output.commit();
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, 101);
      place = error.place;
    }
    ASSERT_NE(files.fault(), nullptr);
    // An early sync's failure shows at a later write or at the final one.
    if (c.operation == FileOperation::kSyncData) {
      EXPECT_TRUE(place == "writing OUT.DAT" || place == "closing OUT.DAT") << place;
    } else {
      EXPECT_EQ(place, "writing OUT.DAT");
    }
    EXPECT_EQ(memory.contents("OUT.DAT"), "older records\r\n");
    EXPECT_EQ(memory.file_names(), std::vector<std::string>{"OUT.DAT"});
  }
}

// A whole converter run whose database file passes 8 MB: its early syncs
// are reached through the fault-injecting file system, and a failed one
// stops the run with the report, the earlier database file kept.
TEST(EarlySyncs, AConverterRunReachesThemAndStopsOnTheirFailures) {
  std::string references;
  for (int i = 0; references.size() < 9 * kMegabyte; ++i) {
    references += "Velliner, A. 1990, Notes on river gravels and the streams of the valley floor " +
                  std::to_string(i) + ": Journal of Small Streams 4: 1-10.\r\n";
  }
  struct Case {
    const char* name;
    FileOperation operation;  // kOpen: no fault
    int status;
  } cases[] = {
      {"no fault", FileOperation::kOpen, 0},
      {"the disk cannot be asked to write", FileOperation::kStartWritingOut, 101},
      {"the early sync fails", FileOperation::kSyncData, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem memory;
    memory.set_file("refs.txt", references);
    memory.set_file("OUT.DAT", "older records\r\n");
    FaultInjectingFileSystem files(memory);
    if (c.operation != FileOperation::kOpen) files.fail_operation(c.operation, 1, EIO);
    MemoryScreen screen;
    ScriptedKeyboard keys("refs.txt\rout.dat\r1ab");
    Console console(screen, keys);
    EXPECT_EQ(run_converter_dialogue(console, files, 255), c.status);
    std::size_t early_syncs = 0, started = 0;
    for (const FileEvent& event : files.events()) {
      early_syncs += event.operation == FileOperation::kSyncData;
      started += event.operation == FileOperation::kStartWritingOut;
    }
    EXPECT_GE(started, 1u);
    EXPECT_GE(early_syncs, c.operation == FileOperation::kStartWritingOut ? 0u : 1u);
    if (c.status == 0) {
      EXPECT_GT(memory.contents("OUT.DAT").size(), 8 * kMegabyte);
      EXPECT_TRUE(memory.synced("OUT.DAT"));
      continue;
    }
    EXPECT_NE(screen.text().find("Runtime error 101 at "), std::string::npos) << screen.text();
    EXPECT_EQ(memory.contents("OUT.DAT"), "older records\r\n");
    for (const std::string& name : memory.file_names()) {
      EXPECT_EQ(name.find(".partial-"), std::string::npos) << name << " is left";
    }
  }
}

TEST(EarlySyncs, RealFilesComeOutWhole) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("OUT.DAT", "older records\r\n");
  PosixFileSystem posix;
  FaultInjectingFileSystem files(posix);
  std::string expected;
  {
    ReplacedOutput output;
    output.create(files, "OUT.DAT", ReplacedOutput::Links::kFollow);
    for (int i = 0; expected.size() < 10 * kMegabyte; ++i) {
      const std::string line = "\"record " + std::to_string(i) + "\"\r\n";
      output.writer().write(line);
      expected += line;
    }
    output.commit();
  }
  EXPECT_EQ(read_file("OUT.DAT"), expected);
  std::size_t early_syncs = 0;
  for (const FileEvent& event : files.events()) {
    early_syncs += event.operation == FileOperation::kSyncData;
  }
  EXPECT_GE(early_syncs, 1u);
}

// ---- Threads without signals

sigset_t mask_now() {
  sigset_t mask;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return mask;
}

bool same_masks(const sigset_t& a, const sigset_t& b) {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&a, signal_number) != sigismember(&b, signal_number)) return false;
  }
  return true;
}

// Work that cannot even be handed to a thread: its move throws.
struct ThrowingWork {
  ThrowingWork() = default;
  ThrowingWork(const ThrowingWork&) = default;
  ThrowingWork(ThrowingWork&&) { throw std::runtime_error("no room"); }
  void operator()() const {}
};

TEST(ThreadsWithoutSignals, TheThreadBlocksEverySignalAndTheCallersMaskStays) {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGUSR1);
  const SignalsHeld some(held);
  const sigset_t before = mask_now();
  sigset_t in_thread;
  sigemptyset(&in_thread);
  std::thread thread;
  ASSERT_TRUE(start_thread_without_signals(thread, [&] { in_thread = mask_now(); }));
  thread.join();
  EXPECT_TRUE(same_masks(mask_now(), before));
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR2, SIGWINCH}) {
    EXPECT_TRUE(sigismember(&in_thread, signal_number)) << signal_number;
  }

  // A start that fails leaves nothing started and the mask as it was.
  std::thread none;
  EXPECT_FALSE(start_thread_without_signals(none, ThrowingWork{}));
  EXPECT_FALSE(none.joinable());
  EXPECT_TRUE(same_masks(mask_now(), before));
}

TEST(ThreadsWithoutSignals, SignalsHeldAreGivenBackOnEveryWayOut) {
  const sigset_t before = mask_now();
  try {
    const SignalsHeld held(SignalsHeld::terminating());
    const sigset_t during = mask_now();
    EXPECT_TRUE(sigismember(&during, SIGTERM));
    EXPECT_TRUE(sigismember(&during, SIGINT));
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(same_masks(mask_now(), before));
}

}  // namespace
}  // namespace quillon
