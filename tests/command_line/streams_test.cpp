// Inputs and outputs that are not regular files: a FIFO read to its end, a
// FIFO written into (not replaced), one without a reader; and a run ended by
// a signal, which takes its temporary with it and dies of that signal, as
// a script expects.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "tests/command_line/command_line_runs.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

using namespace std::chrono_literals;

// Opens the FIFO for writing once a reader has it (for at most ten
// seconds), writes `text` and closes it; with `hold`, only once that is set
// (or ten seconds later).
std::thread feed_fifo(const std::string& path, std::string text,
                      const std::atomic<bool>* hold = nullptr) {
  return std::thread([path, text = std::move(text), hold] {
    const int fd = open_fifo_for_writing(path);
    if (fd < 0) return;
    std::string_view rest = text;
    while (!rest.empty()) {
      ssize_t put = ::write(fd, rest.data(), rest.size());
      if (put <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(put));
    }
    for (int waits = 0; hold != nullptr && !hold->load() && waits < 1000; ++waits) {
      std::this_thread::sleep_for(10ms);
    }
    ::close(fd);
  });
}

TEST(Streams, AFifoIsReadToItsEnd) {
  ScratchDirectory directory;
  lay_out_files(directory.path());
  const std::string fifo = directory.path() + "/in.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer = feed_fifo(fifo, std::string(kHangingReferences));
  ProcessResult converted =
      run_program(QUILLON_CONVERTER, {"in.fifo", "out.dat"}, directory.path());
  writer.join();
  EXPECT_EQ(converted.end, ProcessEnd::exited(0)) << converted.errors;
  EXPECT_EQ(directory.read("out.dat"), std::string(kRecords));

  writer = feed_fifo(fifo, std::string(kRecords));
  ProcessResult evaluated = run_program(QUILLON_EVALUATOR, {"in.fifo"}, directory.path());
  writer.join();
  EXPECT_EQ(evaluated.end, ProcessEnd::exited(0)) << evaluated.errors;
  EXPECT_EQ(evaluated.output, report_for("in.fifo"));
}

TEST(Streams, AFifoOutputIsWrittenIntoNotReplaced) {
  for (const bool converter : {true, false}) {
    ScratchDirectory directory;
    lay_out_files(directory.path());
    const std::string fifo = directory.path() + "/out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string received;
    std::atomic<bool> ended{false};
    std::thread reading([&] {
      char bytes[4096];
      // Until the program has ended: before it opens the FIFO, as after
      // it closes it, there is no writer and nothing to read.
      for (;;) {
        const bool last = ended.load();
        ssize_t got = ::read(reader, bytes, sizeof bytes);
        if (got > 0) {
          received.append(bytes, static_cast<std::size_t>(got));
        } else if (last) {
          break;
        } else {
          std::this_thread::sleep_for(1ms);
        }
      }
    });
    ProcessResult run =
        converter
            ? run_program(QUILLON_CONVERTER, {"refs.txt", "out.fifo"}, directory.path())
            : run_program(QUILLON_EVALUATOR, {"-r", "out.fifo", "records.dat"}, directory.path());
    ended = true;
    reading.join();
    ::close(reader);
    EXPECT_EQ(run.end, ProcessEnd::exited(0)) << run.errors;
    EXPECT_EQ(received, converter ? std::string(kRecords) : report_for("records.dat"));
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }
}

TEST(Streams, AFifoWithoutAReaderIsRefusedAtOnce) {
  ScratchDirectory directory;
  lay_out_files(directory.path());
  ASSERT_EQ(::mkfifo((directory.path() + "/out.fifo").c_str(), 0600), 0);
  ProcessResult run = run_program(QUILLON_CONVERTER, {"refs.txt", "out.fifo"}, directory.path());
  EXPECT_EQ(run.end, ProcessEnd::exited(5));
  EXPECT_EQ(run.errors, "quillon255: out.fifo: no reader on the pipe, or no such device\n");
}

// The run waits on a FIFO that gives part of the references and stays open
// until the signal has come.
TEST(Streams, ASignalEndsTheRunAndTakesItsTemporary) {
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    for (const bool converter : {true, false}) {
      SCOPED_TRACE(std::string(converter ? "converter" : "evaluator") + ", signal " +
                   std::to_string(signal_number));
      ScratchDirectory directory;
      lay_out_files(directory.path());
      const std::string fifo = directory.path() + "/in.fifo";
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      const auto names = names_in(directory.path());
      std::atomic<bool> signalled{false};
      std::thread writer = feed_fifo(
          fifo, std::string(converter ? kHangingReferences : kRecords).substr(0, 40), &signalled);
      ProcessCommand command;
      command.command = {converter ? QUILLON_CONVERTER : QUILLON_EVALUATOR};
      if (converter) {
        command.command.insert(command.command.end(), {"in.fifo", "earlier.dat"});
      } else {
        command.command.insert(command.command.end(), {"-r", "earlier.dat", "in.fifo"});
      }
      command.directory = directory.path();
      command.signal = signal_number;
      command.signal_after = 300ms;
      ProcessResult run = run_process(command);
      signalled = true;
      writer.join();
      EXPECT_EQ(run.end, ProcessEnd::killed(signal_number)) << run.errors;
      EXPECT_EQ(run.errors, "");
      EXPECT_EQ(directory.read("earlier.dat"), "earlier\r\n");
      EXPECT_EQ(names_in(directory.path()), names);
    }
  }
}

}  // namespace
}  // namespace quillon::command_line_test
