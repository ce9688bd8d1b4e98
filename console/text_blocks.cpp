#include "console/text_blocks.h"

#include <cerrno>
#include <cstring>

#include "console/run_error.h"

namespace quillon {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";

bool starts_with(const char* text, std::size_t length, std::string_view mark) {
  return length >= mark.size() && std::memcmp(text, mark.data(), mark.size()) == 0;
}

// The bytes read so far are all of the file's start that came, and may be
// the first part of a mark.
bool may_begin_a_mark(const char* text, std::size_t length) {
  for (std::string_view mark : {kUtf8Mark, kUtf16LittleMark, kUtf16BigMark}) {
    if (length < mark.size() && std::memcmp(text, mark.data(), length) == 0) return true;
  }
  return false;
}

}  // namespace

void TextBlocks::open(FileSystem& files, const std::string& name, TextSource source) {
  name_ = name;
  std::unique_ptr<RawFile> file;
  int error = files.open_for_reading(name, file);
  if (error != 0) fail(error, Operation::kOpen, name);
  file_ = std::move(file);
  source_ = source;
  encoding_ = Encoding::kNotYetSeen;
  exhausted_ = false;
  raw_start_ = raw_end_ = 0;
  raw_ended_ = false;
}

void TextBlocks::close() {
  if (!file_) fail(EBADF, Operation::kClose, name_);
  int error = file_->close();
  file_.reset();
  if (error != 0) fail(error, Operation::kClose, name_);
}

std::size_t TextBlocks::read_file(char* into, std::size_t size) {
  long got = file_->read(into, size);
  if (got < 0) {
    // Nothing is read after a failed read.
    exhausted_ = true;
    fail(static_cast<int>(-got), Operation::kRead, name_);
  }
  return static_cast<std::size_t>(got);
}

std::size_t TextBlocks::read_first(char* buffer) {
  encoding_ = Encoding::kBytes;
  std::size_t got = read_file(buffer, kFileBlockSize);
  std::size_t length = got;
  if (source_ == TextSource::kOwnFile) return length;
  // A file that comes in small reads is read on while its start may still
  // be a mark.
  while (got > 0 && may_begin_a_mark(buffer, length)) {
    got = read_file(buffer + length, kFileBlockSize - length);
    length += got;
  }

  if (starts_with(buffer, length, kUtf8Mark)) {
    length -= kUtf8Mark.size();
    std::memmove(buffer, buffer + kUtf8Mark.size(), length);
    // A block is empty only at the end of text.
    return length > 0 || got == 0 ? length : read_file(buffer, kFileBlockSize);
  }
  const bool little = starts_with(buffer, length, kUtf16LittleMark);
  if (!little && !starts_with(buffer, length, kUtf16BigMark)) return length;
  encoding_ = Encoding::kUtf16;
  decoder_ = Utf16Decoder(!little);
  if (!raw_) raw_ = std::make_unique<char[]>(kFileBlockSize);
  raw_start_ = 0;
  raw_end_ = length - kUtf16LittleMark.size();
  std::memcpy(raw_.get(), buffer + kUtf16LittleMark.size(), raw_end_);
  raw_ended_ = got == 0;
  return read_utf16(buffer);
}

std::size_t TextBlocks::read_utf16(char* buffer) {
  for (;;) {
    const Utf16Decoder::Step step = decoder_.decode(raw_.get() + raw_start_, raw_end_ - raw_start_,
                                                    buffer, kFileBlockSize, raw_ended_);
    raw_start_ += step.taken;
    if (step.written > 0 || raw_ended_) return step.written;
    // Fewer bytes left than make a character: the rest of it is still to
    // be read.
    const std::size_t left = raw_end_ - raw_start_;
    std::memmove(raw_.get(), raw_.get() + raw_start_, left);
    raw_start_ = 0;
    const std::size_t got = read_file(raw_.get() + left, kFileBlockSize - left);
    raw_end_ = left + got;
    raw_ended_ = got == 0;
  }
}

std::string_view TextBlocks::read(char* buffer) {
  if (exhausted_) return {};
  if (!file_) fail(EBADF, Operation::kRead, name_);
  std::size_t length = 0;
  switch (encoding_) {
    case Encoding::kNotYetSeen:
      length = read_first(buffer);
      break;
    case Encoding::kBytes:
      length = read_file(buffer, kFileBlockSize);
      break;
    case Encoding::kUtf16:
      length = read_utf16(buffer);
      break;
  }
  // Nothing behind a Ctrl-Z is ever read: end the text at it.
  if (const void* stop = std::memchr(buffer, kCtrlZ, length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer);
    exhausted_ = true;
  }
  if (length == 0) exhausted_ = true;
  return std::string_view(buffer, length);
}

}  // namespace quillon
