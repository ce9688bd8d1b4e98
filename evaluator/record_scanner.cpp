#include "evaluator/record_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "evaluator/field_characters.h"
#include "evaluator/utf8_characters.h"

#if defined(__SSE2__)
#define QUILLON_SSE2 1
#include <emmintrin.h>
#else
#define QUILLON_SSE2 0
#endif

// 32 characters at a time with AVX2, where the processor has it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLON_AVX2 1
#include <immintrin.h>
#else
#define QUILLON_AVX2 0
#endif

namespace quillon {

namespace {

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

// Finds the record's fields, reading from left to right, and stores in each
// slot `length_of(first, end, pairs)`: where the field's text begins and
// ends (in front of `end`, counted from 0) and the number of "" in it.
template <class LengthOf>
void measure_with(std::string_view record, FieldLengths& lengths, LengthOf length_of) {
  const int length = static_cast<int>(record.size());
  if (length < 4) return;
  const char* const text = record.data();
  // The first character is taken as the first field's opening quote,
  // whatever it holds, and the last character as the last field's closing
  // one: the fields' text lies between.
  const int end = length - 1;
  int field_start = 1;
  int separators = 0;
  // The text is read from left to right, one piece at a time: a "," is a
  // separator, else a "" is one quote of the text, else a character is
  // itself. Only a quote can begin a piece of more than one character, so
  // only the quotes are looked at; `next` is where the piece after the last
  // one taken begins, and a quote in front of it was taken with that piece.
  int next = 1;
  // The "" in the current field, each one character of its text.
  int pairs = 0;
  for_each_quote(text, 1, static_cast<std::size_t>(end), [&](std::size_t index) {
    const int p = static_cast<int>(index);
    if (p < next) return;
    if (p + 2 < end && text[p + 1] == ',' && text[p + 2] == '"') {
      ++separators;
      // A field closed by the sixth or a later separator has no slot; the
      // fifth's slot is taken over by the last field below.
      if (separators <= static_cast<int>(kFieldCount)) {
        lengths[static_cast<std::size_t>(separators - 1)] = length_of(field_start, p, pairs);
      }
      field_start = next = p + 3;
      pairs = 0;
    } else if (p + 1 < end && text[p + 1] == '"') {
      ++pairs;
      next = p + 2;
    }
  });
  lengths[kCitation] = length_of(field_start, end, pairs);
}

}  // namespace

void measure_fields(std::string_view record, FieldLengths& lengths) {
  measure_with(record, lengths, [](int first, int end, int pairs) { return end - first - pairs; });
}

void measure_field_characters(std::string_view record, FieldLengths& characters) {
  measure_with(record, characters, [record](int first, int end, int pairs) {
    const std::string_view field =
        record.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
    return static_cast<int>(utf8_characters(field)) - pairs;
  });
}

// ---- Many records of the block in one pass

// The block is taken 64 characters at a time. For each chunk three bit
// masks say, per character (bit j for the chunk's character j):
//   quotes      a double quote;
//   separators  the first quote of a separator: a quote here, a comma at
//               j + 1 and a quote at j + 2 (the two characters behind the
//               chunk are looked at, so a separator across the chunk's edge
//               is found in the chunk of its first quote);
//   line_ends   a CR or an LF.
// Separators and line ends are the only places where anything happens: a
// record's fields lie between its separators, and a line end closes it.
// The quotes are only counted: a record whose quotes are its first and
// last character and the two of each separator holds no "" to count once,
// and its lengths follow from the separators' places alone. Any other
// record (a quote inside a field, separators that overlap or that stand at
// the record's first or last character, where they do not count; too short
// or too long a line) is measured by measure_fields. Each of them shows as
// a quote count that does not add up, or as a length below 0, or by its
// length.
namespace {

constexpr std::size_t kChunk = 64;

struct ChunkMasks {
  std::uint64_t quotes;
  std::uint64_t separators;
  std::uint64_t line_ends;
};

// Plain C++, for processors without the vector instructions below.
struct PortableMasks {
  ChunkMasks operator()(const char* chunk) const {
    ChunkMasks masks{0, 0, 0};
    for (unsigned j = 0; j < kChunk; ++j) {
      const std::uint64_t bit = std::uint64_t{1} << j;
      if (chunk[j] == '"') {
        masks.quotes |= bit;
        if (chunk[j + 1] == ',' && chunk[j + 2] == '"') masks.separators |= bit;
      } else if (chunk[j] == kCarriageReturn || chunk[j] == kLineFeed) {
        masks.line_ends |= bit;
      }
    }
    return masks;
  }
};

#if QUILLON_SSE2
// Four parts of 16 characters (every x86-64).
struct Sse2Masks {
  static ChunkMasks part(const char* at) {
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i after_next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2));
    const __m128i quote = _mm_cmpeq_epi8(text, _mm_set1_epi8('"'));
    const __m128i separator =
        _mm_and_si128(_mm_and_si128(quote, _mm_cmpeq_epi8(next, _mm_set1_epi8(','))),
                      _mm_cmpeq_epi8(after_next, _mm_set1_epi8('"')));
    const __m128i line_end = _mm_or_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8(kCarriageReturn)),
                                          _mm_cmpeq_epi8(text, _mm_set1_epi8(kLineFeed)));
    auto bits = [](__m128i found) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(found)));
    };
    return {bits(quote), bits(separator), bits(line_end)};
  }
  ChunkMasks operator()(const char* chunk) const {
    ChunkMasks masks{0, 0, 0};
    for (unsigned at = 0; at < kChunk; at += 16) {
      const ChunkMasks found = part(chunk + at);
      masks.quotes |= found.quotes << at;
      masks.separators |= found.separators << at;
      masks.line_ends |= found.line_ends << at;
    }
    return masks;
  }
};
#endif

