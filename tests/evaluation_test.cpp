// The evaluation loops as a display other than the programs' own sees
// them: each count told with the count before it, so that the counts told
// chain from 0 to the number of records, across blocks, at the end of the
// text, and line by line.
#include "evaluator/evaluation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "text/instruction_set.h"
#include "text/text_blocks.h"

namespace quillon {
namespace {

struct Told {
  std::int64_t before;
  std::int64_t count;
  bool at_end;
};

class RecordingDisplay final : public EvaluationDisplay {
 public:
  void counted(std::int64_t before, std::int64_t count) override {
    told.push_back({before, count, false});
  }
  void counted_at_end(std::int64_t before, std::int64_t count) override {
    told.push_back({before, count, true});
  }
  void read_failed(std::int64_t, std::int64_t) override { ADD_FAILURE() << "no read fails"; }

  std::vector<Told> told;
};

// `records` records of 39 bytes with their line ends, the last without
// one: a block of the file never ends with a whole line.
std::string database(int records) {
  std::string text;
  for (int i = 0; i < records; ++i) {
    if (i > 0) text += "\r\n";
    text += "\"Orsk, K.\",\"1990\",\"Notes\",\" \",\"J. 4.\"";
  }
  return text;
}

TEST(EvaluationLoop, BlockCountsChainAcrossBlocksToTheEndOfText) {
  constexpr int kRecords = 4000;  // about 156 kB: three blocks
  const std::string text = database(kRecords);
  ASSERT_GT(text.size(), 2 * kFileBlockSize);
  MemoryFileSystem files;
  files.set_file("DB.TXT", text);
  BlockEvaluation run(fastest_instruction_set());
  run.blocks.open(files, "DB.TXT");
  RecordingDisplay display;
  measure_blocks(run, display);

  ASSERT_GE(display.told.size(), 4u);  // three blocks and the end
  std::int64_t last = 0;
  for (std::size_t i = 0; i < display.told.size(); ++i) {
    const Told& told = display.told[i];
    EXPECT_EQ(told.before, last) << i;
    EXPECT_GE(told.count, told.before) << i;
    EXPECT_EQ(told.at_end, i + 1 == display.told.size()) << i;
    last = told.count;
  }
  EXPECT_GT(display.told[0].count, 0);
  // The last line has no line end: only the end of the text closes it.
  EXPECT_EQ(display.told.back().before, kRecords - 1);
  EXPECT_EQ(display.told.back().count, kRecords);
  EXPECT_EQ(run.file.tally().count, kRecords);
}

TEST(EvaluationLoop, LineCountsGoOneRecordAtATimePastEmptyLines) {
  MemoryFileSystem files;
  // Bytes and characters differ in the AUTHOR of the second record.
  files.set_file("DB.TXT",
                 "\"Orsk, K.\",\"1990\",\"Notes\",\" \",\"J. 4.\"\r\n"
                 "\r\n"
                 "\"\xC3\x98rsted, H.\",\"1820\",\"On magnets\",\" \",\"J. 1.\"\r\n"
                 "\r\n"
                 "\r\n"
                 "\"Tamm\",\"1985\",\"Salt\",\" \",\"J.\"");
  LineEvaluation run;
  run.lines.open(files, "DB.TXT", fastest_instruction_set());
  RecordingDisplay display;
  measure_lines(run, display);

  ASSERT_EQ(display.told.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(display.told[i].before, static_cast<std::int64_t>(i));
    EXPECT_EQ(display.told[i].count, static_cast<std::int64_t>(i) + 1);
    EXPECT_FALSE(display.told[i].at_end);
  }
  EXPECT_EQ(run.bytes.count, 3);
  EXPECT_EQ(run.characters.count, 3);
  EXPECT_EQ(run.bytes.maxima[kAuthor], 11);  // "Ørsted, H." in bytes
  EXPECT_EQ(run.characters.maxima[kAuthor], 10);
  EXPECT_EQ(run.characters.holders[kAuthor], 2);
  EXPECT_EQ(run.characters.maxima[kTitle1], 10);
}

}  // namespace
}  // namespace quillon
