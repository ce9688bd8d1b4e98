// The database file measured by turns: the program's thread and its helpers
// each in turn read the next block, in the file's order and one read at a
// time (the reads a single reader makes), and measure it where they read it,
// on processors of their own; the program's thread hands the blocks out in
// the file's order. A failed read ends the reading, and is reported when its
// block's turn to be handed out comes, after the blocks before it. A file
// that is not regular (a FIFO, a device), or a process with one processor,
// has every block read and measured by the program's thread as it is asked
// for.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "console/helper_thread.h"
#include "console/run_error.h"
#include "console/text_blocks.h"
#include "console/text_reader.h"
#include "evaluator/block_records.h"
#include "evaluator/record_scanner.h"

namespace quillon {

// A block as measured, with all that a line crossing its edges can keep of
// it: the first characters of its head (of the whole block when it holds no
// line end) and of its tail.
struct MeasuredBlock {
  BlockRecords records;
  RecordBuffer head;
  std::size_t head_length = 0;
  RecordBuffer tail;
  std::size_t tail_length = 0;

  std::string_view head_text() const { return std::string_view(head.data(), head_length); }
  std::string_view tail_text() const { return std::string_view(tail.data(), tail_length); }
};

class BlockMeasuring {
 public:
  static constexpr std::size_t kHelpers = 2;

  // Measures `blocks`, opened, which nothing else may use while this lives.
  BlockMeasuring(TextBlocks& blocks, LineEndSearch search);
  ~BlockMeasuring();
  BlockMeasuring(const BlockMeasuring&) = delete;
  BlockMeasuring& operator=(const BlockMeasuring&) = delete;

  // The next block in the file's order, valid until the next call; null at
  // the end of text. A failed read is a run-time stop here.
  const MeasuredBlock* next();

 private:
  // A block's place while it waits to be handed out.
  struct Slot {
    MeasuredBlock block;
    bool last = false;  // the end of text, or a failed read
    std::optional<RunError> error;
    // The number of the block in it, plus one, once it is measured.
    std::atomic<std::uint32_t> filled{0};
  };
  // Waits for the turn of block `number`, reads it into `buffer`, passes the
  // turn on and measures the block into its slot.
  void take_turn(std::uint32_t number, char* buffer);
  void work(std::size_t turn, char* buffer);
  Slot& slot_of(std::uint32_t number) { return slots_[number % slots_.size()]; }

  TextBlocks& blocks_;
  const LineEndSearch search_;
  HelperProcessors processors_;
  // One block buffer for each thread, the program's first.
  std::vector<std::unique_ptr<char[]>> buffers_;
  std::vector<Slot> slots_;
  std::vector<std::thread> helpers_;
  std::uint32_t turns_ = 1;  // threads taking turns
  // The number of the next block to read, and the blocks the program is
  // done with; each is only ever raised.
  std::atomic<std::uint32_t> turn_{0};
  std::atomic<std::uint32_t> released_{0};
  std::atomic<bool> stopping_{false};
  // The next block to hand out, and the next this thread reads.
  std::uint32_t next_ = 0;
  std::uint32_t own_turn_ = 0;
  bool ended_ = false;
};

}  // namespace quillon
