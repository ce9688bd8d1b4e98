// Reading a text file: a line ends at CR LF, at a CR alone or at an LF alone,
// so files typed on DOS and on today's systems read alike and no line end is
// ever taken as text; the text ends at the physical end or at the first
// Ctrl-Z. Read in large blocks, with no allocation per line.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "text/character_predicates.h"
#include "text/instruction_set.h"
#include "text/text_blocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

inline constexpr char kCarriageReturn = 13;
inline constexpr char kLineFeed = 10;

// The bytes behind a block's text that passes over it may read (what they
// hold does not matter), so that they need no branch for a text's last few
// bytes: the searches below load up to 63 of them, a short line's copy
// (TextWriter::write_short) up to 127, the record writer up to 63 behind a
// reference that lies in the block.
inline constexpr std::size_t kBlockPadding = 128;
// One bit for each character of text[0, length), set in `ends` where a CR
// or an LF lies: a word for every 64 characters begun and one more, the bits
// behind `length` clear. 32 or 16 bytes at a time, loading up to 63 bytes
// behind `length`; not for the portable set.
void mark_line_ends(InstructionSet instructions, const char* text, std::size_t length,
                    std::uint64_t* ends);
// The words mark_line_ends() needs for a block.
inline constexpr std::size_t kLineEndWords = (kBlockMemory + 63) / 64 + 1;
// Memory for one block, kBlockMemory bytes, and the padding behind it:
// cleared where a block of the file and the padding behind it lie, and
// behind the whole, so that a search never looks at bytes that were never
// written.
std::unique_ptr<char[]> make_block_buffer();
// The index of the first CR or LF in text[from, length), or `length` when
// there is none: two library searches (one for CR, one for LF up to it)
// with the portable set, else one pass for both, 16 or 32 bytes at a time,
// which may load up to 63 bytes behind `length`: the buffer must hold
// kBlockPadding bytes there. The portable one reads nothing behind `length`.
std::size_t find_line_end(InstructionSet instructions, const char* text, std::size_t from,
                          std::size_t length);

