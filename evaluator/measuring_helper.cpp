/*
 * Passes blocks to a thread through two counters: start() raises started_, work() copies that
 * number to measured_, and result() waits until they agree. Block and result are plain members, so
 * call result() before the next start().
 */
#include "evaluator/measuring_helper.h"

#include "console/helper_thread.h"

namespace quillon {

MeasuringHelper::~MeasuringHelper() {
  if (!thread_.joinable()) return;
  stopping_.store(true, std::memory_order_relaxed);
  // Raised without a new block, only to wake work(), which then finds stopping_ set and returns.
  started_.fetch_add(1, std::memory_order_release);
  started_.notify_one();
  thread_.join();
}

void MeasuringHelper::start(std::string_view block, LineEndSearch search) {
  block_ = block;
  search_ = search;
  // The thread begins with the first block; a failed try is not repeated.
  if (!thread_.joinable() && !alone_)
    alone_ = !start_helper_thread(
        thread_, [this] { work(); }, processors_);
  if (alone_) return;
  started_.fetch_add(1, std::memory_order_release);
  started_.notify_one();
}

const BlockRecords& MeasuringHelper::result() {
  if (alone_) {
    result_ = measure_block(block_, search_);
    return result_;
  }
  const std::uint32_t started = started_.load(std::memory_order_relaxed);
  std::uint32_t measured = measured_.load(std::memory_order_acquire);
  while (measured != started) measured = wait_for_change(measured_, measured);
  return result_;
}

void MeasuringHelper::work() {
  std::uint32_t seen = 0;
  for (;;) {
    seen = wait_for_change(started_, seen);
    if (stopping_.load(std::memory_order_relaxed)) return;
    result_ = measure_block(block_, search_);
    // Stored after result_ with release order, so that result() sees it complete.
    measured_.store(seen, std::memory_order_release);
    measured_.notify_one();
  }
}

}  // namespace quillon
