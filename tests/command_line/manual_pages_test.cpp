// The manual pages as installed: each reads with man -l from any directory,
// the other edition's too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/command_line/command_line_runs.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

TEST(ManualPages, EachInstalledPageReadsWithManL) {
  if (::access("/usr/bin/man", X_OK) != 0) GTEST_SKIP() << "no man here";
  ScratchDirectory prefix;
  ProcessResult installed = run_program(
      "/usr/bin/env", {"cmake", "--install", QUILLON_BUILD_DIR, "--prefix", prefix.path()}, "/");
  ASSERT_EQ(installed.end, ProcessEnd::exited(0)) << installed.errors;
  // From a directory that holds no pages, where a .so request finds none.
  ScratchDirectory elsewhere;
  for (const char* page : {"quillon255", "quillon254", "yardlo"}) {
    SCOPED_TRACE(page);
    const std::string path = prefix.path() + "/share/man/man1/" + page + ".1";
    ProcessResult read = run_program("/usr/bin/man", {"-l", path}, elsewhere.path(), {},
                                     Output::kPipe, {"MANPAGER=cat", "PAGER=cat", "MANWIDTH=80"});
    EXPECT_EQ(read.end, ProcessEnd::exited(0)) << read.errors;
    EXPECT_NE(read.output.find(page), std::string::npos) << read.output;
    EXPECT_NE(read.output.find("SYNOPSIS"), std::string::npos) << read.output;
  }
}

}  // namespace
}  // namespace quillon::command_line_test
