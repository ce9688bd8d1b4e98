// The database file measured a block at a time, by turns on several
// threads: each block on its own gives the lines whole in it, and the blocks
// come in the file's order with every failure where it was met.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "console/helper_thread.h"
#include "console/memory_file_system.h"
#include "console/run_error.h"
#include "console/text_blocks.h"
#include "console/text_reader.h"
#include "evaluator/block_measuring.h"
#include "evaluator/block_records.h"
#include "evaluator/record_scanner.h"
#include "tests/support/fault_injecting_file_system.h"

namespace quillon {
namespace {

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// The block's lines between its first and last line end, measured one by
// one as the record reader takes them.
BlockRecords expected_records(std::string_view block) {
  BlockRecords records;
  std::size_t first = 0;
  while (first < block.size() && !is_line_end(block[first])) ++first;
  if (first == block.size()) return records;
  records.has_line_end = true;
  records.head_length = first;
  std::size_t last = block.size();
  while (!is_line_end(block[last - 1])) --last;
  records.tail_start = last;
  std::size_t start = first + 1;
  while (start < last) {
    std::size_t end = start;
    while (!is_line_end(block[end])) ++end;
    if (end > start) {
      FieldLengths lengths{};
      measure_fields(block.substr(start, std::min(end - start, kRecordLength)), lengths);
      records.tally.take(lengths);
    }
    start = end + 1;
  }
  return records;
}

void expect_measured_like_one_by_one(const std::string& block, const std::string& what) {
  // The searches may load behind the block.
  const std::string memory = block + std::string(kLineEndSearchPadding, '"');
  for (LineEndSearch search :
       {LineEndSearch::kPortable, LineEndSearch::k16Bytes, LineEndSearch::k32Bytes}) {
    if (!line_end_search_available(search)) continue;
    const BlockRecords got = measure_block(std::string_view(memory.data(), block.size()), search);
    const BlockRecords want = expected_records(block);
    ASSERT_EQ(got.has_line_end, want.has_line_end) << what;
    if (!want.has_line_end) continue;
    EXPECT_EQ(got.head_length, want.head_length) << what;
    EXPECT_EQ(got.tail_start, want.tail_start) << what;
    EXPECT_EQ(got.tally.count, want.tally.count) << what;
    EXPECT_EQ(got.tally.maxima, want.tally.maxima) << what;
    EXPECT_EQ(got.tally.holders, want.tally.holders) << what;
  }
}

TEST(BlockRecords, HeadWholeLinesAndTail) {
  const std::string record = "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"Journal 4: 1-10.\"";
  const std::string long_line = "\"" + std::string(1400, 'L') + "\",\"x\"";
  const std::vector<std::string> blocks = {
      "",
      "no line end at all",
      "\r",
      "\n" + record,
      record + "\r",
      "ab\",\"cd\r\n" + record + "\r\n" + record + "\r\n\",\"x",
      "tail of a line\r" + record + "\n\n\r\n" + record + "\r\r" + record,
      // A record right behind the first line end, and one cut by the end.
      "\n" + record + "\r\n" + record.substr(0, 20),
      // A CR at the end whose LF is in the next block.
      record + "\r\n" + record + "\r",
      // A line longer than a record, whole in the block.
      "x\n" + long_line + "\r\n" + record + "\r\n",
      "x\n" + long_line + long_line + long_line + "\n" + record + "\n" + record,
  };
  for (const std::string& block : blocks) expect_measured_like_one_by_one(block, block);
}

TEST(BlockRecords, RandomBlocks) {
  std::mt19937 random(64);
  const std::string alphabet = "\"\"\",,\r\n a";
  const std::string record = "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"Journal 4: 1-10.\"";
  for (int round = 0; round < 2000; ++round) {
    std::string block;
    const std::size_t size = random() % 3000;
    while (block.size() < size) {
      if (random() % 3 == 0) {
        block += alphabet[random() % alphabet.size()];
      } else {
        block += record.substr(0, random() % (record.size() + 1));
        block += random() % 2 ? "\r\n" : "\n";
      }
    }
    expect_measured_like_one_by_one(block, "round " + std::to_string(round));
  }
}

std::size_t reads_of(const FaultInjectingFileSystem& files) {
  std::size_t reads = 0;
  for (const FileEvent& event : files.events()) {
    if (event.operation == FileOperation::kRead) ++reads;
  }
  return reads;
}

TEST(BlockMeasuring, EachBlockInTheFilesOrderWithItsPieces) {
  std::string text;
  for (int i = 0; text.size() < 3000; ++i) {
    text += "\"" + std::string(static_cast<std::size_t>(i % 97), 'a') + "\",\"" +
            std::to_string(i) + (i % 3 ? "\"\r\n" : "\"\n");
  }
  for (std::size_t transfer : {std::size_t{1}, std::size_t{64}, std::size_t{700}}) {
    MemoryFileSystem memory;
    memory.set_file("db", text);
    FaultInjectingFileSystem files(memory);
    files.limit_transfers(transfer);
    TextBlocks blocks;
    blocks.open(files, "db");
    std::size_t at = 0;
    {
      BlockMeasuring measuring(blocks, fastest_line_end_search());
      while (const MeasuredBlock* block = measuring.next()) {
        ASSERT_LT(at, text.size());
        const std::string piece = text.substr(at, transfer);
        const BlockRecords want = expected_records(piece);
        EXPECT_EQ(block->records.has_line_end, want.has_line_end) << at;
        EXPECT_EQ(block->records.tally.count, want.tally.count) << at;
        EXPECT_EQ(block->records.tally.maxima, want.tally.maxima) << at;
        const std::string head = want.has_line_end ? piece.substr(0, want.head_length) : piece;
        const std::string tail = want.has_line_end ? piece.substr(want.tail_start) : "";
        EXPECT_EQ(block->head_text(), head.substr(0, kRecordLength)) << at;
        EXPECT_EQ(block->tail_text(), tail.substr(0, kRecordLength)) << at;
        at += piece.size();
      }
    }
    EXPECT_EQ(at, text.size()) << transfer;
    // Every read that brought bytes, and the one that found the end.
    EXPECT_EQ(reads_of(files), (text.size() + transfer - 1) / transfer + 1) << transfer;
    blocks.close();
  }
}

TEST(BlockMeasuring, NothingIsReadBehindTheBlockWithACtrlZ) {
  std::string text(5 * kFileBlockSize, 'a');
  text[kFileBlockSize + 10] = kCtrlZ;
  MemoryFileSystem memory;
  memory.set_file("db", text);
  FaultInjectingFileSystem files(memory);
  TextBlocks blocks;
  blocks.open(files, "db");
  int handed = 0;
  {
    BlockMeasuring measuring(blocks, fastest_line_end_search());
    while (measuring.next() != nullptr) ++handed;
  }
  EXPECT_EQ(handed, 2);
  EXPECT_EQ(reads_of(files), 2u);
}

TEST(BlockMeasuring, AFailedReadStopsTheRunAtItsBlockAndNothingIsReadAfterIt) {
  const std::string text(8 * kFileBlockSize, 'a');
  for (int failing = 1; failing <= 5; ++failing) {
    MemoryFileSystem memory;
    memory.set_file("db", text);
    FaultInjectingFileSystem files(memory);
    // The open is the first operation, the reads follow.
    files.fail_operation(static_cast<std::uint64_t>(failing) + 1, EIO);
    TextBlocks blocks;
    blocks.open(files, "db");
    int handed = 0;
    {
      BlockMeasuring measuring(blocks, fastest_line_end_search());
      try {
        while (measuring.next() != nullptr) ++handed;
        ADD_FAILURE() << "the failed read went unreported";
      } catch (const RunError& error) {
        EXPECT_EQ(error.code, 100);
        EXPECT_EQ(error.place, "reading db");
      }
    }
    EXPECT_EQ(handed, failing - 1);
    EXPECT_EQ(files.operations_after_fault(), 0u);
  }
}

TEST(BlockMeasuring, EndsWhileItsHelpersWait) {
  const std::string text(40 * kFileBlockSize, 'a');
  MemoryFileSystem memory;
  memory.set_file("db", text);
  FaultInjectingFileSystem files(memory);
  TextBlocks blocks;
  blocks.open(files, "db");
  {
    BlockMeasuring measuring(blocks, fastest_line_end_search());
    ASSERT_NE(measuring.next(), nullptr);
  }
  // Only the blocks there is room for were read.
  EXPECT_LE(reads_of(files), 1 + 2 * (1 + BlockMeasuring::kHelpers));
  blocks.close();
}

TEST(HelperProcessors, EachThreadOfTheProgramHasProcessorsOfItsOwn) {
  cpu_set_t before;
  ASSERT_EQ(::pthread_getaffinity_np(::pthread_self(), sizeof before, &before), 0);
  const int count = CPU_COUNT(&before);
  {
    const HelperProcessors processors(2);
    const cpu_set_t& reader = processors.share(0);
    const cpu_set_t& measurer = processors.share(1);
    std::thread thread;
    if (count < 2) {
      EXPECT_EQ(CPU_COUNT(&reader), 0);
      EXPECT_FALSE(start_helper_thread(
          thread, [] {}, reader));
      return;
    }
    // Dealt evenly: with two processors the second helper has none, and its
    // work stays with the program's thread.
    cpu_set_t mine;
    ::pthread_getaffinity_np(::pthread_self(), sizeof mine, &mine);
    EXPECT_EQ(CPU_COUNT(&mine), (count + 2) / 3);
    EXPECT_EQ(CPU_COUNT(&reader), (count + 1) / 3);
    EXPECT_EQ(CPU_COUNT(&measurer), count / 3);
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      const int holders =
          CPU_ISSET(cpu, &mine) + CPU_ISSET(cpu, &reader) + CPU_ISSET(cpu, &measurer);
      EXPECT_EQ(holders, CPU_ISSET(cpu, &before) ? 1 : 0) << "processor " << cpu;
    }
    cpu_set_t helpers;
    ASSERT_TRUE(start_helper_thread(
        thread, [&] { ::pthread_getaffinity_np(::pthread_self(), sizeof helpers, &helpers); },
        reader));
    thread.join();
    EXPECT_TRUE(CPU_EQUAL(&helpers, &reader));
  }
  cpu_set_t after;
  ::pthread_getaffinity_np(::pthread_self(), sizeof after, &after);
  EXPECT_TRUE(CPU_EQUAL(&after, &before));
}

}  // namespace
}  // namespace quillon
