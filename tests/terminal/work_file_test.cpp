// The real converter, on a terminal, while it waits after its reading
// phase: another process that may write in the directory renames temp1.dat
// away and puts a link, another file or a FIFO by its name. The converter
// reads back only the file it wrote: it stops with run-time error 5 before
// any record is written, the earlier database file stays, and a FIFO never
// holds it up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/run_fixtures.h"
#include "tests/support/scratch_directory.h"

namespace quillon::terminal_test {
namespace {

constexpr char kEarlier[] = "older records\r\n";
constexpr char kForeign[] = "\"Foreign, F.\",\"1990\",\"Planted\",\" \",\" \"\r\n";

enum class Swap { kLink, kFile, kFifo };

void put_in_place_of_the_work_file(const ScratchDirectory& directory, Swap swap) {
  const std::string work = directory.path() + "/temp1.dat";
  ASSERT_EQ(std::rename(work.c_str(), (directory.path() + "/moved.dat").c_str()), 0);
  switch (swap) {
    case Swap::kLink:
      directory.link("temp1.dat", "foreign.txt");
      break;
    case Swap::kFile:
      directory.write("temp1.dat", kForeign);
      break;
    case Swap::kFifo:
      ASSERT_EQ(::mkfifo(work.c_str(), 0666), 0);
      break;
  }
}

class WorkFileSwapped : public ::testing::TestWithParam<Swap> {};

TEST_P(WorkFileSwapped, BetweenThePassesIsRuntimeError5AndTheEarlierOutputStays) {
  ScratchDirectory directory;
  directory.write("refs.txt", kHangingIndentReferences);
  directory.write("OUT.DAT", kEarlier);
  directory.write("foreign.txt", kForeign);
  PtySession session({QUILLON_CONVERTER}, directory.path());
  ASSERT_TRUE(session.wait_for_text("Input file?"));
  session.type("refs.txt\rout.dat\r1");
  ASSERT_TRUE(session.wait_for_text("Press any key to continue"));
  put_in_place_of_the_work_file(directory, GetParam());
  session.type("x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(5)) << session.transcript();
  EXPECT_NE(session.transcript().find("Runtime error 005 at opening temp1.dat."), std::string::npos)
      << session.transcript();
  EXPECT_EQ(session.transcript().find("REWRITING"), std::string::npos) << "no record written";
  EXPECT_EQ(directory.read("OUT.DAT"), kEarlier);
  EXPECT_EQ(directory.read("foreign.txt"), kForeign);
  // The work file as the run wrote it, under the name it was moved to.
  const auto moved = directory.read("moved.dat");
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(count_line_ends(*moved), kHangingIndentReferenceCount - 1);
  for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos)
        << entry.path() << " is left";
  }
}

INSTANTIATE_TEST_SUITE_P(LinkFileOrFifo, WorkFileSwapped,
                         ::testing::Values(Swap::kLink, Swap::kFile, Swap::kFifo),
                         [](const auto& test_case) {
                           switch (test_case.param) {
                             case Swap::kLink:
                               return std::string("Link");
                             case Swap::kFile:
                               return std::string("File");
                             case Swap::kFifo:
                               return std::string("Fifo");
                           }
                           return std::string();
                         });

}  // namespace
}  // namespace quillon::terminal_test
