#include "text/utf16_decoder.h"

#include <bit>
#include <cstring>

#include "text/utf8_text.h"

// Runs of ASCII are taken 32 and 16 code units at a time with AVX2, 8 at a
// time with SSE2 (every x86-64), as the decoder's instruction set says.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLON_X86_DECODE 1
#include <immintrin.h>
#else
#define QUILLON_X86_DECODE 0
#endif

namespace quillon {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The code units looked at in one go, and what the run of one decodes to
// at most.
constexpr std::size_t kWindowUnits = 16;

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

#if QUILLON_X86_DECODE
// Whether a code unit of each lane is not ASCII or is 0000: u | (u - 1)
// keeps u's bits from 0x80 on and turns 0 into FFFF.
__m128i not_ascii_or_zero_sse2(__m128i units) {
  return _mm_or_si128(units, _mm_sub_epi16(units, _mm_set1_epi16(1)));
}

// The code units from `input` on, as far as they are ASCII and not 0000,
// 16 at a time, while `units` and `room` last: each becomes one byte at
// `out`. Returns the number taken. A zero unit is a zero byte of the
// output: the least byte put out is kept (one instruction for 32 units),
// and only when it is 0 is the output searched.
__attribute__((target("avx2"))) std::size_t ascii_units_avx2(const char* input, std::size_t units,
                                                             char* out, std::size_t room,
                                                             bool big_endian) {
  std::size_t done = 0;
  const __m256i high_bits = _mm256_set1_epi16(static_cast<short>(0xFF80));
  __m256i least = _mm256_set1_epi8(-1);
  // Thirty-two at a time while they are all ASCII, one pack for both halves;
  // the 16 at a time below find where a run ends.
  for (; done + 32 <= units && done + 32 <= room; done += 32) {
    __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(input + 2 * done));
    __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(input + 2 * done + 32));
    if (big_endian) {
      first = _mm256_or_si256(_mm256_slli_epi16(first, 8), _mm256_srli_epi16(first, 8));
      second = _mm256_or_si256(_mm256_slli_epi16(second, 8), _mm256_srli_epi16(second, 8));
    }
    if (!_mm256_testz_si256(_mm256_or_si256(first, second), high_bits)) break;
    // Packing works within each half: the quarters come out as the first's
    // units 0 to 7, the second's 0 to 7, the first's 8 to 15, the second's
    // 8 to 15, and are put in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), packed);
    least = _mm256_min_epu8(least, packed);
  }
  while (done + 16 <= units && done + 16 <= room) {
    __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(input + 2 * done));
    if (big_endian)
      chunk = _mm256_or_si256(_mm256_slli_epi16(chunk, 8), _mm256_srli_epi16(chunk, 8));
    const __m256i outside = _mm256_and_si256(chunk, high_bits);
    // Packing works within each half: the bytes of units 0 to 7 and 8 to
    // 15 land in the first and third quarters.
    const __m128i packed =
        _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(chunk, chunk), 0x08));
    if (_mm256_testz_si256(outside, outside)) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), packed);
      least = _mm256_min_epu8(least, _mm256_broadcastsi128_si256(packed));
      done += 16;
      continue;
    }
    // The ASCII in front of the first other unit is taken too, so that a
    // letter here and there among ASCII costs the one-at-a-time loop only
    // itself. Copied through a buffer: the output may lie just in front of
    // the input not yet decoded.
    const auto ascii = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi16(outside, _mm256_setzero_si256())));
    std::size_t prefix = static_cast<std::size_t>(std::countr_one(ascii)) / 2;
    alignas(16) char bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), packed);
    if (const void* zero = std::memchr(bytes, 0, prefix)) {
      prefix = static_cast<std::size_t>(static_cast<const char*>(zero) - bytes);
    }
    std::memcpy(out + done, bytes, prefix);
    done += prefix;
    break;
  }
  // In front of the first zero unit; the caller meets it there.
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(least, _mm256_setzero_si256())) != 0) {
    if (const void* zero = std::memchr(out, 0, done)) {
      done = static_cast<std::size_t>(static_cast<const char*>(zero) - out);
    }
  }
  return done;
}

