#include "text/text_blocks.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/run_error.h"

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

// A block of converted text is read in pieces of this many bytes at most:
// each turns into at most three times as many of UTF-8.
constexpr std::size_t kConvertedRead = (kBlockMemory - 4) / 3;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

TextBlocks::~TextBlocks() { close_converter(); }

void TextBlocks::close_converter() {
  if (converter_ != nullptr) ::iconv_close(static_cast<iconv_t>(converter_));
  converter_ = nullptr;
}

void TextBlocks::adopt(std::unique_ptr<RawFile> file, const std::string& name, TextSource source) {
  name_ = name;
  file_ = std::move(file);
  source_ = source;
  encoding_ = Encoding::kNotYetSeen;
  exhausted_ = false;
  pending_length_ = 0;
  file_ended_ = false;
  facts_ = {};
  offset_ = read_total_ = 0;
  watch_ = Utf8Watch(instructions_);
  watching_ = false;
  count_as_read_ = false;
  line_ends_ = 0;
  after_cr_ = false;
  close_converter();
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
  read_total_ += got;
  return static_cast<std::size_t>(got);
}

void TextBlocks::note_ctrl_z(std::string_view rest, bool padding_counts) {
  const auto is_text = [padding_counts](char c) { return padding_counts || c != kCtrlZ; };
  if (std::any_of(rest.begin(), rest.end(), is_text)) {
    facts_.text_after_ctrl_z = true;
    return;
  }
  if (file_ended_) return;
  // What the block held behind it was Ctrl-Z bytes, if anything: the file
  // is read on until it holds more, or ends.
  char probe[512];
  for (;;) {
    const std::size_t got = read_file(probe, sizeof probe);
    if (got == 0) return;
    if (std::any_of(probe, probe + got, is_text)) {
      facts_.text_after_ctrl_z = true;
      return;
    }
  }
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
    case Encoding::kConverted:
      return read_converted(buffer);
  }
  return {};
}

TextBlocks::RawBlock TextBlocks::read_first(char* buffer) {
  encoding_ = Encoding::kBytes;
  if (source_ == TextSource::kOwnFile) return read_bytes(buffer, read_file(buffer, kFileBlockSize));
  const TextEncoding::Kind kind = encoding_choice_.kind;
  if (kind == TextEncoding::Kind::kConverted) {
    converter_ = ::iconv_open("UTF-8", encoding_choice_.converter_name.c_str());
    if (converter_ == reinterpret_cast<void*>(iconv_t(-1))) {
      converter_ = nullptr;
      fail(errno, Operation::kOpen, name_);
    }
    encoding_ = Encoding::kConverted;
    if (!pending_) pending_ = std::make_unique<char[]>(kFileBlockSize);
    return read_converted(buffer);
  }
  std::size_t got = read_file(buffer, kFileBlockSize);
  std::size_t length = got;
  // A file that comes in small reads is read on while its start may still
  // be a mark.
  while (got > 0 && may_begin_a_mark(buffer, length)) {
    got = read_file(buffer + length, kFileBlockSize - length);
    length += got;
  }
  file_ended_ = got == 0;

  const bool little = starts_with(buffer, length, kUtf16LittleMark);
  if (little || starts_with(buffer, length, kUtf16BigMark)) {
    return start_utf16(buffer, kUtf16LittleMark.size(), length, !little);
  }
  if (kind == TextEncoding::Kind::kUtf16) {
    // Named UTF-16 without a mark: in the byte order its zero bytes show,
    // else little endian, as Windows writes it.
    bool big_endian = false;
    looks_like_utf16(buffer, length, big_endian);
    return start_utf16(buffer, 0, length, big_endian);
  }
  if (starts_with(buffer, length, kUtf8Mark)) {
    length -= kUtf8Mark.size();
    offset_ = static_cast<std::int64_t>(kUtf8Mark.size());
    std::memmove(buffer, buffer + kUtf8Mark.size(), length);
    // A block is empty only at the end of text.
    if (length == 0 && got > 0) length = read_file(buffer, kFileBlockSize);
  } else {
    // A zero byte in front of the end of text: UTF-16 without a mark, or
    // no text at all (read_bytes stops the run).
    const std::size_t stop = find_zero_or_ctrl_z(instructions_, buffer, length);
    bool big_endian = false;
    if (stop < length && buffer[stop] == 0 && looks_like_utf16(buffer, length, big_endian)) {
      return start_utf16(buffer, 0, length, big_endian);
    }
  }
  watching_ = true;
  count_as_read_ = !file_->can_read_back();
  return read_bytes(buffer, length);
}

