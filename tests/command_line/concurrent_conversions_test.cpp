// Runs from the command line share nothing but the directory: twenty of
// them at once in one directory all end well, each output exactly its own,
// and no work file or temporary is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/reference_generator.h"
#include "tests/command_line/command_line_runs.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

using Clock = std::chrono::steady_clock;

// The most runs going on at one moment.
int runs_at_once(const std::vector<std::pair<Clock::time_point, Clock::time_point>>& spans) {
  int most = 0;
  for (const auto& span : spans) {
    int at_once = 0;
    for (const auto& other : spans) {
      if (other.first <= span.first && span.first < other.second) ++at_once;
    }
    most = std::max(most, at_once);
  }
  return most;
}

TEST(ConcurrentConversions, TwentyAtOnceInOneDirectory) {
  constexpr int kRuns = 20;
  ScratchDirectory directory;
  // A list of its own for each run, so that a mix-up would show.
  for (int run = 0; run < kRuns; ++run) {
    bench::ReferenceGenerator generator(static_cast<std::uint64_t>(100 + run));
    std::string file, text;
    for (int i = 0; i < 5000; ++i) {
      generator.next_text(text);
      generator.append_paragraph(bench::ReferenceLayout::kFlushLeft, text, file);
    }
    directory.write("in" + std::to_string(run) + ".txt", file);
  }
  // What each gives when it runs alone.
  std::vector<std::string> expected(kRuns), warnings(kRuns);
  for (int run = 0; run < kRuns; ++run) {
    const std::string input = "in" + std::to_string(run) + ".txt";
    ProcessResult alone =
        run_program(QUILLON_CONVERTER, {"-l", "flush", input, "-"}, directory.path());
    ASSERT_EQ(alone.end, ProcessEnd::exited(0)) << alone.errors;
    expected[static_cast<std::size_t>(run)] = alone.output;
    warnings[static_cast<std::size_t>(run)] = alone.errors;
  }
  int most_at_once = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<ProcessResult> results(kRuns);
    std::vector<std::pair<Clock::time_point, Clock::time_point>> spans(kRuns);
    std::vector<std::thread> threads;
    for (int run = 0; run < kRuns; ++run) {
      threads.emplace_back([&, run] {
        const std::string number = std::to_string(run);
        const auto index = static_cast<std::size_t>(run);
        spans[index].first = Clock::now();
        results[index] = run_program(
            QUILLON_CONVERTER, {"--layout=flush", "in" + number + ".txt", "out" + number + ".dat"},
            directory.path());
        spans[index].second = Clock::now();
      });
    }
    for (std::thread& thread : threads) thread.join();
    most_at_once = std::max(most_at_once, runs_at_once(spans));
    std::set<std::string> names;
    for (int run = 0; run < kRuns; ++run) {
      const std::string number = std::to_string(run);
      const ProcessResult& result = results[static_cast<std::size_t>(run)];
      EXPECT_EQ(result.end, ProcessEnd::exited(0)) << number << ": " << result.errors;
      // The warnings of the records, nothing else.
      EXPECT_EQ(result.errors, warnings[static_cast<std::size_t>(run)]);
      EXPECT_EQ(directory.read("out" + number + ".dat"), expected[static_cast<std::size_t>(run)])
          << number;
      names.insert("in" + number + ".txt");
      names.insert("out" + number + ".dat");
    }
    EXPECT_EQ(names_in(directory.path()), names);
  }
  // How many overlapped is up to the machine; that some did is not.
  std::printf("at most %d of %d runs at once\n", most_at_once, kRuns);
  EXPECT_GE(most_at_once, 2);
}

}  // namespace
}  // namespace quillon::command_line_test
