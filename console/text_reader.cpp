#include "console/text_reader.h"

#include <algorithm>
#include <cstring>

#include "console/run_error.h"

namespace quillon {

void TextReader::open(FileSystem& files, const std::string& name) {
  name_ = name;
  std::unique_ptr<RawFile> file;
  int error = files.open_for_reading(name, file);
  if (error != 0) fail(error, Operation::kOpen, name);
  file_ = std::move(file);
  if (!buffer_) buffer_ = std::make_unique<char[]>(kFileBlockSize);
  position_ = length_ = 0;
  next_return_ = next_feed_ = 0;
  exhausted_ = false;
}

void TextReader::close() {
  if (!file_) fail(EBADF, Operation::kClose, name_);
  int error = file_->close();
  file_.reset();
  if (error != 0) fail(error, Operation::kClose, name_);
}

bool TextReader::refill() {
  if (exhausted_) return false;
  if (!file_) fail(EBADF, Operation::kRead, name_);
  long got = file_->read(buffer_.get(), kFileBlockSize);
  if (got < 0) fail(static_cast<int>(-got), Operation::kRead, name_);
  position_ = 0;
  length_ = static_cast<std::size_t>(got);
  if (got == 0) {
    exhausted_ = true;
    return false;
  }
  // Nothing behind a Ctrl-Z is ever read: end the text at it.
  if (const void* stop = std::memchr(buffer_.get(), kCtrlZ, length_)) {
    length_ = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer_.get());
    exhausted_ = true;
    if (length_ == 0) return false;
  }
  next_return_ = find(kCarriageReturn);
  next_feed_ = find(kLineFeed);
  return true;
}

std::size_t TextReader::find(char c) const {
  const char* start = buffer_.get() + position_;
  const void* found = std::memchr(start, c, length_ - position_);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get())
               : length_;
}

std::size_t TextReader::read(char* destination, std::size_t limit) {
  std::size_t count = 0;
  while (count < limit) {
    if (position_ == length_ && !refill()) break;
    const std::size_t line_end = line_end_in_block();
    const std::size_t take = std::min(limit - count, line_end - position_);
    std::memcpy(destination + count, buffer_.get() + position_, take);
    count += take;
    position_ += take;
    if (position_ < length_) break;  // at the line end, or `limit` reached
  }
  return count;
}

std::string_view TextReader::line_piece() {
  if (position_ == length_ && !refill()) return {};
  return std::string_view(buffer_.get() + position_, line_end_in_block() - position_);
}

std::size_t TextReader::read_filled_line(char* destination, std::size_t limit) {
  std::size_t count = read(destination, limit);
  while (count == 0) {
    if (at_end()) return 0;
    skip_line();
    count = read(destination, limit);
  }
  skip_line();
  return count;
}

void TextReader::skip_line() {
  for (;;) {
    if (position_ == length_ && !refill()) return;
    const std::size_t line_end = line_end_in_block();
    if (line_end == length_) {
      position_ = length_;
      continue;
    }
    position_ = line_end + 1;
    if (buffer_[line_end] == kLineFeed) return;
    // The LF of a CR LF can lie in the next block.
    if (position_ == length_ && !refill()) return;
    if (buffer_[position_] == kLineFeed) ++position_;
    return;
  }
}

}  // namespace quillon
