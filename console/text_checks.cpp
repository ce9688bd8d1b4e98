#include "console/text_checks.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLON_X86_CHECKS 1
#include <immintrin.h>
#else
#define QUILLON_X86_CHECKS 0
#endif

namespace quillon {

namespace {

constexpr char kZero = 0;
constexpr char kCtrlZByte = 26;

std::size_t find_portably(const char* text, std::size_t length) {
  const void* zero = std::memchr(text, kZero, length);
  const std::size_t end =
      zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : length;
  const void* ctrl_z = std::memchr(text, kCtrlZByte, end);
  return ctrl_z ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - text) : end;
}

#if QUILLON_X86_CHECKS
std::size_t find_16_bytes_at_a_time(const char* text, std::size_t length) {
  const __m128i zeros = _mm_setzero_si128();
  const __m128i ctrl_zs = _mm_set1_epi8(kCtrlZByte);
  std::size_t at = 0;
  for (; at + 64 <= length; at += 64) {
    __m128i any = _mm_setzero_si128();
    for (int part = 0; part < 4; ++part) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 16 * part));
      any = _mm_or_si128(
          any, _mm_or_si128(_mm_cmpeq_epi8(chunk, zeros), _mm_cmpeq_epi8(chunk, ctrl_zs)));
    }
    if (_mm_movemask_epi8(any) != 0) break;
  }
  return at + find_portably(text + at, length - at);
}

__attribute__((target("avx2"))) std::size_t find_32_bytes_at_a_time(const char* text,
                                                                    std::size_t length) {
  const __m256i zeros = _mm256_setzero_si256();
  const __m256i ctrl_zs = _mm256_set1_epi8(kCtrlZByte);
  std::size_t at = 0;
  for (; at + 64 <= length; at += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + 32));
    const __m256i any = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(low, zeros), _mm256_cmpeq_epi8(low, ctrl_zs)),
        _mm256_or_si256(_mm256_cmpeq_epi8(high, zeros), _mm256_cmpeq_epi8(high, ctrl_zs)));
    if (_mm256_movemask_epi8(any) != 0) break;
  }
  return at + find_portably(text + at, length - at);
}

struct ChunkBits {
  std::uint64_t high;  // bytes from 0x80 on
  std::uint64_t feeds;
  std::uint64_t returns;
};

ChunkBits chunk_bits(const char* text) {
  ChunkBits bits{0, 0, 0};
  for (int part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * part));
    const auto shift = static_cast<unsigned>(16 * part);
    bits.high |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(chunk))} << shift;
    bits.feeds |= std::uint64_t{static_cast<std::uint16_t>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))))}
                  << shift;
    bits.returns |= std::uint64_t{static_cast<std::uint16_t>(
                        _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'))))}
                    << shift;
  }
  return bits;
}
#endif

bool in(unsigned char byte, unsigned low, unsigned high) { return byte >= low && byte <= high; }

// The length of the well-formed character that `lead` begins (0 for none)
// and the range its second byte must lie in.
int character_length(unsigned char lead, unsigned& low, unsigned& high) {
  low = 0x80;
  high = 0xBF;
  if (lead < 0x80) return 1;
  if (in(lead, 0xC2, 0xDF)) return 2;
  if (in(lead, 0xE0, 0xEF)) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    return 3;
  }
  if (in(lead, 0xF0, 0xF4)) {
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    return 4;
  }
  return 0;
}

}  // namespace

std::size_t find_zero_or_ctrl_z(InstructionSet instructions, const char* text, std::size_t length) {
#if QUILLON_X86_CHECKS
  if (instructions == InstructionSet::kAvx2) return find_32_bytes_at_a_time(text, length);
  if (instructions == InstructionSet::kSse2) return find_16_bytes_at_a_time(text, length);
#else
  (void)instructions;
#endif
  return find_portably(text, length);
}

std::size_t find_zero_unit(const char* text, std::size_t length) {
  const std::size_t units = length - length % 2;
  for (std::size_t at = 0; at < units; at += 2) {
    if (text[at] == 0 && text[at + 1] == 0) return at;
  }
  return length;
}

