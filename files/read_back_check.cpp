#include "files/read_back_check.h"

#include <bit>
#include <cstring>

#include "files/run_error.h"

namespace quillon {

namespace {

constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;

std::uint64_t load(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

void RunningChecksum::mix(const unsigned char* step) {
  for (int lane = 0; lane < 4; ++lane) {
    const std::uint64_t word = load(step + 8 * lane);
    lanes_[lane] = std::rotl((lanes_[lane] ^ word) * kMultiplier, 29);
  }
}

void RunningChecksum::add(const char* data, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  bytes_ += size;
  if (pending_length_ > 0) {
    const std::size_t take = std::min(size, kStep - pending_length_);
    std::memcpy(pending_ + pending_length_, bytes, take);
    pending_length_ += take;
    bytes += take;
    size -= take;
    if (pending_length_ < kStep) return;
    mix(pending_);
    pending_length_ = 0;
  }
  for (; size >= kStep; bytes += kStep, size -= kStep) mix(bytes);
  std::memcpy(pending_, bytes, size);
  pending_length_ = size;
}

std::uint64_t RunningChecksum::value() const {
  // The bytes of an unfinished step and the length count too, so that
  // trailing zeros are not lost.
  unsigned char last[kStep] = {};
  std::memcpy(last, pending_, pending_length_);
  RunningChecksum folded = *this;
  folded.mix(last);
  std::uint64_t sum = bytes_ * kMultiplier;
  for (std::uint64_t lane : folded.lanes_) sum = std::rotl((sum ^ lane) * kMultiplier, 31);
  return sum;
}

long ReadBackCheck::read(char* buffer, std::size_t size) {
  const long got = file_->read(buffer, size);
  if (got > 0) read_.add(buffer, static_cast<std::size_t>(got));
  return got;
}

long ReadBackCheck::write(const char* data, std::size_t size) {
  const long put = file_->write(data, size);
  if (put > 0) written_.add(data, static_cast<std::size_t>(put));
  return put;
}

int ReadBackCheck::rewind() {
  read_ = RunningChecksum{};
  return file_->rewind();
}

int ReadBackCheck::read_to_end(bool& same) {
  char rest[4096];
  for (;;) {
    // More than was written can never be the same; no need to read it all.
    if (read_.bytes() > written_.bytes()) break;
    const long got = read(rest, sizeof rest);
    if (got < 0) return static_cast<int>(-got);
    if (got == 0) break;
  }
  same = read_.bytes() == written_.bytes() && read_.value() == written_.value();
  return 0;
}

void confirm_read_back(ReadBackCheck& check, const std::string& name) {
  bool same = false;
  if (int error = check.read_to_end(same)) fail(error, Operation::kRead, name);
  if (!same)
    fail_because(5, Operation::kRead, name, "changed by another process since it was written");
}

}  // namespace quillon
