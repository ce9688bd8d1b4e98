// The first of a few characters in a reference's text, sixteen characters
// at a time where the processor compares them at once (every x86-64): most
// of a reference holds none of those the rules look for.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#include "text/instruction_set.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

// The first position from `at` on that holds one of `kCharacters`, or the
// text's size.
template <char... kCharacters>
std::size_t first_of(std::string_view text, std::size_t at, InstructionSet instructions) {
  const char* const data = text.data();
  const std::size_t n = text.size();
#if defined(__SSE2__)
  for (; instructions != InstructionSet::kPortable && at + 16 <= n; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    __m128i any = _mm_setzero_si128();
    ((any = _mm_or_si128(any, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(kCharacters)))), ...);
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(any));
    if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(found));
  }
#else
  (void)instructions;
#endif
  while (at < n && ((data[at] != kCharacters) && ...)) ++at;
  return at;
}

}  // namespace quillon
