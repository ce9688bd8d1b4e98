/*
 * Hands out a file's blocks in order through a ring of slots, which a helper thread fills, or
 * next() itself when there is no helper. read_ counts the blocks filled and taken_ those handed
 * out; the release store of each count publishes to the other thread what was done before it. A
 * failed read or an empty block is the last one on both sides.
 */
#include "console/read_ahead.h"

#include <algorithm>

#include "console/helper_thread.h"

namespace quillon {

ReadAhead::ReadAhead(TextBlocks& blocks, const cpu_set_t& processors)
    : blocks_(blocks), processors_(processors) {
  // Only the padding is cleared: the blocks are read into the rest.
  for (Slot& slot : slots_) {
    slot.bytes = std::make_unique_for_overwrite<char[]>(kFileBlockSize + kLineEndSearchPadding);
    std::fill_n(slot.bytes.get() + kFileBlockSize, kLineEndSearchPadding, '\0');
  }
}

std::string_view ReadAhead::next() {
  if (ended_) return {};
  if (!started_) {
    started_ = true;
    alone_ = !blocks_.regular() || !start_helper_thread(
                                       thread_, [this] { work(); }, processors_);
  }
  const std::uint32_t number = taken_.load(std::memory_order_relaxed);
  if (alone_) {
    read_block(number);
  } else {
    std::uint32_t read = read_.load(std::memory_order_acquire);
    while (read <= number) read = wait_for_change(read_, read);
  }
  const Slot& slot = slots_[number % kSlots];
  const std::string_view text = slot.text;
  const std::optional<RunError> error = slot.error;
  taken_.store(number + 1, std::memory_order_release);
  taken_.notify_one();
  if (error) {
    ended_ = true;
    throw *error;
  }
  if (text.empty()) ended_ = true;
  return text;
}

void ReadAhead::finish() {
  if (!thread_.joinable()) return;
  stopping_.store(true, std::memory_order_relaxed);
  // Changes the value a waiting helper sleeps on, so that it wakes and finds stopping_ set. From
  // here on taken_ is no longer a count of blocks.
  taken_.fetch_add(kSlots, std::memory_order_release);
  taken_.notify_one();
  thread_.join();
}

// A failure is stored in the slot, not thrown, since this may run on the helper; next() throws it
// on the program's thread.
bool ReadAhead::read_block(std::uint32_t number) {
  Slot& slot = slots_[number % kSlots];
  try {
    slot.text = blocks_.read(slot.bytes.get());
    slot.error.reset();
  } catch (const RunError& error) {
    slot.text = {};
    slot.error = error;
  }
  return slot.error.has_value() || slot.text.empty();
}

void ReadAhead::work() {
  for (std::uint32_t number = 0;; ++number) {
    // A block's slot is free once the program has moved kBlocksHeld blocks
    // past the one that had it before.
    std::uint32_t taken = taken_.load(std::memory_order_acquire);
    // With 6 slots and 2 held, block 6 reuses the slot of block 0 and waits until taken_ is 3.
    while (number >= taken + kSlots - kBlocksHeld && !stopping_.load(std::memory_order_relaxed)) {
      taken = wait_for_change(taken_, taken);
    }
    if (stopping_.load(std::memory_order_relaxed)) return;
    const bool last = read_block(number);
    read_.store(number + 1, std::memory_order_release);
    read_.notify_one();
    if (last) return;
  }
}

}  // namespace quillon
