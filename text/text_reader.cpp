#include "text/text_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The one-pass searches: 16 bytes at a time on every x86-64 processor, 32
// where it has AVX2.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLON_X86_SEARCH 1
#include <immintrin.h>
#else
#define QUILLON_X86_SEARCH 0
#endif

namespace quillon {

std::unique_ptr<char[]> make_block_buffer() {
  // Cleared: the searches may look at bytes behind a short block. The room
  // that only a UTF-16 file's blocks use is left alone, so that it costs
  // no memory for any other file.
  std::unique_ptr<char[]> buffer(new char[kBlockMemory + kBlockPadding]);
  std::memset(buffer.get(), 0, kFileBlockSize + kBlockPadding);
  std::memset(buffer.get() + kBlockMemory, 0, kBlockPadding);
  return buffer;
}

void TextReader::open(FileSystem& files, const std::string& name, InstructionSet instructions,
                      TextSource source) {
  blocks_.open(files, name, source);
  start(instructions);
}

void TextReader::adopt(std::unique_ptr<RawFile> file, const std::string& name,
                       InstructionSet instructions, TextSource source) {
  blocks_.adopt(std::move(file), name, source);
  start(instructions);
}

void TextReader::start(InstructionSet instructions) {
  if (!buffer_) buffer_ = make_block_buffer();
  if (!line_ends_) line_ends_ = std::make_unique<std::uint64_t[]>(kLineEndWords);
  position_ = length_ = line_end_ = 0;
  instructions_ = instructions;
}

void TextReader::close() { blocks_.close(); }

bool TextReader::refill() {
  const std::string_view block = blocks_.read(buffer_.get());
  position_ = 0;
  length_ = line_end_ = block.size();
  if (length_ == 0) return false;
  if (instructions_ != InstructionSet::kPortable) {
    mark_line_ends(instructions_, buffer_.get(), length_, line_ends_.get());
  }
  line_end_ = next_line_end(0);
  return true;
}

namespace {

std::size_t find_portably(const char* text, std::size_t from, std::size_t length) {
  const void* cr = std::memchr(text + from, kCarriageReturn, length - from);
  const std::size_t end =
      cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text) : length;
  const void* lf = std::memchr(text + from, kLineFeed, end - from);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) : end;
}

#if QUILLON_X86_SEARCH
std::size_t first_of(std::size_t at, unsigned found, std::size_t length) {
  return std::min(length, at + static_cast<std::size_t>(std::countr_zero(found)));
}

std::size_t find_16_bytes_at_a_time(const char* text, std::size_t from, std::size_t length) {
  const __m128i returns = _mm_set1_epi8(kCarriageReturn);
  const __m128i feeds = _mm_set1_epi8(kLineFeed);
  for (std::size_t at = from; at < length; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const int found = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, returns), _mm_cmpeq_epi8(chunk, feeds)));
    if (found != 0) return first_of(at, static_cast<unsigned>(found), length);
  }
  return length;
}

__attribute__((target("avx2"))) std::size_t find_32_bytes_at_a_time(const char* text,
                                                                    std::size_t from,
                                                                    std::size_t length) {
  const __m256i returns = _mm256_set1_epi8(kCarriageReturn);
  const __m256i feeds = _mm256_set1_epi8(kLineFeed);
  for (std::size_t at = from; at < length; at += 32) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const int found = _mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(chunk, returns), _mm256_cmpeq_epi8(chunk, feeds)));
    if (found != 0) return first_of(at, static_cast<unsigned>(found), length);
  }
  return length;
}

void mark_16_bytes_at_a_time(const char* text, std::size_t length, std::uint64_t* ends) {
  const __m128i returns = _mm_set1_epi8(kCarriageReturn);
  const __m128i feeds = _mm_set1_epi8(kLineFeed);
  for (std::size_t at = 0; at < length; at += 64) {
    std::uint64_t word = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 16 * part));
      const auto found = static_cast<std::uint16_t>(_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(chunk, returns), _mm_cmpeq_epi8(chunk, feeds))));
      word |= std::uint64_t{found} << (16 * part);
    }
    *ends++ = word;
  }
}

__attribute__((target("avx2"))) void mark_32_bytes_at_a_time(const char* text, std::size_t length,
                                                             std::uint64_t* ends) {
  const __m256i returns = _mm256_set1_epi8(kCarriageReturn);
  const __m256i feeds = _mm256_set1_epi8(kLineFeed);
  for (std::size_t at = 0; at < length; at += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + 32));
    const auto low_found = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(low, returns), _mm256_cmpeq_epi8(low, feeds))));
    const auto high_found = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(high, returns), _mm256_cmpeq_epi8(high, feeds))));
    *ends++ = low_found | std::uint64_t{high_found} << 32;
  }
}
#endif

}  // namespace

void mark_line_ends(InstructionSet instructions, const char* text, std::size_t length,
                    std::uint64_t* ends) {
#if QUILLON_X86_SEARCH
  if (instructions == InstructionSet::kAvx2) {
    mark_32_bytes_at_a_time(text, length, ends);
  } else {
    mark_16_bytes_at_a_time(text, length, ends);
  }
  // What was loaded behind the text is no line end, nor the word behind it.
  const std::size_t words = (length + 63) / 64;
  if (length % 64 != 0) ends[words - 1] &= (std::uint64_t{1} << (length % 64)) - 1;
  ends[words] = 0;
#else
  (void)instructions;
  (void)text;
  (void)length;
  (void)ends;
#endif
}

std::size_t find_line_end(InstructionSet instructions, const char* text, std::size_t from,
                          std::size_t length) {
#if QUILLON_X86_SEARCH
  if (instructions == InstructionSet::kAvx2) return find_32_bytes_at_a_time(text, from, length);
  if (instructions == InstructionSet::kSse2) return find_16_bytes_at_a_time(text, from, length);
#else
  (void)instructions;
#endif
  return find_portably(text, from, length);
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

std::string_view TextReader::read_filled_line(std::span<char> spill) {
  for (;;) {
    if (position_ == length_ && !refill()) return {};
    if (line_end_in_block() > position_) break;
    pass_line_end();  // an empty line
  }
  std::string_view line;
  if (whole_line(line)) {
    pass_whole_line(line);
    return line.substr(0, spill.size());
  }
  const std::size_t count = read(spill.data(), spill.size());
  skip_line();
  return std::string_view(spill.data(), count);
}

}  // namespace quillon
