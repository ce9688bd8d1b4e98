#include "evaluator/block_measuring.h"

#include <algorithm>

namespace quillon {

namespace {

std::size_t keep(std::string_view piece, RecordBuffer& into) {
  const std::size_t length = std::min(piece.size(), into.size());
  std::copy_n(piece.data(), length, into.data());
  return length;
}

void wait_until_at_least(const std::atomic<std::uint32_t>& value, std::uint32_t wanted) {
  std::uint32_t now = value.load(std::memory_order_acquire);
  while (now < wanted) now = wait_for_change(value, now);
}

}  // namespace

BlockMeasuring::BlockMeasuring(TextBlocks& blocks, LineEndSearch search)
    : blocks_(blocks),
      search_(search),
      processors_(kHelpers),
      // Each thread can have measured one block ahead of the one handed out.
      slots_(2 * (1 + kHelpers)) {
  // All memory first: nothing may fail once a helper runs.
  for (std::size_t thread = 0; thread < 1 + kHelpers; ++thread)
    buffers_.push_back(make_block_buffer());
  helpers_.reserve(kHelpers);
  if (!blocks_.regular()) return;
  for (std::size_t helper = 0; helper < kHelpers; ++helper) {
    std::thread thread;
    char* const buffer = buffers_[turns_].get();
    const std::uint32_t turn = turns_;
    if (!start_helper_thread(
            thread, [this, turn, buffer] { work(turn, buffer); }, processors_.share(helper))) {
      continue;
    }
    helpers_.push_back(std::move(thread));
    ++turns_;
  }
}

BlockMeasuring::~BlockMeasuring() {
  stopping_.store(true, std::memory_order_relaxed);
  // Wakes the helpers wherever they wait.
  turn_.fetch_add(1 << 30, std::memory_order_release);
  turn_.notify_all();
  released_.fetch_add(1 << 30, std::memory_order_release);
  released_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

const MeasuredBlock* BlockMeasuring::next() {
  if (ended_) return nullptr;
  // The block handed out before is done with: its slot may be filled again.
  released_.store(next_, std::memory_order_release);
  released_.notify_all();
  const std::uint32_t number = next_++;
  Slot& slot = slot_of(number);
  // Until the block is there, this thread takes its own turns as they
  // come, so that the reading goes on while it waits for a helper's block.
  AwakeWait awake;
  const auto slots = static_cast<std::uint32_t>(slots_.size());
  while (slot.filled.load(std::memory_order_acquire) != number + 1) {
    if (own_turn_ < number + slots && turn_.load(std::memory_order_acquire) == own_turn_) {
      take_turn(own_turn_, buffers_.front().get());
      own_turn_ += turns_;
    } else {
      awake.pause();
    }
  }
  if (slot.error) {
    ended_ = true;
    throw *slot.error;
  }
  if (slot.last) {
    ended_ = true;
    return nullptr;
  }
  return &slot.block;
}

void BlockMeasuring::take_turn(std::uint32_t number, char* buffer) {
  // The turn first: it comes only once the program has read the first
  // block, after everything here was set up.
  wait_until_at_least(turn_, number);
  // Then the slot: its block of one round of slots before is done with.
  const auto slots = static_cast<std::uint32_t>(slots_.size());
  wait_until_at_least(released_, number + 1 > slots ? number + 1 - slots : 0);
  if (stopping_.load(std::memory_order_relaxed)) return;
  Slot& slot = slot_of(number);
  TextBlocks::RawBlock read;
  slot.error.reset();
  try {
    read = blocks_.read_raw(buffer);
  } catch (const RunError& error) {
    slot.error = error;
  }
  turn_.store(number + 1, std::memory_order_release);
  turn_.notify_all();
  // The text is made (UTF-16 turned into UTF-8) while the next block is read.
  const std::string_view text = read.text();
  slot.last = slot.error.has_value() || text.empty();
  if (!slot.last) {
    MeasuredBlock& block = slot.block;
    block.records = measure_block(text, search_);
    const std::string_view head =
        block.records.has_line_end ? text.substr(0, block.records.head_length) : text;
    block.head_length = keep(head, block.head);
    block.tail_length =
        block.records.has_line_end ? keep(text.substr(block.records.tail_start), block.tail) : 0;
  }
  slot.filled.store(number + 1, std::memory_order_release);
  slot.filled.notify_all();
}

void BlockMeasuring::work(std::size_t turn, char* buffer) {
  for (auto number = static_cast<std::uint32_t>(turn);; number += turns_) {
    take_turn(number, buffer);
    const Slot& slot = slot_of(number);
    if (stopping_.load(std::memory_order_relaxed) || slot.last) return;
  }
}

}  // namespace quillon
