// The conversion loop as a display and an output step other than the
// programs' own see it: every step told once, in order, each record's
// number told before its reference is read, and what the output step says
// of each reference kept by that number.
#include "converter/conversion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/run_error.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"
#include "text/instruction_set.h"

namespace quillon {
namespace {

using Events = std::vector<std::string>;

class RecordingDisplay final : public ConversionDisplay {
 public:
  explicit RecordingDisplay(Events& events) : events_(events) {}

  void reading(std::int64_t number) override { add("reading", number); }
  void references_read(std::int64_t count) override { add("read", count); }
  void work_file_reopened() override { events_.push_back("reopened"); }
  void rewriting(std::int64_t number, std::int64_t count) override {
    add("rewriting", number, count);
  }

 private:
  void add(const char* what, std::int64_t a, std::int64_t b = -1) {
    std::string event = std::string(what) + " " + std::to_string(a);
    if (b >= 0) event += " of " + std::to_string(b);
    events_.push_back(event);
  }

  Events& events_;
};

// Keeps each reference as the work file gave it back, without the blanks
// at its end, and says `facts` of the reference of that number (from 1).
class RecordingOutput final : public RecordOutput {
 public:
  RecordingOutput(Events& events, std::vector<RecordFacts> facts)
      : events_(events), facts_(std::move(facts)) {}

  RecordFacts write(std::string_view reference) override {
    events_.push_back("record " +
                      std::string(reference.substr(0, reference.find_last_not_of(' ') + 1)));
    const std::size_t index = written_++;
    return index < facts_.size() ? facts_[index] : RecordFacts{};
  }

 private:
  Events& events_;
  std::vector<RecordFacts> facts_;
  std::size_t written_ = 0;
};

struct LoopRun {
  Events events;
  Conversion conversion{fastest_instruction_set()};
};

void convert(FileSystem& files, LoopRun& run, std::vector<RecordFacts> facts = {}) {
  run.conversion.layout = Layout::kHangingIndent;
  run.conversion.references.open(files, "refs.txt", run.conversion.instructions);
  run.conversion.work.create(files, "temp1.dat");
  RecordingDisplay display(run.events);
  RecordingOutput output(run.events, std::move(facts));
  convert_references(run.conversion, output, display);
}

TEST(ConversionLoop, TellsEveryStepInOrder) {
  MemoryFileSystem files;
  files.set_file("refs.txt",
                 "Orsk, K., 1990, River gravels.\r\n"
                 "   Journal 4.\r\n"
                 "Tamm, L., 1985, Salt.\r\n"
                 "Vey, P., 2001, Dunes and\r\n"
                 "   their winds.\r\n");
  LoopRun run;
  convert(files, run);
  const Events expected = {
      "reading 1",
      "reading 2",
      "reading 3",
      "read 3",
      "reopened",
      "rewriting 1 of 3",
      "record Orsk, K., 1990, River gravels. Journal 4.",
      "rewriting 2 of 3",
      "record Tamm, L., 1985, Salt.",
      "rewriting 3 of 3",
      "record Vey, P., 2001, Dunes and their winds.",
  };
  EXPECT_EQ(run.events, expected);
  EXPECT_EQ(run.conversion.count, 3);
}

TEST(ConversionLoop, WithoutReferencesReopensAndWritesNothing) {
  MemoryFileSystem files;
  files.set_file("refs.txt", "\r\n\r\n");
  LoopRun run;
  convert(files, run);
  const Events expected = {"read 0", "reopened"};
  EXPECT_EQ(run.events, expected);
  EXPECT_EQ(run.conversion.count, 0);
}

TEST(ConversionLoop, KeepsWhatTheOutputStepSaysByReferenceNumber) {
  MemoryFileSystem files;
  LoopRun run;
  RecordFacts no_year;
  no_year.no_year = true;
  RecordFacts cut_without_year = no_year;
  cut_without_year.cut = true;
  files.set_file("refs.txt", "A, 1990, x.\r\nB, 1991, y.\r\nC, 1992, z.\r\nD, 1993, w.\r\n");
  convert(files, run, {RecordFacts{}, no_year, RecordFacts{}, cut_without_year});
  const RunNotices& notices = run.conversion.notices;
  EXPECT_EQ(notices.no_year.count, 2);
  EXPECT_EQ(notices.no_year.first, 2);
  EXPECT_EQ(notices.cut.count, 1);
  EXPECT_EQ(notices.cut.first, 4);
  EXPECT_EQ(notices.over_limit.count, 0);
}

// A read of the work file that fails comes after the number of the record
// it is for has been told.
TEST(ConversionLoop, ARecordsNumberIsToldBeforeItsReferenceIsRead) {
  MemoryFileSystem memory;
  memory.set_file("refs.txt", "A, 1990, x.\r\nB, 1991, y.\r\n");
  // Which read is the work file's first: counted on a run without a fault.
  std::uint64_t first_work_read = 0;
  {
    FaultInjectingFileSystem counting(memory);
    LoopRun run;
    convert(counting, run);
    std::uint64_t reads = 0;
    for (const FileEvent& event : counting.events()) {
      if (event.operation != FileOperation::kRead) continue;
      ++reads;
      if (event.name == "temp1.dat" && first_work_read == 0) first_work_read = reads;
    }
  }
  ASSERT_GT(first_work_read, 0u);
  FaultInjectingFileSystem files(memory);
  files.fail_operation(FileOperation::kRead, first_work_read, EIO);
  LoopRun run;
  EXPECT_THROW(convert(files, run), RunError);
  ASSERT_FALSE(run.events.empty());
  EXPECT_EQ(run.events.back(), "rewriting 1 of 2");
}

// The work file is read back through the file written: a file put by its
// name in the meantime stops the run before any record is asked for.
TEST(ConversionLoop, AWorkFileReplacedByNameStopsBeforeTheRecords) {
  MemoryFileSystem files;
  LoopRun run;
  files.set_file("refs.txt", "A, 1990, x.\r\n");
  run.conversion.references.open(files, "refs.txt", run.conversion.instructions);
  run.conversion.work.create(files, "temp1.dat");
  class Swapping final : public ConversionDisplay {
   public:
    explicit Swapping(MemoryFileSystem& files) : files_(files) {}
    void reading(std::int64_t) override {}
    void references_read(std::int64_t) override {
      ASSERT_EQ(files_.erase("temp1.dat"), 0);
      files_.set_file("temp1.dat", "A, 1990, x. \r\n");
    }
    void work_file_reopened() override { ADD_FAILURE() << "reopened a swapped work file"; }
    void rewriting(std::int64_t, std::int64_t) override { ADD_FAILURE() << "went on"; }

   private:
    MemoryFileSystem& files_;
  } display(files);
  RecordingOutput output(run.events, {});
  try {
    convert_references(run.conversion, output, display);
    ADD_FAILURE() << "no stop";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, 5);
    EXPECT_EQ(error.name, "temp1.dat");
  }
  EXPECT_TRUE(run.events.empty());
}

}  // namespace
}  // namespace quillon
