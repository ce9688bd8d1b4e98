// A disk that fills up while a run writes: a small file system made for the
// test (a tmpfs of 64 KiB, mounted in a mount namespace of its own where the
// system lets a test make one). The run stops with error 101 and says where;
// an earlier output stays as it was, and no temporary is left.
#include <gtest/gtest.h>

#include <string>

#include "bench/reference_generator.h"
#include "tests/command_line/command_line_runs.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

// Runs `script` in sh with the small file system on `small` in `directory`;
// nothing when no such file system can be made here (the script itself
// always ends well).
std::optional<ProcessResult> on_small_disk(const std::string& directory,
                                           const std::string& script) {
  ProcessCommand command;
  command.command = {
      "/usr/bin/unshare",
      "--user",
      "--map-root-user",
      "--mount",
      "/bin/sh",
      "-c",
      "mkdir small && mount -t tmpfs -o size=64k tmpfs small || exit 99\n" + script + "\nexit 0\n"};
  command.directory = directory;
  command.environment = {std::string("CONVERTER=") + QUILLON_CONVERTER,
                         std::string("EVALUATOR=") + QUILLON_EVALUATOR};
  ProcessResult result = run_process(command);
  if (result.end != ProcessEnd::exited(0)) return std::nullopt;
  return result;
}

// About 200 KiB of references, more than the small disk holds.
std::string many_references() {
  bench::ReferenceGenerator generator(3);
  std::string file, text;
  for (int i = 0; i < 1000; ++i) {
    generator.next_text(text);
    generator.append_paragraph(bench::ReferenceLayout::kHangingIndent, text, file);
  }
  return file;
}

TEST(SmallDisk, TheOutputFillsIt) {
  ScratchDirectory directory;
  directory.write("big.txt", many_references());
  auto run = on_small_disk(directory.path(),
                           "printf 'earlier\\r\\n' > small/out.dat\n"
                           "\"$CONVERTER\" big.txt small/out.dat; echo \"status $?\"\n"
                           "cat small/out.dat; ls -A small\n");
  if (!run) GTEST_SKIP() << "no small file system can be made here";
  EXPECT_EQ(run->output, "status 101\nearlier\r\nout.dat\n");
  EXPECT_EQ(run->errors, "quillon255: small/out.dat: no space left on the device\n");
}

TEST(SmallDisk, TheWorkFileFillsIt) {
  ScratchDirectory directory;
  directory.write("big.txt", many_references());
  auto run = on_small_disk(directory.path(),
                           "TMPDIR=small \"$CONVERTER\" big.txt out.dat; echo \"status $?\"\n"
                           "ls -A small; ls out.dat 2> /dev/null\n");
  if (!run) GTEST_SKIP() << "no small file system can be made here";
  EXPECT_EQ(run->output, "status 101\n");
  EXPECT_EQ(run->errors, "quillon255: work file in small: no space left on the device\n");
}

TEST(SmallDisk, TheReportFindsItFull) {
  ScratchDirectory directory;
  directory.write("records.dat", std::string(kRecords));
  auto run = on_small_disk(directory.path(),
                           "printf 'earlier\\r\\n' > small/max.txt\n"
                           "dd if=/dev/zero of=small/fill bs=4k 2> /dev/null\n"
                           "\"$EVALUATOR\" -r small/max.txt records.dat; echo \"status $?\"\n"
                           "\"$EVALUATOR\" records.dat > small/printed; echo \"status $?\"\n"
                           "cat small/max.txt; ls -A small\n");
  if (!run) GTEST_SKIP() << "no small file system can be made here";
  EXPECT_EQ(run->output, "status 101\nstatus 101\nearlier\r\nfill\nmax.txt\nprinted\n");
  EXPECT_EQ(run->errors,
            "yardlo: small/max.txt: no space left on the device\n"
            "yardlo: standard output: no space left on the device\n");
}

}  // namespace
}  // namespace quillon::command_line_test