TextBlocks::RawBlock TextBlocks::start_utf16(char* buffer, std::size_t mark, std::size_t length,
                                             bool big_endian) {
  // What was read is decoded block by block, the next reads behind it.
  encoding_ = Encoding::kUtf16;
  decoder_ = Utf16Decoder(big_endian);
  if (!pending_) pending_ = std::make_unique<char[]>(kFileBlockSize);
  pending_length_ = length - mark;
  std::memcpy(pending_.get(), buffer + mark, pending_length_);
  return read_utf16(buffer);
}

TextBlocks::RawBlock TextBlocks::read_bytes(char* buffer, std::size_t length) {
  // Nothing behind a Ctrl-Z is ever read: end the text at it. The
  // program's own file holds none: the text it was made from ended at one.
  if (source_ == TextSource::kUserFile) {
    // One pass finds the end of text and whether UTF-8 is to be checked.
    bool high = false;
    const std::size_t stop = find_zero_or_ctrl_z(instructions_, buffer, length, high);
    if (stop < length) {
      if (buffer[stop] == 0) fail_not_text(name_, offset_ + static_cast<std::int64_t>(stop));
      note_ctrl_z(std::string_view(buffer + stop + 1, length - stop - 1), false);
      length = stop;
      exhausted_ = true;
    }
    const std::int64_t block_offset = offset_;
    offset_ += static_cast<std::int64_t>(length);
    if (watching_) {
      watch_.take(buffer, length, block_offset, high);
      if (exhausted_ || length == 0) watch_.end_of_text();
      if (const std::int64_t bad = watch_.first_bad_offset(); bad >= 0) {
        facts_.first_line_not_utf8 = line_at(bad, std::string_view(buffer, length), block_offset);
        watching_ = false;
      } else if (count_as_read_) {
        line_ends_ += count_line_ends(instructions_, buffer, length, after_cr_);
      }
    }
  }
  if (length == 0) exhausted_ = true;
  RawBlock block;
  block.buffer_ = buffer;
  block.length_ = length;
  return block;
}

std::int64_t TextBlocks::line_at(std::int64_t offset, std::string_view block,
                                 std::int64_t block_offset) {
  // The line ends in front of the block, or of the byte if it lies in front
  // of it: between the two lie only the bytes of one character, no line end.
  const std::int64_t before = std::min(offset, block_offset);
  std::int64_t ends = line_ends_;
  bool after_cr = after_cr_;
  if (!count_as_read_) {
    ends = 0;
    after_cr = false;
    const auto again = std::make_unique<char[]>(kFileBlockSize);
    for (std::int64_t at = 0; at < before;) {
      const auto size = static_cast<std::size_t>(
          std::min<std::int64_t>(before - at, static_cast<std::int64_t>(kFileBlockSize)));
      const long got =
          file_->read_back(again.get(), size, static_cast<unsigned long long>(read_total_ - at));
      if (got < 0) fail(static_cast<int>(-got), Operation::kRead, name_);
      if (got == 0) break;  // the file was cut meanwhile
      ends += count_line_ends(instructions_, again.get(), static_cast<std::size_t>(got), after_cr);
      at += got;
    }
  }
  if (offset > block_offset) {
    ends += count_line_ends(instructions_, block.data(),
                            static_cast<std::size_t>(offset - block_offset), after_cr);
  }
  return ends + 1;
}