#if QUILLON_AVX2
// Two parts of 32 characters.
struct Avx2Masks {
  __attribute__((target("avx2"))) static ChunkMasks part(const char* at) {
    const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    const __m256i after_next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2));
    const __m256i quote = _mm256_cmpeq_epi8(text, _mm256_set1_epi8('"'));
    const __m256i separator =
        _mm256_and_si256(_mm256_and_si256(quote, _mm256_cmpeq_epi8(next, _mm256_set1_epi8(','))),
                         _mm256_cmpeq_epi8(after_next, _mm256_set1_epi8('"')));
    const __m256i line_end =
        _mm256_or_si256(_mm256_cmpeq_epi8(text, _mm256_set1_epi8(kCarriageReturn)),
                        _mm256_cmpeq_epi8(text, _mm256_set1_epi8(kLineFeed)));
    auto bits = [](__m256i found) __attribute__((target("avx2"))) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(found)));
    };
    return {bits(quote), bits(separator), bits(line_end)};
  }
  __attribute__((target("avx2"))) ChunkMasks operator()(const char* chunk) const {
    const ChunkMasks low = part(chunk);
    const ChunkMasks high = part(chunk + 32);
    return {low.quotes | high.quotes << 32, low.separators | high.separators << 32,
            low.line_ends | high.line_ends << 32};
  }
};
#endif

bool raises_a_maximum(const FieldLengths& lengths, const FieldLengths& maxima) {
  // One test of the five comparisons, without a branch for each.
  auto above = [&](Field field) { return static_cast<int>(lengths[field] > maxima[field]); };
  return (above(kAuthor) | above(kYear) | above(kTitle1) | above(kTitle2) | above(kCitation)) != 0;
}

// The text is taken a window of chunks at a time, in two steps. The first
// writes down the places of the window's events, separators and line ends
// alike, in order, and the quotes of each chunk. The second goes through
// the records, each from its events: the first that is no separator is its
// line end. Neither step has a branch that goes one way or the other by
// where the events fall, as a loop over the events that tells each one's
// kind does (the processor guessed wrong at every few events); the second
// step's go the same way for record after record of a file.
constexpr std::size_t kWindowChunks = 32;
constexpr std::uint32_t kWindow = kWindowChunks * kChunk;
// A record that goes on over the window's end keeps its events for the
// next window: separators only, of at most a record's length and its line
// end, or the pass stops at it.
constexpr std::size_t kCarriedEvents = (kRecordLength + 2) / 2 + 1;
// Behind the events, room for the writes made without a test of how many
// there are.
constexpr std::size_t kEventSlack = 8;

struct Window {
  std::array<std::uint32_t, kCarriedEvents + kWindow + kEventSlack> events;
  // Per chunk: its quotes, and those of the text in front of it.
  std::array<std::uint64_t, kWindowChunks> quotes;
  std::array<std::uint32_t, kWindowChunks> quotes_before;
};