class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens an existing file by name, to be searched with `instructions`; a
  // failure is a run-time stop.
  void open(FileSystem& files, const std::string& name, InstructionSet instructions,
            TextSource source = TextSource::kUserFile);
  // Reads a file opened elsewhere, from where it stands; `name` is the one
  // failures report.
  void adopt(std::unique_ptr<RawFile> file, const std::string& name, InstructionSet instructions,
             TextSource source);
  void close();
  // The encoding of the next user's file opened or adopted (see TextBlocks).
  void set_encoding(const TextEncoding& encoding) { blocks_.set_encoding(encoding); }
  // What reading the user's file found, once its text has ended.
  const TextFacts& facts() const { return blocks_.facts(); }

  // At the end of text: nothing more, or a Ctrl-Z next.
  bool at_end() { return position_ == length_ && !refill(); }
  // Copies the characters of the current line, at most `limit`, stopping in
  // front of the line end or the end of text. Returns the count.
  std::size_t read(char* destination, std::size_t limit);
  // The characters of the current line from the read position that are
  // already in memory, up to the line end or the end of the block; empty
  // only at a line end or the end of text. Valid until the next call; the
  // read position stays where it is.
  std::string_view line_piece();
  // Moves the read position on by `count` characters of line_piece().
  void pass(std::size_t count) { position_ += count; }
  // Hands the rest of the line to `sink` in pieces, as they lie in the
  // blocks, without holding it; then passes over the line end.
  template <typename Sink>
  void take_rest_of_line(Sink&& sink) {
    for (;;) {
      if (position_ == length_ && !refill()) return;
      const std::size_t end = line_end_in_block();
      if (end > position_) sink(std::string_view(buffer_.get() + position_, end - position_));
      position_ = end;
      if (end < length_) {
        pass_line_end();
        return;
      }
    }
  }
  // Passes over the rest of the line and its line end.
  void skip_line() {
    take_rest_of_line([](std::string_view) {});
  }
  // The rest of the current line, when it and its line end lie whole in
  // the block, so that it can be taken in one step; false when they do not
  // (at a block's end, or at the end of text), and the calls above take it.
  bool whole_line(std::string_view& line) {
    if (position_ == length_ && !refill()) return false;
    const std::size_t end = line_end_in_block();
    if (!block_lines().ends_in_block(end)) return false;
    line = std::string_view(buffer_.get() + position_, end - position_);
    return true;
  }
  // Hands the lines that lie whole in the block, from the read position on,
  // to `take(line)`, one after another, while it returns true: the reader
  // then passes over the line and its line end. A line it returns false for
  // stays where it is, and the calls end: take_whole_lines() then returns
  // false. True when no line lies whole in the rest of the block (a line
  // that goes on in the next block, or the end of text), which the calls
  // above take.
  template <typename Take>
  bool take_whole_lines(Take&& take) {
    if (position_ == length_ && !refill()) return true;
    const BlockLines block = block_lines();
    std::size_t position = position_;
    std::size_t end = line_end_in_block();
    bool taken_all = true;
    while (block.ends_in_block(end)) {
      if (!take(std::string_view(block.text + position, end - position))) {
        taken_all = false;
        break;
      }
      position = end + 1 + static_cast<std::size_t>(block.is_cr_lf(end));
      if (position == block.length) break;
      end = block.next_line_end(position);
    }
    position_ = position;
    line_end_ = end;
    return taken_all;
  }
  // Passes over the rest of a line that whole_line() gave and its line end.
  void pass_whole_line(std::string_view line) {
    const std::size_t end = position_ + line.size();
    position_ = end + 1 + static_cast<std::size_t>(block_lines().is_cr_lf(end));
  }
  // The blanks and tabs at the start of a line that whole_line() gave.
  std::size_t leading_blanks(std::string_view line) const {
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen at a time, with no branch on how many there are: the line
    // lies in the block, whose padding may be read behind it.
    if (instructions_ != InstructionSet::kPortable) {
      for (; at < line.size(); at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
        const auto blanks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')),
                                           _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t')))));
        if (blanks != 0xFFFF) {
          return std::min(line.size(), at + static_cast<std::size_t>(std::countr_one(blanks)));
        }
      }
      return line.size();
    }
#endif
    while (at < line.size() && is_blank(line[at])) ++at;
    return at;
  }
  // Passes over empty lines, takes at most `spill.size()` characters of the
  // next line that holds anything and passes over the rest of it and its
  // line end. The characters are seen where they lie in the block when the
  // whole line and its line end are there (with kBlockPadding bytes of the
  // block's memory behind them), else copied into `spill`. The view, valid
  // until the reader is next used, is empty only at the end of text, which
  // it never waits past.
  std::string_view read_filled_line(std::span<char> spill);

 private:
  // Ready to read the file from its first block on.
  void start(InstructionSet instructions);
  // Loads the next block; false at the physical end of the file.
  bool refill();
  // The index of the first CR or LF at or after the read position in the
  // block, or the block's length when it holds none.
  std::size_t line_end_in_block() {
    if (line_end_ < position_) line_end_ = next_line_end(position_);
    return line_end_;
  }
  // The block as its lines are found in it, in values that a caller going
  // through many lines keeps in registers: the stores it makes between
  // them never make it read the reader's members again.
  struct BlockLines {
    const char* text;
    std::size_t length;
    const std::uint64_t* ends;
    InstructionSet instructions;

    // The first CR or LF at or after `from`, which lies in the block, or
    // the block's length: read off the block's marks, made once when it was
    // loaded, so that a line costs a word or two of them, not a search.
    std::size_t next_line_end(std::size_t from) const {
      if (instructions == InstructionSet::kPortable) {
        return find_line_end(instructions, text, from, length);
      }
      // Two words at once, with no branch on which holds it: most lines are
      // shorter than 64 characters, and where they start is as good as
      // random.
      std::size_t word = from / 64;
      const std::uint64_t first = ends[word] & (~std::uint64_t{0} << (from % 64));
      const std::uint64_t second = ends[word + 1];
      if ((first | second) != 0) {
        const auto in_first = static_cast<std::size_t>(std::countr_zero(first));
        const auto in_second = static_cast<std::size_t>(std::countr_zero(second));
        return word * 64 + in_first +
               (in_second & (std::size_t{0} - static_cast<std::size_t>(first == 0)));
      }
      for (word += 2; word * 64 < length; ++word) {
        if (const std::uint64_t found = ends[word]; found != 0) {
          return word * 64 + static_cast<std::size_t>(std::countr_zero(found));
        }
      }
      return length;
    }
    // Whether the line end at `end` is a CR with an LF behind it.
    bool is_cr_lf(std::size_t end) const {
      return text[end] == kCarriageReturn && end + 1 < length && text[end + 1] == kLineFeed;
    }
    // Whether a line ending at `end` lies whole in the block with its line
    // end: passing over a CR that ends the block looks into the next one
    // for an LF.
    bool ends_in_block(std::size_t end) const {
      return end + 1 < length || (end < length && text[end] == kLineFeed);
    }
  };
  BlockLines block_lines() const {
    return {buffer_.get(), length_, line_ends_.get(), instructions_};
  }
  std::size_t next_line_end(std::size_t from) const { return block_lines().next_line_end(from); }
  // At a CR or an LF: passes over it, and over an LF right after a CR,
  // which may lie in the next block.
  void pass_line_end() {
    if (buffer_[position_++] == kCarriageReturn && (position_ < length_ || refill()) &&
        buffer_[position_] == kLineFeed) {
      ++position_;
    }
  }

  TextBlocks blocks_;
  std::unique_ptr<char[]> buffer_;
  // The block's line ends, a bit for each character.
  std::unique_ptr<std::uint64_t[]> line_ends_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  // The first line end at or after the read position, once found: a line
  // taken in several steps is searched only once.
  std::size_t line_end_ = 0;
  InstructionSet instructions_ = InstructionSet::kPortable;
};

}  // namespace quillon