TextBlocks::RawBlock TextBlocks::read_converted(char* buffer) {
  const auto converter = static_cast<iconv_t>(converter_);
  for (;;) {
    char* const raw = pending_.get();
    if (!file_ended_ && pending_length_ < kConvertedRead) {
      const std::size_t got = read_file(raw + pending_length_, kConvertedRead - pending_length_);
      file_ended_ = got == 0;
      pending_length_ += got;
    }
    std::size_t skip = 0;
    if (encoding_choice_.utf8 && offset_ == 0 && starts_with(raw, pending_length_, kUtf8Mark)) {
      skip = kUtf8Mark.size();
    }
    // The zero byte and the Ctrl-Z are the same bytes in every one of
    // these encodings: found before the text is converted, where the
    // file's offsets are its own.
    std::size_t length = pending_length_;
    const std::size_t stop = skip + find_zero_or_ctrl_z(instructions_, raw + skip, length - skip);
    if (stop < length) {
      if (raw[stop] == 0) fail_not_text(name_, offset_ + static_cast<std::int64_t>(stop));
      note_ctrl_z(std::string_view(raw + stop + 1, length - stop - 1), false);
      length = stop;
      exhausted_ = true;
    }
    char* in = raw + skip;
    std::size_t in_left = length - skip;
    char* out = buffer;
    std::size_t out_left = kBlockMemory;
    const bool at_end = exhausted_ || file_ended_;
    while (in_left > 0) {
      if (::iconv(converter, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1)) break;
      // A byte of no character, or one of a character that the text's end
      // cuts: U+FFFD in its place. A character that the read cut is
      // converted with the next one.
      if (errno == EINVAL && !at_end) break;
      if ((errno != EILSEQ && errno != EINVAL) || out_left < kReplacement.size()) {
        fail(errno == E2BIG ? EILSEQ : errno, Operation::kRead, name_);
      }
      std::memcpy(out, kReplacement.data(), kReplacement.size());
      out += kReplacement.size();
      out_left -= kReplacement.size();
      ++in;
      --in_left;
    }
    const auto consumed = static_cast<std::size_t>(in - raw);
    offset_ += static_cast<std::int64_t>(consumed);
    if (exhausted_) {
      pending_length_ = 0;
    } else {
      pending_length_ -= consumed;
      std::memmove(raw, in, pending_length_);
    }
    const auto written = static_cast<std::size_t>(out - buffer);
    if (written == 0 && !exhausted_ && !(file_ended_ && pending_length_ == 0)) continue;
    if (written == 0) exhausted_ = true;
    RawBlock block;
    block.buffer_ = buffer;
    block.length_ = written;
    return block;
  }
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
    // Where the block lies in the file.
    const std::int64_t block_offset =
        read_total_ - static_cast<std::int64_t>(pending_length_ + length);
    const std::size_t whole = length;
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
        // Text behind it: a code unit that is not Ctrl-Z, or a lone byte.
        const auto text_in = [big_endian](const char* units, std::size_t size) {
          for (std::size_t i = 0; i < size; i += 2) {
            if (i + 1 == size) return true;
            const char low = big_endian ? units[i + 1] : units[i];
            const char high = big_endian ? units[i] : units[i + 1];
            if (low != kCtrlZ || high != 0) return true;
          }
          return false;
        };
        facts_.text_after_ctrl_z = text_in(start + unit + 2, whole - std::min(whole, unit + 2)) ||
                                   text_in(pending_.get(), pending_length_);
        if (!facts_.text_after_ctrl_z && !file_ended_) note_ctrl_z({}, true);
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
    block.name_ = &name_;
    block.offset_ = block_offset;
    return block;
  }
}

std::string_view TextBlocks::RawBlock::text() {
  if (!utf16_ || length_ == 0) return std::string_view(buffer_, length_);
  const Utf16Decoder::Step step =
      decoder_.decode_until_zero(buffer_ + start_, length_, buffer_, kBlockMemory, true);
  if (step.zero) fail_not_text(*name_, offset_ + static_cast<std::int64_t>(step.taken));
  utf16_ = false;
  length_ = step.written;
  return std::string_view(buffer_, length_);
}

}  // namespace quillon
