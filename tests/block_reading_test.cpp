// The database file counted a block at a time: each block gives the lines
// whole in it, a line across the blocks' edges is joined from its pieces,
// and however the text is cut into blocks, the count is that of one record
// at a time.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/block_records.h"
#include "evaluator/record_scanner.h"
#include "files/run_error.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"
#include "text/instruction_set.h"
#include "text/text_blocks.h"
#include "text/text_reader.h"

namespace quillon {
namespace {

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

std::vector<InstructionSet> available_sets() {
  std::vector<InstructionSet> sets;
  for (InstructionSet set : kInstructionSets) {
    if (instruction_set_available(set)) sets.push_back(set);
  }
  return sets;
}

// The lines of `text` from `from` to `to`, measured one by one as the
// record reader takes them: empty lines passed over, each line whole.
void take_one_by_one(std::string_view text, std::size_t from, std::size_t to, RecordTally& tally) {
  std::size_t start = from;
  while (start < to) {
    std::size_t end = start;
    while (end < to && !is_line_end(text[end])) ++end;
    if (end > start) {
      FieldLengths lengths{};
      measure_fields(text.substr(start, end - start), lengths);
      tally.take(lengths);
    }
    start = end + 1;
  }
}

void expect_same_tally(const RecordTally& got, const RecordTally& want, const std::string& what) {
  EXPECT_EQ(got.count, want.count) << what;
  EXPECT_EQ(got.maxima, want.maxima) << what;
  EXPECT_EQ(got.holders, want.holders) << what;
}

// measure_block on `block`, in memory that the searches may read behind,
// against its lines between the first and the last line end one by one.
void expect_block_like_one_by_one(const std::string& block, const std::string& what) {
  std::size_t first = 0;
  while (first < block.size() && !is_line_end(block[first])) ++first;
  if (first == block.size()) return;
  std::size_t last = block.size();
  while (!is_line_end(block[last - 1])) --last;
  const std::string memory = block + std::string(kBlockPadding, '"');
  for (InstructionSet set : available_sets()) {
    RecordTally got;
    got.count = 3;  // counted on from the blocks before
    got.maxima = {5, 0, 5, 0, 5};
    got.holders = {1, 0, 2, 0, 3};
    RecordTally want = got;
    const std::size_t tail =
        measure_block(std::string_view(memory.data(), block.size()), first, set, got);
    take_one_by_one(block, first, last, want);
    EXPECT_EQ(tail, last) << what;
    expect_same_tally(got, want, what + ", set " + std::to_string(static_cast<int>(set)));
  }
}

const std::string kRecord = "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"Journal 4: 1-10.\"";

TEST(MeasureBlock, WholeLinesBetweenTheFirstAndTheLastLineEnd) {
  const std::string long_line = "\"" + std::string(1400, 'L') + "\",\"x\"";
  const std::vector<std::string> blocks = {
      "\r",
      "\n" + kRecord,
      kRecord + "\r",
      "ab\",\"cd\r\n" + kRecord + "\r\n" + kRecord + "\r\n\",\"x",
      "tail of a line\r" + kRecord + "\n\n\r\n" + kRecord + "\r\r" + kRecord,
      // A record right behind the first line end, and one cut by the end.
      "\n" + kRecord + "\r\n" + kRecord.substr(0, 20),
      // A CR at the end whose LF is in the next block.
      kRecord + "\r\n" + kRecord + "\r",
      // A line longer than a record, whole in the block.
      "x\n" + long_line + "\r\n" + kRecord + "\r\n",
      "x\n" + long_line + long_line + long_line + "\n" + kRecord + "\n" + kRecord,
  };
  for (const std::string& block : blocks) expect_block_like_one_by_one(block, block);
}

// Text of records, bits of records and separator characters, every line
// end kind among them.
std::string random_text(std::mt19937& random, std::size_t size) {
  const std::string alphabet = "\"\"\",,\r\n a";
  std::string text;
  while (text.size() < size) {
    if (random() % 3 == 0) {
      text += alphabet[random() % alphabet.size()];
    } else {
      text += kRecord.substr(0, random() % (kRecord.size() + 1));
      text += random() % 2 ? "\r\n" : "\n";
    }
  }
  return text;
}

TEST(MeasureBlock, RandomBlocks) {
  std::mt19937 random(64);
  for (int round = 0; round < 2000; ++round) {
    expect_block_like_one_by_one(random_text(random, random() % 3000),
                                 "round " + std::to_string(round));
  }
}

// The whole text counted by a FileTally from blocks of `block_size`, each
// in its own memory with the padding behind it, against the whole text one
// record at a time, also after each block.
void expect_file_like_one_by_one(const std::string& text, std::size_t block_size,
                                 const std::string& what) {
  RecordTally want;
  take_one_by_one(text, 0, text.size(), want);
  // The lines that hold anything in text[0, end), for every end.
  std::vector<std::int64_t> begun(text.size() + 1, 0);
  for (std::size_t end = 1; end <= text.size(); ++end) {
    const bool starts = !is_line_end(text[end - 1]) && (end == 1 || is_line_end(text[end - 2]));
    begun[end] = begun[end - 1] + (starts ? 1 : 0);
  }
  for (InstructionSet set : available_sets()) {
    FileTally file(set);
    for (std::size_t at = 0; at < text.size(); at += block_size) {
      const std::string block = text.substr(at, block_size);
      const std::string memory = block + std::string(kBlockPadding, '"');
      file.take_block(std::string_view(memory.data(), block.size()));
      // A line still open here is a record begun, not yet counted.
      const std::size_t end = at + block.size();
      const bool open = !is_line_end(text[end - 1]);
      ASSERT_EQ(file.records_begun(), begun[end]) << what << " at " << end;
      ASSERT_EQ(file.tally().count, begun[end] - (open ? 1 : 0)) << what << " at " << end;
    }
    file.end_of_text();
    expect_same_tally(file.tally(), want,
                      what + ", blocks of " + std::to_string(block_size) + ", set " +
                          std::to_string(static_cast<int>(set)));
  }
}

TEST(FileTally, EveryCutOfTheTextCountsAsOneRecordAtATime) {
  std::mt19937 random(19);
  std::vector<std::string> texts = {
      "",
      kRecord,
      kRecord + "\r\n",
      "\r\n\r\n\n" + kRecord + "\r\n\r\n",
      // A line longer than a record, crossing blocks, and one right behind it.
      "\"" + std::string(3000, 'L') + "\",\"" + std::string(400, 'x') + "\"\r\n" + kRecord,
      // A CR LF cut between its two characters.
      kRecord + "\r" + "\n" + kRecord + "\r",
  };
  std::string records;
  for (int i = 0; i < 300; ++i) {
    records += "\"" + std::string(static_cast<std::size_t>(i % 97), 'a') + "\",\"" +
               std::to_string(i) + (i % 3 ? "\"\r\n" : "\"\n");
  }
  texts.push_back(records);
  for (int round = 0; round < 20; ++round) texts.push_back(random_text(random, 5000));
  for (std::size_t t = 0; t < texts.size(); ++t) {
    for (std::size_t block_size : {1u, 2u, 7u, 64u, 66u, 700u, 1276u, 4096u, 65536u}) {
      expect_file_like_one_by_one(texts[t], block_size, "text " + std::to_string(t));
    }
  }
}

// The block read is counted only once the read is back: a read that fails
// in the middle of a line is that line's record.
TEST(FileTally, TheRecordBegunIsTheOneALineStillOpenMakes) {
  FileTally file(fastest_instruction_set());
  const std::string memory = kRecord + "\r\n\"half" + std::string(kBlockPadding, ' ');
  file.take_block(std::string_view(memory.data(), kRecord.size() + 2));
  EXPECT_EQ(file.tally().count, 1);
  EXPECT_EQ(file.records_begun(), 1);
  file.take_block(std::string_view(memory.data() + kRecord.size() + 2, 5));
  EXPECT_EQ(file.tally().count, 1);
  EXPECT_EQ(file.records_begun(), 2);
  file.end_of_text();
  EXPECT_EQ(file.tally().count, 2);
  EXPECT_EQ(file.records_begun(), 2);
}

std::size_t reads_of(const FaultInjectingFileSystem& files) {
  std::size_t reads = 0;
  for (const FileEvent& event : files.events()) {
    if (event.operation == FileOperation::kRead) ++reads;
  }
  return reads;
}

TEST(TextBlocks, NothingIsReadBehindTheBlockWithACtrlZ) {
  std::string text(5 * kFileBlockSize, 'a');
  text[kFileBlockSize + 10] = kCtrlZ;
  MemoryFileSystem memory;
  memory.set_file("db", text);
  FaultInjectingFileSystem files(memory);
  TextBlocks blocks;
  blocks.open(files, "db");
  const auto buffer = make_block_buffer();
  std::vector<std::size_t> sizes;
  for (std::string_view block; !(block = blocks.read(buffer.get())).empty();) {
    sizes.push_back(block.size());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{kFileBlockSize, 10}));
  EXPECT_EQ(reads_of(files), 2u);
  blocks.close();
}

TEST(TextBlocks, AFailedReadIsARunErrorAndNothingIsReadAfterIt) {
  const std::string text(8 * kFileBlockSize, 'a');
  for (int failing = 1; failing <= 5; ++failing) {
    MemoryFileSystem memory;
    memory.set_file("db", text);
    FaultInjectingFileSystem files(memory);
    // The open is the first operation, the reads follow.
    files.fail_operation(static_cast<std::uint64_t>(failing) + 1, EIO);
    TextBlocks blocks;
    blocks.open(files, "db");
    const auto buffer = make_block_buffer();
    int read = 0;
    try {
      while (!blocks.read(buffer.get()).empty()) ++read;
      ADD_FAILURE() << "the failed read went unreported";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, 100);
      EXPECT_EQ(error.place, "reading db");
    }
    EXPECT_TRUE(blocks.read(buffer.get()).empty());
    EXPECT_EQ(read, failing - 1);
    EXPECT_EQ(files.operations_after_fault(), 0u);
  }
}

}  // namespace
}  // namespace quillon
