// A second processor for the evaluation: measures one block at a time on a
// thread of its own while the program reads and measures the next. Where
// no thread can be had, the block is measured when its result is asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <thread>

#include "console/helper_thread.h"
#include "console/text_reader.h"
#include "evaluator/block_records.h"

namespace quillon {

class MeasuringHelper {
 public:
  // A helper on `processors`.
  explicit MeasuringHelper(const cpu_set_t& processors) : processors_(processors) {}
  MeasuringHelper(const MeasuringHelper&) = delete;
  MeasuringHelper& operator=(const MeasuringHelper&) = delete;
  // Waits for the block in hand, if any, and ends the thread.
  ~MeasuringHelper();

  // Starts measuring `block`, which stays as it is until result().
  void start(std::string_view block, LineEndSearch search);
  // Waits for the block started last and returns what it holds.
  const BlockRecords& result();

 private:
  void work();

  const cpu_set_t processors_;
  std::thread thread_;
  // No helper to be had: each block is measured when its result is asked for.
  bool alone_ = false;
  // Blocks started and blocks measured; the job is in hand while they
  // differ. Each is written by one thread only.
  std::atomic<std::uint32_t> started_{0};
  std::atomic<std::uint32_t> measured_{0};
  std::atomic<bool> stopping_{false};
  std::string_view block_;
  LineEndSearch search_ = LineEndSearch::kPortable;
  BlockRecords result_;
};

}  // namespace quillon