std::size_t ascii_units_sse2(const char* input, std::size_t units, char* out, std::size_t room,
                             bool big_endian) {
  std::size_t done = 0;
  const __m128i high_bits = _mm_set1_epi16(static_cast<short>(0xFF80));
  for (; done + 8 <= units && done + 8 <= room; done += 8) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + 2 * done));
    if (big_endian) chunk = _mm_or_si128(_mm_slli_epi16(chunk, 8), _mm_srli_epi16(chunk, 8));
    const __m128i high = _mm_and_si128(not_ascii_or_zero_sse2(chunk), high_bits);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + done), _mm_packus_epi16(chunk, chunk));
  }
  return done;
}
#endif

}  // namespace

Utf16Decoder::Step Utf16Decoder::decode_until_zero(const char* input, std::size_t size, char* out,
                                                   std::size_t room, bool at_end) const {
  auto unit_at = [&](std::size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(input[at]);
    const auto second = static_cast<unsigned char>(input[at + 1]);
    return big_endian_ ? char32_t{first} << 8 | second : char32_t{second} << 8 | first;
  };
  std::size_t taken = 0;
  std::size_t written = 0;
  while (taken + 2 <= size && room - written >= kLongestUtf8Character) {
#if QUILLON_X86_DECODE
    std::size_t ascii = 0;
    if (instructions_ == InstructionSet::kAvx2) {
      ascii = ascii_units_avx2(input + taken, (size - taken) / 2, out + written, room - written,
                               big_endian_);
    } else if (instructions_ == InstructionSet::kSse2) {
      ascii = ascii_units_sse2(input + taken, (size - taken) / 2, out + written, room - written,
                               big_endian_);
    }
    taken += 2 * ascii;
    written += ascii;
#endif
    // One code unit at a time to the end of the window that held text
    // other than ASCII, or of the input; then ASCII runs are looked for
    // again.
    // With AVX2, back to them at the first ASCII behind other text: they
    // take the ASCII in front of the next other unit as well.
    const std::size_t window_end = taken + 2 * kWindowUnits;
    bool other = false;
    while (taken + 2 <= size && taken < window_end && room - written >= kLongestUtf8Character) {
      const char32_t unit = unit_at(taken);
      if (unit < 0x80) {
        if (unit == 0) return {taken, written, true};
        if (other && instructions_ == InstructionSet::kAvx2) break;
        out[written++] = static_cast<char>(unit);
        taken += 2;
        continue;
      }
      if (unit < 0x800) {
        other = true;
        // Two bytes: the letters of most alphabets but the East Asian ones.
        out[written++] = static_cast<char>(0xC0 | unit >> 6);
        out[written++] = static_cast<char>(0x80 | (unit & 0x3F));
        taken += 2;
        continue;
      }
      other = true;
      char32_t code_point = unit;
      std::size_t units = 1;
      if (is_high_surrogate(unit)) {
        // Its partner may be in the next block.
        if (taken + 4 > size && !at_end) return {taken, written, false};
        const bool paired = taken + 4 <= size && is_low_surrogate(unit_at(taken + 2));
        if (paired) {
          code_point = 0x10000 + ((unit - 0xD800) << 10) + (unit_at(taken + 2) - 0xDC00);
          units = 2;
        } else {
          code_point = kReplacement;
        }
      } else if (is_low_surrogate(unit)) {
        code_point = kReplacement;
      }
      written += encode_utf8(code_point, out + written);
      taken += 2 * units;
    }
  }
  if (at_end && taken + 1 == size && room - written >= kLongestUtf8Character) {
    written += encode_utf8(kReplacement, out + written);
    taken = size;
  }
  return {taken, written, false};
}

}  // namespace quillon
