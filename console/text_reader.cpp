#include "console/text_reader.h"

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
  return true;
}

std::size_t TextReader::read(char* destination, std::size_t limit) {
  std::size_t count = 0;
  while (count < limit) {
    if (position_ == length_ && !refill()) break;
    const char* start = buffer_.get() + position_;
    std::size_t span = std::min(limit - count, length_ - position_);
    const void* line_end = std::memchr(start, kCarriageReturn, span);
    std::size_t take =
        line_end ? static_cast<std::size_t>(static_cast<const char*>(line_end) - start) : span;
    std::memcpy(destination + count, start, take);
    count += take;
    position_ += take;
    if (line_end) break;
  }
  return count;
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
  // Most lines were read up to their line end: take it without a search.
  if (position_ < length_ && buffer_[position_] == kCarriageReturn) {
    ++position_;
    if (position_ == length_ && !refill()) return;
    if (buffer_[position_] == kLineFeed) ++position_;
    return;
  }
  for (;;) {
    if (position_ == length_ && !refill()) return;
    const char* start = buffer_.get() + position_;
    const void* line_end = std::memchr(start, kCarriageReturn, length_ - position_);
    if (!line_end) {
      position_ = length_;
      continue;
    }
    position_ += static_cast<std::size_t>(static_cast<const char*>(line_end) - start) + 1;
    if (position_ == length_ && !refill()) return;
    if (buffer_[position_] == kLineFeed) ++position_;
    return;
  }
}

}  // namespace quillon