// Appends the place of each bit of `bits` to `list` at `count`: the first
// four without a test (writing behind the last is harmless), the rest,
// which few chunks have, one by one.
inline void append_events(std::uint32_t* list, std::size_t& count, std::uint64_t bits,
                          std::uint32_t base) {
  std::uint32_t* const out = list + count;
  const auto found = static_cast<std::size_t>(std::popcount(bits));
  // Volatile: else the compiler gathers the four into one vector store,
  // which takes more instructions than it spares.
  volatile std::uint32_t* const slots = out;
  for (std::size_t i = 0; i < 4; ++i) {
    slots[i] = base + static_cast<std::uint32_t>(std::countr_zero(bits));
    bits &= bits - 1;
    // Else the compiler tests for the last bit after each one, a branch
    // that goes each way by the text: what these writes are to spare.
    asm("" : "+r"(bits));
  }
  if (found > 4) [[unlikely]] {
    for (std::size_t i = 4; bits != 0; ++i, bits &= bits - 1) {
      out[i] = base + static_cast<std::uint32_t>(std::countr_zero(bits));
    }
  }
  count += found;
}

// The lengths of a plain record from the places of its separators (their
// first quotes, `count` of them) and of its line end: slots 1 to 4 from the
// first four separators, a later separator's length in slot 5, which the
// last field then takes over. Returns the least length met: below 0 only
// where separators overlap or stand at the first or last character.
inline int other_lengths(const std::uint32_t* separator, std::size_t count, std::uint32_t start,
                         std::uint32_t end, FieldLengths& lengths) {
  lengths = {};
  std::uint32_t field_start = start + 1;
  int lowest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int length = static_cast<int>(separator[i] - field_start);
    lowest = std::min(lowest, length);
    lengths[std::min<std::size_t>(i, 4)] = length;
    field_start = separator[i] + 3;
  }
  // The last character closes the last field.
  lengths[kCitation] = static_cast<int>(end - 1 - field_start);
  return std::min(lowest, lengths[kCitation]);
}

