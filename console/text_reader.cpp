#include "console/text_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/run_error.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

void TextReader::open(FileSystem& files, const std::string& name) {
  name_ = name;
  std::unique_ptr<RawFile> file;
  int error = files.open_for_reading(name, file);
  if (error != 0) fail(error, Operation::kOpen, name);
  file_ = std::move(file);
  if (!buffer_) buffer_ = std::make_unique<char[]>(kFileBlockSize + kLineEndSearchPadding);
  position_ = length_ = line_end_ = 0;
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
  line_end_ = find_line_end(buffer_.get(), 0, length_);
  return true;
}

std::size_t find_line_end_portable(const char* text, std::size_t from, std::size_t length) {
  const void* cr = std::memchr(text + from, kCarriageReturn, length - from);
  const std::size_t end =
      cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text) : length;
  const void* lf = std::memchr(text + from, kLineFeed, end - from);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) : end;
}

std::size_t find_line_end(const char* text, std::size_t from, std::size_t length) {
#if defined(__SSE2__)
  // One pass for either character, where the portable search makes two
  // over a CR LF line.
  const __m128i returns = _mm_set1_epi8(kCarriageReturn);
  const __m128i feeds = _mm_set1_epi8(kLineFeed);
  for (std::size_t at = from; at < length; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const int found = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, returns), _mm_cmpeq_epi8(chunk, feeds)));
    if (found != 0) {
      return std::min(
          length, at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found))));
    }
  }
  return length;
#else
  return find_line_end_portable(text, from, length);
#endif
}

// Stops in front of the line end without consuming it, so a result of 0 can mean an empty rest of
// line as well as the end of text. A line may span blocks: with "abcd" left in one and "ef\n"
// starting the next, a limit of 10 copies 4, refills, copies 2 and returns 6.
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

// Does not consume the piece. It is empty at a line end too, not just at the end of text, and a
// piece that reaches the block's end may continue in the next block.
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

}  // namespace quillon
