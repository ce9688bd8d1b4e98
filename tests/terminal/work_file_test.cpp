// The real converter, on a terminal, while it waits after its reading
// phase: another process that may write in the directory renames temp1.dat
// away and puts a link, another file or a FIFO by its name. The converter
// reads back only the file it wrote: it stops with run-time error 5 before
// any record is written, the earlier database file stays, and a FIFO never
// holds it up. A change made in place is found by the second pass.
#include <fcntl.h>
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

// Changes made in place, through the file itself, which the name check
// cannot see: the second pass reads back only what the first wrote, the
// same size and the same bytes, else run-time error 5 before the database
// file is put in place.
struct InPlaceChange {
  const char* name;
  void (*change)(int fd, off_t size);
};

const InPlaceChange kInPlaceChanges[] = {
    {"Emptied", [](int fd, off_t) { ASSERT_EQ(::ftruncate(fd, 0), 0); }},
    {"CutInHalf", [](int fd, off_t size) { ASSERT_EQ(::ftruncate(fd, size / 2), 0); }},
    {"CutByOneByte", [](int fd, off_t size) { ASSERT_EQ(::ftruncate(fd, size - 1), 0); }},
    {"ZeroBytesOfTheSameSize",
     [](int fd, off_t size) {
       const std::string zeros(static_cast<std::size_t>(size), '\0');
       ASSERT_EQ(::pwrite(fd, zeros.data(), zeros.size(), 0), size);
     }},
    {"AForeignFirstRecord",
     [](int fd, off_t) {
       ASSERT_EQ(::pwrite(fd, kForeign, sizeof kForeign - 1, 0),
                 static_cast<ssize_t>(sizeof kForeign - 1));
     }},
    {"OneLetterChanged",
     [](int fd, off_t size) {
       char letter = 0;
       ASSERT_EQ(::pread(fd, &letter, 1, size / 2), 1);
       letter = letter == 'q' ? 'r' : 'q';
       ASSERT_EQ(::pwrite(fd, &letter, 1, size / 2), 1);
     }},
    // Behind all that the first pass will have written.
    {"ARecordAddedBehind",
     [](int fd, off_t size) {
       ASSERT_EQ(::pwrite(fd, kForeign, sizeof kForeign - 1, size + 256 * 1024),
                 static_cast<ssize_t>(sizeof kForeign - 1));
     }},
};

class WorkFileChangedInPlace : public ::testing::TestWithParam<InPlaceChange> {};

// References enough for several of the work file's blocks: all but the
// last are written by the time the first pass ends.
std::string many_references() {
  std::string all;
  while (all.size() < 300 * 1024) all += kHangingIndentReferences;
  return all;
}

TEST_P(WorkFileChangedInPlace, BetweenThePassesIsRuntimeError5AndTheEarlierOutputStays) {
  ScratchDirectory directory;
  directory.write("refs.txt", many_references());
  directory.write("OUT.DAT", kEarlier);
  PtySession session({QUILLON_CONVERTER}, directory.path());
  ASSERT_TRUE(session.wait_for_text("Input file?"));
  session.type("refs.txt\rout.dat\r1");
  ASSERT_TRUE(session.wait_for_text("Press any key to continue"));
  {
    const std::string work = directory.path() + "/temp1.dat";
    const int fd = ::open(work.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    ASSERT_GT(info.st_size, 64 * 1024);
    GetParam().change(fd, info.st_size);
    ::close(fd);
  }
  session.type("x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(5)) << session.transcript();
  // The report goes on in the next row.
  EXPECT_NE(session.transcript().find("Runtime error 005 at reading temp1."), std::string::npos)
      << session.transcript();
  EXPECT_EQ(directory.read("OUT.DAT"), kEarlier);
  for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos)
        << entry.path() << " is left";
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, WorkFileChangedInPlace, ::testing::ValuesIn(kInPlaceChanges),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(WorkFileUnchanged, IsReadBackAndTheRunEndsAsBefore) {
  // Opened and written over with its own bytes: no change, no stop.
  ScratchDirectory directory;
  directory.write("refs.txt", many_references());
  PtySession session({QUILLON_CONVERTER}, directory.path());
  ASSERT_TRUE(session.wait_for_text("Input file?"));
  session.type("refs.txt\rout.dat\r1");
  ASSERT_TRUE(session.wait_for_text("Press any key to continue"));
  const auto work = directory.read("temp1.dat");
  ASSERT_TRUE(work.has_value());
  const int fd = ::open((directory.path() + "/temp1.dat").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, work->data(), work->size(), 0), static_cast<ssize_t>(work->size()));
  ::close(fd);
  session.type("x");
  ASSERT_TRUE(session.wait_for_text("Press any key to exit to DOS"));
  session.type("x");
  EXPECT_EQ(session.wait_for_exit(), ProcessEnd::exited(0)) << session.transcript();
  EXPECT_TRUE(directory.exists("OUT.DAT"));
  EXPECT_FALSE(directory.exists("temp1.dat"));
}

}  // namespace
}  // namespace quillon::terminal_test