template <typename Masks>
inline std::size_t measure_chunks(const char* text, std::size_t size, RecordTally& tally,
                                  Masks masks) {
  // Whole chunks only, each with the two characters behind it; places fit
  // 32 bits (blocks are far smaller; the rest is the caller's).
  size = std::min<std::size_t>(size, std::size_t{1} << 31);
  if (size < kChunk + 2) return 0;
  RecordTally kept = tally;
  Window window;
  std::uint32_t* const events = window.events.data();
  std::size_t event_count = 0;
  // The start of the open line, and the quotes in front of it.
  std::uint32_t start = 0;
  std::uint32_t quotes_before_record = 0;
  std::uint32_t quotes = 0;
  for (std::uint32_t at = 0; at + kChunk + 2 <= size;) {
    const std::uint32_t window_at = at;
    for (std::size_t c = 0; c < kWindowChunks && at + kChunk + 2 <= size; ++c, at += kChunk) {
      const ChunkMasks chunk = masks(text + at);
      window.quotes[c] = chunk.quotes;
      window.quotes_before[c] = quotes;
      quotes += static_cast<std::uint32_t>(std::popcount(chunk.quotes));
      append_events(events, event_count, chunk.separators | chunk.line_ends, at);
    }
    // The quotes in front of a line end of this window.
    auto quotes_to = [&](std::uint32_t end) {
      const std::uint32_t offset = end - window_at;
      const std::uint64_t below = (std::uint64_t{1} << (offset % kChunk)) - 1;
      return window.quotes_before[offset / kChunk] +
             static_cast<std::uint32_t>(std::popcount(window.quotes[offset / kChunk] & below));
    };
    // A separator's event stands on its first quote, a line end's on itself.
    auto is_separator = [text](std::uint32_t event) { return text[event] == '"'; };
    // Whether the record in front of `end`, with `separators` and the
    // quotes in front of `end`, is short enough and holds no "": a plain
    // record's only quotes are its separators' and perhaps its first and
    // last character. (Its lengths are below 0 only where separators
    // overlap or stand at its first or last character.)
    auto adds_up = [&](std::uint32_t end, std::size_t separators, std::uint32_t record_quotes) {
      const std::uint32_t length = end - start;
      const std::size_t expected =
          2 * separators + (text[start] == '"' ? 1u : 0u) + (text[end - 1] == '"' ? 1u : 0u);
      return (length - 4 <= kRecordLength - 4) & (record_quotes - quotes_before_record == expected);
    };
    auto count_record = [&](const FieldLengths& lengths, std::uint32_t end,
                            std::uint32_t record_quotes) {
      // Most records raise no maximum: one test for all five fields.
      if (raises_a_maximum(lengths, kept.maxima)) {
        kept.take(lengths);
      } else {
        ++kept.count;
      }
      quotes_before_record = record_quotes;
      start = end + 1;
    };
    std::size_t k = 0;
    for (;;) {
      // A line end right behind another (an empty line, or the LF of a
      // CR LF) closes nothing.
      while (k < event_count && events[k] == start && !is_separator(start)) {
        ++start;
        ++k;
      }
      // Where the record's line end is among its events: mostly the fifth,
      // behind four separators. A record of up to five fields is measured
      // here.
      std::size_t j = k;
      if (k + 5 <= event_count) [[likely]] {
        const std::uint32_t* const e = events + k;
        const unsigned kinds = (is_separator(e[0]) ? 1u : 0u) | (is_separator(e[1]) ? 2u : 0u) |
                               (is_separator(e[2]) ? 4u : 0u) | (is_separator(e[3]) ? 8u : 0u) |
                               (is_separator(e[4]) ? 16u : 0u);
        const auto separators = static_cast<std::size_t>(std::countr_one(kinds));
        if (separators <= 4) {
          // Slots 1 to 4 from the separators there are, the last field from
          // the last character: for every record of the file alike, so the
          // tests of `separators` go the same way each time.
          const std::uint32_t end = e[separators];
          auto gap = [](std::uint32_t from, std::uint32_t to) {
            return static_cast<int>(to - from);
          };
          FieldLengths lengths{};
          std::uint32_t field_start = start + 1;
          for (std::size_t i = 0; i < 4; ++i) {
            if (i < separators) {
              lengths[i] = gap(field_start, e[i]);
              field_start = e[i] + 3;
            }
          }
          lengths[kCitation] = gap(field_start + 1, end);
          const std::uint32_t record_quotes = quotes_to(end);
          if (adds_up(end, separators, record_quotes) &
              ((lengths[kAuthor] | lengths[kYear] | lengths[kTitle1] | lengths[kTitle2] |
                lengths[kCitation]) >= 0)) [[likely]] {
            count_record(lengths, end, record_quotes);
            k += separators + 1;
            continue;
          }
        }
        j = k + separators;
      }
      // Any other record, once its line end is in the window: with another
      // number of fields from the separators' places as well, if it is
      // plain; else (a "" in a field, too short or long a line) by the one
      // rule.
      while (j < event_count && is_separator(events[j])) ++j;
      if (j == event_count) break;
      const std::uint32_t end = events[j];
      const std::uint32_t record_quotes = quotes_to(end);
      FieldLengths lengths;
      if (!adds_up(end, j - k, record_quotes) ||
          other_lengths(events + k, j - k, start, end, lengths) < 0) {
        lengths = {};
        measure_fields(std::string_view(text + start, end - start), lengths);
      }
      count_record(lengths, end, record_quotes);
      k = j + 1;
    }
    // The open line's events go on into the next window, which they must
    // leave room in; a line too long for this pass is the caller's.
    if (at - start > kRecordLength + 2) break;
    assert(event_count - k <= kCarriedEvents);
    if (k > 0) {
      std::copy(events + k, events + event_count, events);
      event_count -= k;
    }
  }
  tally = kept;
  return start;
}

#if QUILLON_AVX2
// Flattened, so that the masks' AVX2 instructions are inlined into the loop.
// Every processor with AVX2 counts bits and finds the lowest one in one
// instruction each as well.
__attribute__((target("avx2,popcnt,bmi"), flatten)) std::size_t measure_chunks_avx2(
    const char* text, std::size_t size, RecordTally& tally) {
  return measure_chunks(text, size, tally, Avx2Masks{});
}
#endif

}  // namespace

std::size_t measure_records(std::string_view text, InstructionSet instructions,
                            RecordTally& tally) {
#if QUILLON_AVX2
  if (instructions == InstructionSet::kAvx2) {
    return measure_chunks_avx2(text.data(), text.size(), tally);
  }
#endif
#if QUILLON_SSE2
  if (instructions != InstructionSet::kPortable) {
    return measure_chunks(text.data(), text.size(), tally, Sse2Masks{});
  }
#endif
  (void)instructions;
  return measure_chunks(text.data(), text.size(), tally, PortableMasks{});
}

}  // namespace quillon