bool looks_like_utf16(const char* text, std::size_t length, bool& big_endian) {
  std::size_t at_even = 0;
  std::size_t at_odd = 0;
  for (std::size_t at = 0; at < length; ++at) {
    if (text[at] != 0) continue;
    if (at % 2 == 0) {
      ++at_even;
    } else {
      ++at_odd;
    }
  }
  const std::size_t units = (length + 1) / 2;
  const std::size_t more = at_odd >= at_even ? at_odd : at_even;
  const std::size_t fewer = at_odd >= at_even ? at_even : at_odd;
  if (more * 2 < units || fewer * 16 > more) return false;
  big_endian = at_even > at_odd;
  return true;
}

void Utf8Watch::take_byte(unsigned char byte) {
  if (expected_ > 0) {
    if (!in(byte, low_, high_)) {
      bad_line_ = character_line_;
      return;
    }
    --expected_;
    low_ = 0x80;
    high_ = 0xBF;
    return;
  }
  if (byte < 0x80) {
    if (byte == '\r') {
      ++line_;
    } else if (byte == '\n' && !after_cr_) {
      ++line_;
    }
    after_cr_ = byte == '\r';
    return;
  }
  after_cr_ = false;
  const int length = character_length(byte, low_, high_);
  if (length == 0) {
    bad_line_ = line_;
    return;
  }
  expected_ = length - 1;
  character_line_ = line_;
}

void Utf8Watch::take(const char* text, std::size_t length) {
  std::size_t at = 0;
  // The rest of a character that the block before began.
  while (bad_line_ == 0 && expected_ > 0 && at < length) {
    take_byte(static_cast<unsigned char>(text[at++]));
  }
  if (bad_line_ != 0) return;
#if QUILLON_X86_CHECKS
  if (instructions_ != InstructionSet::kPortable) {
    // Whole chunks of 64: the line ends counted from their bits, and only
    // the bytes from 0x80 on looked at one by one. A character that the
    // block's end cuts is left to the byte-by-byte loop.
    std::size_t resume = at;  // behind the last character checked
    for (; at + 64 <= length; at += 64) {
      const ChunkBits bits = chunk_bits(text + at);
      const std::uint64_t ends =
          bits.returns | (bits.feeds & ~((bits.returns << 1) | (after_cr_ ? 1u : 0u)));
      for (std::uint64_t high = bits.high; high != 0; high &= high - 1) {
        const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(high));
        if (place < resume) continue;
        const auto lead = static_cast<unsigned char>(text[place]);
        unsigned low = 0;
        unsigned top = 0;
        const auto bytes = static_cast<std::size_t>(character_length(lead, low, top));
        const std::uint64_t before = (std::uint64_t{1} << (place - at)) - 1;
        const auto line = line_ + std::popcount(ends & before);
        if (bytes == 0) {
          bad_line_ = line;
          return;
        }
        if (place + bytes > length) {
          // Cut by the block's end: from here on byte by byte.
          line_ = line;
          after_cr_ = false;
          for (std::size_t i = place; i < length && bad_line_ == 0; ++i) {
            take_byte(static_cast<unsigned char>(text[i]));
          }
          return;
        }
        bool fits = in(static_cast<unsigned char>(text[place + 1]), low, top);
        for (std::size_t i = 2; i < bytes; ++i) {
          fits = fits && in(static_cast<unsigned char>(text[place + i]), 0x80, 0xBF);
        }
        if (!fits) {
          bad_line_ = line;
          return;
        }
        resume = place + bytes;
      }
      line_ += std::popcount(ends);
      after_cr_ = (bits.returns >> 63) != 0;
    }
    // Bytes of a character checked above lie in no line end.
    if (resume > at) at = resume;
  }
#endif
  for (; at < length && bad_line_ == 0; ++at) take_byte(static_cast<unsigned char>(text[at]));
}

void Utf8Watch::end_of_text() {
  if (bad_line_ == 0 && expected_ > 0) bad_line_ = character_line_;
  expected_ = 0;
}

}  // namespace quillon
