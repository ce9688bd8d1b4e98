// The runs side by side that the benchmark times: each command's own keys,
// directory and processor, and how each ended.
#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <vector>

#include "harness/process_runner.h"
#include "tests/support/scratch_directory.h"

namespace quillon {
namespace {

int first_usable_processor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(static_cast<std::size_t>(cpu), &set)) return cpu;
  }
  return -1;
}

TEST(RunSideBySide, EachRunHasItsKeysDirectoryAndProcessor) {
  ScratchDirectory one, two;
  one.write("here", "");
  const int processor = first_usable_processor();
  ASSERT_GE(processor, 0);
  ProcessCommand by_keys;
  // Exits with the status its keys name, in a directory that holds `here`.
  by_keys.command = {"/bin/sh", "-c", "read status; test -e here || exit 99; exit $status"};
  by_keys.keys = "3\n";
  by_keys.directory = one.path();
  ProcessCommand elsewhere = by_keys;
  elsewhere.keys = "4\n";
  elsewhere.directory = two.path();
  ProcessCommand pinned;
  pinned.command = {"/bin/sh", "-c",
                    "grep -qx \"Cpus_allowed_list:[[:space:]]*" + std::to_string(processor) +
                        "\" /proc/self/status"};
  pinned.processor = processor;
  ProcessCommand killed;
  killed.command = {"/bin/sh", "-c", "kill -TERM $$"};

  const std::vector<ProcessResult> results = run_side_by_side({by_keys, elsewhere, pinned, killed});
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].end, ProcessEnd::exited(3));
  EXPECT_EQ(results[1].end, ProcessEnd::exited(99));
  EXPECT_EQ(results[2].end, ProcessEnd::exited(0));
  EXPECT_EQ(results[3].end, ProcessEnd::killed(SIGTERM));
  for (const ProcessResult& result : results) EXPECT_GT(result.seconds, 0);
}

}  // namespace
}  // namespace quillon
