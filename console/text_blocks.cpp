#include "console/text_blocks.h"

#include <algorithm>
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
  adopt(std::move(file), name, source);
}

void TextBlocks::adopt(std::unique_ptr<RawFile> file, const std::string& name, TextSource source) {
  name_ = name;
  file_ = std::move(file);
  source_ = source;
  encoding_ = Encoding::kNotYetSeen;
  exhausted_ = false;
  pending_length_ = 0;
  file_ended_ = false;
}

void TextBlocks::close() {
  if (!file_) fail(EBADF, Operation::kClose, name_);
  int error = file_->close();
  file_.reset();
  if (error != 0) fail(error, Operation::kCloseInput, name_);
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

TextBlocks::RawBlock TextBlocks::read_raw(char* buffer) {
  if (exhausted_) return {};
  if (!file_) fail(EBADF, Operation::kRead, name_);
  switch (encoding_) {
    case Encoding::kNotYetSeen:
      return read_first(buffer);
    case Encoding::kBytes:
      return read_bytes(buffer, read_file(buffer, kFileBlockSize));
    case Encoding::kUtf16:
      return read_utf16(buffer);
  }
  return {};
}

TextBlocks::RawBlock TextBlocks::read_first(char* buffer) {
  encoding_ = Encoding::kBytes;
  std::size_t got = read_file(buffer, kFileBlockSize);
  std::size_t length = got;
  if (source_ == TextSource::kOwnFile) return read_bytes(buffer, length);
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
    if (length == 0 && got > 0) length = read_file(buffer, kFileBlockSize);
    return read_bytes(buffer, length);
  }
  const bool little = starts_with(buffer, length, kUtf16LittleMark);
  if (!little && !starts_with(buffer, length, kUtf16BigMark)) return read_bytes(buffer, length);
  // What was read is decoded block by block, the next reads behind it.
  encoding_ = Encoding::kUtf16;
  decoder_ = Utf16Decoder(!little);
  if (!pending_) pending_ = std::make_unique<char[]>(kFileBlockSize);
  pending_length_ = length - kUtf16LittleMark.size();
  std::memcpy(pending_.get(), buffer + kUtf16LittleMark.size(), pending_length_);
  file_ended_ = got == 0;
  return read_utf16(buffer);
}

TextBlocks::RawBlock TextBlocks::read_bytes(char* buffer, std::size_t length) {
  // Nothing behind a Ctrl-Z is ever read: end the text at it. The
  // program's own file holds none: the text it was made from ended at one.
  if (const void* stop =
          source_ == TextSource::kOwnFile ? nullptr : std::memchr(buffer, kCtrlZ, length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer);
    exhausted_ = true;
  }
  if (length == 0) exhausted_ = true;
  RawBlock block;
  block.buffer_ = buffer;
  block.length_ = length;
  return block;
}

TextBlocks::RawBlock TextBlocks::read_utf16(char* buffer) {
  const auto byte = [](const char* at) { return static_cast<unsigned char>(*at); };
  char* const start = buffer + (kBlockMemory - kFileBlockSize);
  for (;;) {
    // The bytes already read first, then as many more as the block takes.
    std::size_t length = std::min(pending_length_, kFileBlockSize);
    std::memcpy(start, pending_.get(), length);
    pending_length_ -= length;
    std::memmove(pending_.get(), pending_.get() + length, pending_length_);
    if (length < kFileBlockSize && !file_ended_) {
      const std::size_t got = read_file(start + length, kFileBlockSize - length);
      file_ended_ = got == 0;
      length += got;
    }
    // A character that the block's end cuts (an odd byte, a high surrogate
    // whose partner may follow) goes with the next block, in front of what
    // is pending: each block holds whole characters, and a surrogate that
    // is left at its end has no partner.
    if (!file_ended_) {
      std::size_t cut = length % 2;
      if (length - cut >= 2) {
        // The byte of the last code unit that tells a high surrogate.
        const char* high = start + length - cut - (decoder_.big_endian() ? 2 : 1);
        if (byte(high) >= 0xD8 && byte(high) <= 0xDB) cut += 2;
      }
      std::memmove(pending_.get() + cut, pending_.get(), pending_length_);
      std::memcpy(pending_.get(), start + length - cut, cut);
      pending_length_ += cut;
      length -= cut;
    }
    // The end of text is the character Ctrl-Z, not a byte 1A of another.
    const bool big_endian = decoder_.big_endian();
    for (std::size_t from = 0; from < length;) {
      const void* found = std::memchr(start + from, kCtrlZ, length - from);
      if (found == nullptr) break;
      const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - start);
      const std::size_t unit = at - at % 2;
      const bool ctrl_z = big_endian ? at % 2 == 1 && start[unit] == 0
                                     : at % 2 == 0 && at + 1 < length && start[at + 1] == 0;
      if (ctrl_z) {
        length = unit;
        exhausted_ = true;
        break;
      }
      from = at + 1;
    }
    if (length == 0 && !exhausted_ && !file_ended_) continue;
    if (length == 0) exhausted_ = true;
    RawBlock block;
    block.buffer_ = buffer;
    block.start_ = kBlockMemory - kFileBlockSize;
    block.length_ = length;
    block.utf16_ = true;
    block.decoder_ = decoder_;
    return block;
  }
}

std::string_view TextBlocks::RawBlock::text() {
  if (!utf16_ || length_ == 0) return std::string_view(buffer_, length_);
  const Utf16Decoder::Step step =
      decoder_.decode(buffer_ + start_, length_, buffer_, kBlockMemory, true);
  utf16_ = false;
  length_ = step.written;
  return std::string_view(buffer_, length_);
}

}  // namespace quillon
