// Progress goes to standard error only when that is a terminal, at most ten
// updates a second, and is erased when the run ends; --quiet silences it.
// (That it never reaches a standard error that is not a terminal, every
// case of the command-line table shows.) The run reads a FIFO fed slowly,
// so that it lasts long enough to show its progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/command_line/command_line_runs.h"
#include "tests/support/pty_session.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kChunks = 60;
constexpr int kRecordsPerChunk = 200;

// Writes `line` kChunks * kRecordsPerChunk times into the FIFO, over about
// a second and a half.
std::thread feed_slowly(const std::string& path, std::string_view line) {
  return std::thread([path, line = std::string(line)] {
    const int fd = open_fifo_for_writing(path);
    if (fd < 0) return;
    std::string chunk;
    for (int i = 0; i < kRecordsPerChunk; ++i) chunk += line;
    for (int i = 0; i < kChunks; ++i) {
      std::string_view rest = chunk;
      while (!rest.empty()) {
        ssize_t put = ::write(fd, rest.data(), rest.size());
        if (put <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(put));
      }
      std::this_thread::sleep_for(25ms);
    }
    ::close(fd);
  });
}

struct Watched {
  ProcessEnd end;
  double seconds = 0;
  std::string transcript;
  std::string screen;
};

const std::string kRecordLine(kRecords.substr(0, kRecords.find('\n') + 1));

Watched watch(const std::vector<std::string>& command, const std::string& directory,
              std::string_view line = kRecordLine) {
  std::thread feeder = feed_slowly(directory + "/in.fifo", line);
  const Clock::time_point start = Clock::now();
  PtySession session(command, directory);
  Watched watched;
  watched.end = session.wait_for_exit(20s);
  watched.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  feeder.join();
  watched.transcript = session.transcript();
  watched.screen = session.screen().screen();
  return watched;
}

TEST(Progress, OnATerminalAtMostTenTimesASecondThenErased) {
  ScratchDirectory directory;
  ASSERT_EQ(::mkfifo((directory.path() + "/in.fifo").c_str(), 0600), 0);
  Watched run = watch({QUILLON_EVALUATOR, "-r", "max.txt", "in.fifo"}, directory.path());
  EXPECT_EQ(run.end, ProcessEnd::exited(0)) << run.transcript;
  EXPECT_GE(run.seconds, 1.4);
  // Each update rewrites the line from its start.
  static const std::regex update("\ryardlo: measuring record (\\d+)\033\\[K");
  std::vector<long> numbers;
  for (std::sregex_iterator it(run.transcript.begin(), run.transcript.end(), update), end;
       it != end; ++it) {
    numbers.push_back(std::stol((*it)[1].str()));
  }
  EXPECT_GE(numbers.size(), 5u) << run.transcript;
  EXPECT_LE(static_cast<double>(numbers.size()), run.seconds * 10 + 1) << run.transcript;
  for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_LT(numbers[i - 1], numbers[i]);
  if (!numbers.empty()) {
    EXPECT_LE(numbers.back(), kChunks * kRecordsPerChunk);
  }
  // Nothing else was written, and the line was erased at the end.
  EXPECT_EQ(std::regex_replace(run.transcript, update, ""), "\r\033[K");
  EXPECT_EQ(run.screen, std::string(24, '\n'));
  EXPECT_NE(directory.read("max.txt")->find("(Ref # 1)"), std::string::npos);
}

TEST(Progress, TheConverterShowsTheReferencesAsTheyAreRead) {
  ScratchDirectory directory;
  ASSERT_EQ(::mkfifo((directory.path() + "/in.fifo").c_str(), 0600), 0);
  Watched run = watch({QUILLON_CONVERTER, "in.fifo", "out.dat"}, directory.path(),
                      "Velliner, A. 1990, Notes on river gravels: Journal 4.\r\n");
  EXPECT_EQ(run.end, ProcessEnd::exited(0)) << run.transcript;
  static const std::regex update(
      "\rquillon255: (reading reference|writing record) (\\d+)"
      "( of 12000)?\033\\[K");
  std::vector<long> read;
  std::size_t updates = 0;
  for (std::sregex_iterator it(run.transcript.begin(), run.transcript.end(), update), end;
       it != end; ++it, ++updates) {
    if ((*it)[1].str() == "reading reference") read.push_back(std::stol((*it)[2].str()));
  }
  EXPECT_GE(read.size(), 5u) << run.transcript;
  EXPECT_LE(static_cast<double>(updates), run.seconds * 10 + 1) << run.transcript;
  for (std::size_t i = 1; i < read.size(); ++i) EXPECT_LT(read[i - 1], read[i]);
  EXPECT_EQ(std::regex_replace(run.transcript, update, ""), "\r\033[K");
  EXPECT_EQ(run.screen, std::string(24, '\n'));
  auto database = directory.read("out.dat");
  ASSERT_TRUE(database.has_value());
  EXPECT_EQ(std::count(database->begin(), database->end(), '\n'), kChunks * kRecordsPerChunk);
}

TEST(Progress, QuietShowsNothing) {
  ScratchDirectory directory;
  ASSERT_EQ(::mkfifo((directory.path() + "/in.fifo").c_str(), 0600), 0);
  Watched run = watch({QUILLON_EVALUATOR, "--quiet", "-r", "max.txt", "in.fifo"}, directory.path());
  EXPECT_EQ(run.end, ProcessEnd::exited(0));
  EXPECT_EQ(run.transcript, "");
}

}  // namespace
}  // namespace quillon::command_line_test
