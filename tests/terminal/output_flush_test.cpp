// Screen output is buffered: the terminal is brought up to date when a key
// is awaited and at the exit, never once per update, and then only with the
// cells that changed. Standard output is a packet socket here, so that every
// write() the program makes is counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/process_runner.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/terminal_emulator.h"

namespace quillon::terminal_test {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// Full buffers, one write at each key (the screen shows its echo or what
// came before it), one at the end of the run and one for the terminal's
// reset at the exit.
int most_writes(const ProcessResult& run, std::size_t keys) {
  return static_cast<int>(run.output.size() / kBufferSize + keys) + 2;
}

TEST(OutputBuffering, ManyProgressNumbersTakeAFewWrites) {
  ProcessResult run =
      run_piped({QUILLON_PROBE, "flood", "20000"}, "", "x", Output::kPacketPerWrite);
  EXPECT_EQ(run.end, ProcessEnd::exited(0));
  // 20,000 updates of the same four cells send those cells once.
  EXPECT_LT(run.output.size(), 1024u);
  EXPECT_LE(run.writes, most_writes(run, 1));
  TerminalEmulator screen(80, 25);
  screen.feed(run.output);
  EXPECT_EQ(screen.row(10), std::string(14, ' ') + "READING REFERENCE NUMBER 20000");
}

TEST(OutputBuffering, ConverterRunOfThousandsOfReferencesTakesAFewWrites) {
  ScratchDirectory directory;
  std::string references;
  constexpr int kReferences = 5000;
  for (int n = 1; n <= kReferences; ++n) {
    references += "Author" + std::to_string(n) + ", A. 1990, Title: Journal.\r\n";
  }
  directory.write("refs.txt", references);
  const std::string keys = "refs.txt\nout.dat\n1xx";
  ProcessResult run =
      run_piped({QUILLON_CONVERTER}, directory.path(), keys, Output::kPacketPerWrite);
  EXPECT_EQ(run.end, ProcessEnd::exited(0)) << run.errors;
  EXPECT_LE(run.writes, most_writes(run, keys.size()));
  // Two phases of 5,000 progress numbers each: what goes out is about two
  // screens' worth, not a sequence per number.
  EXPECT_LT(run.output.size(), 4096u);
  auto database = directory.read("OUT.DAT");
  ASSERT_TRUE(database.has_value());
  EXPECT_EQ(std::count(database->begin(), database->end(), '\n'), kReferences);
}

}  // namespace
}  // namespace quillon::terminal_test
