#include "evaluator/record_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#define QUILLON_SSE2 1
#include <emmintrin.h>
#else
#define QUILLON_SSE2 0
#endif

namespace quillon {

namespace {

// Each "" in positions first to last, taken left to right without overlap:
// the writer's form of one double quote of the text.
int doubled_quotes(const char* text, int first, int last) {
  int pairs = 0;
  const char* from = text + (first - 1);
  const char* const end = text + last;
  while (from < end) {
    const char* quote =
        static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
    if (quote == nullptr || quote + 1 >= end) break;
    if (quote[1] == '"') {
      ++pairs;
      from = quote + 2;
    } else {
      from = quote + 1;
    }
  }
  return pairs;
}

// Calls `visit` with the index of each double quote in text[from, to), in
// order: one pass over the record, 16 characters at a time where the
// processor compares them at once (every x86-64 does).
template <typename Visit>
void for_each_quote(const char* text, std::size_t from, std::size_t to, Visit&& visit) {
  std::size_t at = from;
#if QUILLON_SSE2
  const __m128i quotes = _mm_set1_epi8('"');
  for (; at + 16 <= to; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, quotes)));
    for (; found != 0; found &= found - 1) {
      visit(at + static_cast<std::size_t>(std::countr_zero(found)));
    }
  }
  // The last characters: the 16 that end at `to`, less those already seen.
  if (at < to && to - from >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + to - 16));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, quotes)));
    found &= ~0u << (16 - (to - at));
    for (; found != 0; found &= found - 1) {
      visit(to - 16 + static_cast<std::size_t>(std::countr_zero(found)));
    }
    return;
  }
#endif
  for (; at < to; ++at) {
    if (text[at] == '"') visit(at);
  }
}

}  // namespace

void measure_fields(std::string_view record, FieldLengths& lengths) {
  const int length = static_cast<int>(std::min(record.size(), kRecordLength));
  if (length < 4) return;
  const char* const text = record.data();
  auto at = [text](int position) { return text[position - 1]; };
  // Position 1 is taken as the first field's opening quote, whatever it holds.
  int field_start = 2;
  int separators = 0;
  // The first quote met inside the current field, 0 for none: only a field
  // that holds a quote can hold a "" to count once.
  int first_quote = 0;
  // A length counts the field's characters, a "" as one.
  auto field_length = [&](int last) {
    int pairs =
        first_quote != 0 && first_quote < last ? doubled_quotes(text, first_quote, last) : 0;
    return last - field_start + 1 - pairs;
  };
  // Only a double quote can end a separator, so only the quotes are looked
  // at. A separator's last quote stands at position 4 or later, before the
  // last.
  for_each_quote(text, 1, static_cast<std::size_t>(length - 1), [&](std::size_t index) {
    const int i = static_cast<int>(index) + 1;
    if (i >= 4 && at(i - 1) == ',' && at(i - 2) == '"') {
      ++separators;
      // A field closed by the sixth or a later separator has no slot; the
      // fifth's slot is taken over by the last field below.
      if (separators <= static_cast<int>(kFieldCount)) {
        lengths[static_cast<std::size_t>(separators - 1)] = field_length(i - 3);
      }
      field_start = i + 1;
      first_quote = 0;
    } else if (first_quote == 0) {
      first_quote = i;
    }
  });
  // The last character closes the last field, whatever it is.
  lengths[kCitation] = field_length(length - 1);
}

}  // namespace quillon
