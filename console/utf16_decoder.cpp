#include "console/utf16_decoder.h"

#include "console/utf8_text.h"

#if defined(__SSE2__)
#define QUILLON_SSE2 1
#include <emmintrin.h>
#else
#define QUILLON_SSE2 0
#endif

namespace quillon {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

#if QUILLON_SSE2
// Eight code units below U+0080 at `input` become eight bytes at `out`;
// false, with nothing written, when any of them is not ASCII.
bool eight_ascii_units(const char* input, char* out, bool big_endian) {
  __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input));
  if (big_endian) units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
  const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
  return true;
}
#endif

}  // namespace

Utf16Decoder::Step Utf16Decoder::decode(const char* input, std::size_t size, char* out,
                                        std::size_t room, bool at_end) const {
  auto unit_at = [&](std::size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(input[at]);
    const auto second = static_cast<unsigned char>(input[at + 1]);
    return big_endian_ ? char32_t{first} << 8 | second : char32_t{second} << 8 | first;
  };
  std::size_t taken = 0;
  std::size_t written = 0;
  while (taken + 2 <= size && room - written >= kLongestUtf8Character) {
#if QUILLON_SSE2
    // Most text is ASCII: eight code units at a time while it lasts.
    if (taken + 16 <= size && room - written >= 8 &&
        eight_ascii_units(input + taken, out + written, big_endian_)) {
      taken += 16;
      written += 8;
      continue;
    }
#endif
    const char32_t unit = unit_at(taken);
    char32_t code_point = unit;
    std::size_t units = 1;
    if (is_high_surrogate(unit)) {
      if (taken + 4 > size && !at_end) break;  // its partner may be in the next block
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
  if (at_end && taken + 1 == size && room - written >= kLongestUtf8Character) {
    written += encode_utf8(kReplacement, out + written);
    taken = size;
  }
  return {taken, written};
}

}  // namespace quillon
