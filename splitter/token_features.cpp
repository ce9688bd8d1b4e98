#include "splitter/token_features.h"

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "splitter/word_lexicon.h"
#include "text/character_predicates.h"

namespace quillon {

namespace {

// The marks that get a shape of their own; any other is one of two shapes.
constexpr std::string_view kMarks[] = {".",
                                       ",",
                                       ";",
                                       ":",
                                       "(",
                                       ")",
                                       "[",
                                       "]",
                                       "{",
                                       "}",
                                       "\"",
                                       "'",
                                       "-",
                                       "/",
                                       "&",
                                       "?",
                                       "!",
                                       "*",
                                       "+",
                                       "=",
                                       "#",
                                       "<",
                                       ">",
                                       "\xE2\x80\x9C" /* “ */,
                                       "\xE2\x80\x9D" /* ” */,
                                       "\xE2\x80\x98" /* ‘ */,
                                       "\xE2\x80\x99" /* ’ */,
                                       "\xC2\xAB" /* « */,
                                       "\xC2\xBB" /* » */,
                                       "\xE2\x80\x9E" /* „ */,
                                       "\xE2\x80\x93" /* – */,
                                       "\xE2\x80\x94" /* — */,
                                       "\xE2\x80\xA6" /* … */,
                                       "\xC2\xA7" /* § */,
                                       "\xE2\x80\xB9" /* ‹ */,
                                       "\xE2\x80\xBA" /* › */};
constexpr std::size_t kMarkCount = std::size(kMarks);

// Which way each quotation mark turns: +1 opens (“ ‘ « „ ‹), -1 closes (” » ›),
// 0 for the straight ones and ’, which open or close by where they stand.
constexpr std::array<std::int8_t, kMarkCount> quote_sides() {
  std::array<std::int8_t, kMarkCount> sides{};
  for (std::size_t i = 0; i < kMarkCount; ++i) {
    for (std::string_view mark :
         {"\xE2\x80\x9C", "\xE2\x80\x98", "\xC2\xAB", "\xE2\x80\x9E", "\xE2\x80\xB9"}) {
      if (kMarks[i] == mark) sides[i] = 1;
    }
    for (std::string_view mark : {"\xE2\x80\x9D", "\xC2\xBB", "\xE2\x80\xBA"}) {
      if (kMarks[i] == mark) sides[i] = -1;
    }
  }
  return sides;
}
constexpr auto kQuoteSides = quote_sides();

// Shapes: words 0..63, numbers 64..79, marks 80.., links last.
constexpr std::uint8_t kNumberShapes = 64;
constexpr std::uint8_t kMarkShapes = 80;
constexpr std::uint8_t kLinkShape = kMarkShapes + kMarkCount + 2;

enum Coarse : std::uint8_t {
  kLowerWord,
  kCapitalWord,
  kCapitalsWord,
  kInitial,
  kSmallNumber,
  kYear,
  kLongNumber,
  kFullStop,
  kComma,
  kColon,
  kOpening,
  kClosing,
  kQuote,
  kDash,
  kOtherMark,
  kLinkToken,
};

// Most marks are one ASCII byte, the first 23: their places by byte, and
// kMarkCount for any other byte.
constexpr std::size_t kOneByteMarks = 23;
constexpr std::array<std::uint8_t, 256> one_byte_marks() {
  std::array<std::uint8_t, 256> places{};
  places.fill(static_cast<std::uint8_t>(kMarkCount));
  for (std::size_t i = 0; i < kOneByteMarks; ++i) {
    places[static_cast<unsigned char>(kMarks[i][0])] = static_cast<std::uint8_t>(i);
  }
  return places;
}
constexpr auto kOneByteMarkPlaces = one_byte_marks();

std::size_t mark_index(std::string_view mark) {
  if (mark.size() == 1) return kOneByteMarkPlaces[static_cast<unsigned char>(mark[0])];
  for (std::size_t i = kOneByteMarks; i < kMarkCount; ++i) {
    if (kMarks[i].size() == mark.size() && kMarks[i][0] == mark[0] && kMarks[i] == mark) return i;
  }
  return kMarkCount + 1;
}

Coarse coarse_of_mark(std::size_t index) {
  switch (index) {
    case 0:
      return kFullStop;
    case 1:
      return kComma;
    case 2:
    case 3:
      return kColon;
    case 4:
    case 6:
    case 8:
      return kOpening;
    case 5:
    case 7:
    case 9:
      return kClosing;
    case 10:
    case 11:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 34:
    case 35:
      return kQuote;
    case 12:
    case 30:
    case 31:
      return kDash;
    default:
      return kOtherMark;
  }
}

struct Shape {
  std::uint8_t shape;
  Coarse coarse;
};

// A token's folded_word_hash() and, for a word, the counts its shape is made
// of, in one pass over its bytes.
struct WordScan {
  std::uint32_t hash = kFoldedHashStart;
  std::size_t upper = 0, lower = 0, wide = 0;
};

WordScan scan_word(std::string_view word) {
  WordScan scan;
  for (char c : word) {
    const unsigned char b = static_cast<unsigned char>(c);
    scan.upper += is_upper(b);
    scan.lower += is_lower(b);
    scan.wide += b >= 0x80;
    scan.hash = folded_hash_step(scan.hash, c);
  }
  return scan;
}

// The hash of three bytes, unrolled: a suffix's length is known.
std::uint32_t folded_hash3(const char* at) {
  return folded_hash_step(folded_hash_step(folded_hash_step(kFoldedHashStart, at[0]), at[1]),
                          at[2]);
}

// `scan` is the token's scan_word().
// A word's length by its letters, looked up up to 6 letters, and kLongWord
// from 7 on.
constexpr std::uint8_t word_length(std::size_t letters) {
  return letters <= 1 ? 0 : letters == 2 ? 1 : letters == 3 ? 2 : letters <= 6 ? 3 : 4;
}
constexpr std::uint8_t kLongWord = word_length(7);
constexpr std::array<std::uint8_t, 7> kLengths = {word_length(0), word_length(1), word_length(2),
                                                  word_length(3), word_length(4), word_length(5),
                                                  word_length(6)};

Shape shape_of(std::string_view word, TokenKind kind, const WordScan& scan) {
  switch (kind) {
    case TokenKind::kLink:
      return {kLinkShape, kLinkToken};
    case TokenKind::kNumber: {
      const std::size_t digits = std::min<std::size_t>(word.size(), 6);
      const bool year = word.size() == 4 && (word[0] == '1' || word[0] == '2') &&
                        (word.substr(0, 2) >= "15" && word.substr(0, 2) <= "20");
      return {static_cast<std::uint8_t>(kNumberShapes + digits * 2 + (year ? 1 : 0)),
              year ? kYear : (word.size() <= 3 ? kSmallNumber : kLongNumber)};
    }
    case TokenKind::kMark: {
      const std::size_t index = mark_index(word);
      return {static_cast<std::uint8_t>(kMarkShapes + index), coarse_of_mark(index)};
    }
    case TokenKind::kWord:
      break;
  }
  const std::size_t upper = scan.upper, lower = scan.lower, wide = scan.wide;
  const unsigned char first = static_cast<unsigned char>(word[0]);
  // A wide first letter counts as a capital when the rest is small letters:
  // most are (Ł, Ö, Ž).
  // (Each part is worked out: a branch on a capital goes wrong too often.)
  const bool capital = is_upper(first) | ((first >= 0x80) & (lower > 0) & (upper == 0));
  std::uint8_t casing = 0;  // small, Capital, CAPITALS, mIxed
  if (upper == 0 && !capital) {
    casing = 0;
  } else if (capital && upper <= 1) {
    casing = 1;
  } else if (lower == 0) {
    casing = 2;
  } else {
    casing = 3;
  }
  const std::size_t letters = upper + lower + (wide + 1) / 2;
  const std::uint8_t length = letters < kLengths.size() ? kLengths[letters] : kLongWord;
  const auto shape = static_cast<std::uint8_t>((casing * 5 + length) * 2 + (wide > 0 ? 1 : 0));
  Coarse coarse = kLowerWord;
  if (letters <= 1 && (casing == 1 || casing == 2)) {
    coarse = kInitial;
  } else if (casing == 2 && letters > 1) {
    coarse = kCapitalsWord;
  } else if (casing != 0) {
    coarse = kCapitalWord;
  }
  return {shape, coarse};
}

constexpr std::uint8_t bucket(std::size_t value, std::initializer_list<std::size_t> bounds) {
  std::uint8_t b = 0;
  for (std::size_t bound : bounds) {
    if (value < bound) return b;
    ++b;
  }
  return b;
}

// A token's place from the start, and from the end, as bucket() gives it,
// looked up: bucket() runs through its bounds, and its branches go wrong.
template <std::size_t kSize>
constexpr std::array<std::uint8_t, kSize> buckets(std::initializer_list<std::size_t> bounds) {
  std::array<std::uint8_t, kSize> table{};
  for (std::size_t value = 0; value < kSize; ++value) table[value] = bucket(value, bounds);
  return table;
}
// Past the last bound the bucket is one more than the table's last.
constexpr auto kPositions = buckets<36>({1, 2, 3, 4, 5, 7, 10, 15, 23, 36});
constexpr auto kFromEnd = buckets<22>({2, 3, 4, 6, 9, 14, 22});
// The commas in front of a token.
constexpr auto kCommas = buckets<7>({1, 2, 3, 4, 7});

// The hash of a feature: its template and up to three values, mixed once
// (a token has 32 of them, so the mix is cheap; the buckets are its high
// bits).
constexpr std::uint32_t kKindFactor = 0x27D4EB2Fu;
constexpr std::uint32_t kFactorA = 0x9E3779B1u;
constexpr std::uint32_t kOffsetB = 0x7F4A7C15u;
constexpr std::uint32_t kFactorB = 0x85EBCA77u;
constexpr std::uint32_t kOffsetC = 0x165667B1u;
constexpr std::uint32_t kFactorC = 0xC2B2AE3Du;
constexpr std::uint32_t kMix1 = 0x2C1B3C6Du;
constexpr std::uint32_t kMix2 = 0x297A2D39u;

constexpr std::uint32_t feature(std::uint32_t kind, std::uint32_t a, std::uint32_t b,
                                std::uint32_t c) {
  std::uint32_t h = (kind + 1) * kKindFactor ^ a * kFactorA ^ (b + kOffsetB) * kFactorB ^
                    (c + kOffsetC) * kFactorC;
  h ^= h >> 15;
  h *= kMix1;
  h ^= h >> 12;
  h *= kMix2;
  return h ^ (h >> 15);
}

constexpr std::uint32_t kStart = 0x51A27u;  // the word before the first token
constexpr std::uint32_t kEnd = 0xE4Du;      // the word behind the last

// Each feature's lane (kLaneFeatures).
constexpr std::array<std::uint8_t, kFeaturesPerToken> lanes_of_features() {
  std::array<std::uint8_t, kFeaturesPerToken> lanes{};
  for (std::size_t l = 0; l < kFeaturesPerToken; ++l) {
    lanes[kLaneFeatures[l]] = static_cast<std::uint8_t>(l);
  }
  return lanes;
}
constexpr auto kLaneOf = lanes_of_features();

// Hands feature kKind, its lane and its values, 0 for those it does not
// take, to `sink`. A feature takes no more values than its lane hashes.
template <std::uint32_t kKind, class Sink, class... Values>
[[gnu::always_inline]] inline void put(Sink& sink, Values... values) {
  static_assert(sizeof...(Values) <= kLaneValues[kLaneOf[kKind]]);
  const std::array<std::uint32_t, 3> v{static_cast<std::uint32_t>(values)...};
  sink(kKind, std::size_t{kLaneOf[kKind]}, v[0], v[1], v[2]);
}

}  // namespace

void FeatureContext::prepare(std::string_view text, const ReferenceTokens& tokens,
                             std::uint16_t* classes) {
  tokens_ = &tokens;
  text_size_ = text.size();
  std::size_t years = 0, sentences = 0, commas = 0;
  std::uint8_t quotes = 0, brackets = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < tokens.count; ++i) {
    const Token& token = tokens.items[i];
    const std::string_view word = text.substr(token.first, token.size());
    TokenFacts& facts = facts_[kEdge + i];
    // A word's hash serves its suffix too where it is that short, and its
    // look-up in the lexicon.
    const bool link = token.kind == TokenKind::kLink;
    const WordScan scan = link ? WordScan{} : scan_word(word);
    const std::uint32_t whole = scan.hash;
    facts.word = link ? 0x11AC ^ folded_word_hash(word.substr(0, 3)) : whole;
    facts.suffix = word.size() <= 3 ? (link ? folded_word_hash(word) : whole)
                                    : folded_hash3(word.data() + word.size() - 3);
    const std::uint16_t word_class =
        token.kind == TokenKind::kWord || (word.size() == 1 && word[0] == '&')
            ? word_classes(word, whole)
            : 0;
    facts.classes = static_cast<std::uint16_t>(word_class & kFeatureClasses);
    if (classes != nullptr) classes[i] = token.kind == TokenKind::kWord ? word_class : 0;
    const Shape shape = shape_of(word, token.kind, scan);
    facts.shape = shape.shape;
    facts.coarse = shape.coarse;
    facts.years = static_cast<std::uint8_t>(std::min<std::size_t>(years, 2));
    facts.sentences = static_cast<std::uint8_t>(std::min<std::size_t>(sentences, 4));
    facts.commas = commas < kCommas.size() ? kCommas[commas] : kCommas.back() + 1;
    facts.enclosed =
        static_cast<std::uint8_t>((quotes ? 1 : 0) | (std::min<std::uint8_t>(brackets, 2) << 1));
    facts.blank_after = i + 1 < tokens.count && tokens.items[i + 1].blank_before;
    // What this token changes for the ones behind it.
    if (shape.coarse == kYear) ++years;
    if (shape.coarse == kComma) ++commas;
    if (shape.coarse == kOpening) ++brackets;
    if (shape.coarse == kClosing && brackets > 0) --brackets;
    if (shape.coarse == kQuote) {
      quoted = true;
      const int side = kQuoteSides[shape.shape - kMarkShapes];
      if (side > 0) {
        quotes = 1;
      } else if (side < 0) {
        quotes = 0;
      } else {
        quotes = quotes ? 0 : (token.blank_before || i == 0 ? 1 : 0);
      }
    }
    // A full stop ends a sentence unless it ends an initial.
    if (shape.coarse == kFullStop && i > 0 && fact(i - 1).coarse != kInitial &&
        i + 1 < tokens.count && tokens.items[i + 1].blank_before) {
      ++sentences;
    }
  }
  // What the features see in front of the first token and behind the
  // last: the words kStart and kEnd, shapes of their own, nothing else.
  TokenFacts before{}, behind{};
  before.word = kStart;
  before.shape = 250;
  behind.word = kEnd;
  behind.shape = 251;
  facts_[0] = facts_[1] = before;
  facts_[kEdge + tokens.count] = facts_[kEdge + tokens.count + 1] = behind;
  // How the reference begins (a number, a bracket, a word) and whether it
  // has a quotation mark: the style in a few bits.
  std::uint8_t begins = 0;
  if (tokens.count > 1) {
    begins = static_cast<std::uint8_t>(fact(0).coarse == kSmallNumber
                                           ? 1 + (fact(1).coarse == kFullStop  ? 0
                                                  : fact(1).coarse == kClosing ? 1
                                                                               : 2)
                                       : fact(0).coarse == kOpening ? 4
                                                                    : 5);
  }
  outline_ = static_cast<std::uint8_t>(begins * 4 + (quoted ? 1 : 0) + (years > 0 ? 2 : 0));
}

// The features of token `at`, in order, each handed to `sink` as its
// template, its lane and its three values.
template <class Sink>
void FeatureContext::define(std::size_t at, Sink&& sink) const {
  const std::size_t n = tokens_->count;
  // Copies, so that what the sink writes leaves them in registers.
  const TokenFacts t = fact(at);
  const TokenFacts p1 = fact(at - 1);
  const TokenFacts p2 = fact(at - 2);
  const TokenFacts n1 = fact(at + 1);
  const TokenFacts n2 = fact(at + 2);
  const std::uint32_t w_p1 = p1.word, w_p2 = p2.word, w_n1 = n1.word, w_n2 = n2.word;
  const std::uint32_t s_p1 = p1.shape, s_p2 = p2.shape, s_n1 = n1.shape, s_n2 = n2.shape;
  const Token token = tokens_->items[at];
  const std::uint8_t position = at < kPositions.size() ? kPositions[at] : kPositions.back() + 1;
  const std::uint8_t from_end = n - at < kFromEnd.size() ? kFromEnd[n - at] : kFromEnd.back() + 1;
  const auto tenth = static_cast<std::uint32_t>(text_size_ ? token.first * 10 / text_size_ : 0);
  const std::uint32_t blanks = (token.blank_before ? 1u : 0u) | (t.blank_after ? 2u : 0u);
  put<0>(sink);
  put<1>(sink, t.word);
  put<2>(sink, t.shape);
  put<3>(sink, w_p1);
  put<4>(sink, w_n1);
  put<5>(sink, s_p1, t.shape);
  put<6>(sink, t.shape, s_n1);
  put<7>(sink, s_p2, s_p1, t.shape);
  put<8>(sink, t.shape, s_n1, s_n2);
  put<9>(sink, t.suffix, t.coarse);
  put<10>(sink, t.classes);
  put<11>(sink, p1.classes, t.coarse);
  put<12>(sink, n1.classes, t.coarse);
  put<13>(sink, position, t.coarse);
  put<14>(sink, tenth, t.coarse);
  put<15>(sink, t.enclosed, t.coarse);
  put<16>(sink, t.enclosed, t.years, t.sentences);
  put<17>(sink, t.years, t.sentences, t.coarse);
  put<18>(sink, t.sentences, t.coarse, p1.coarse);
  put<19>(sink, blanks, t.shape);
  put<20>(sink, t.commas, t.years, t.coarse);
  put<21>(sink, w_p1, t.word);
  put<22>(sink, t.word, w_n1);
  put<23>(sink, outline_, position, t.coarse);
  put<24>(sink, from_end, t.coarse);
  put<25>(sink, w_p2);
  put<26>(sink, w_n2);
  put<27>(sink, outline_, t.years, t.sentences);
  put<28>(sink, p1.coarse, t.coarse, n1.coarse);
  put<29>(sink, t.word, t.years, t.sentences > 0 ? 1 : 0);
  put<30>(sink, p2.coarse, p1.coarse, t.word);
  put<31>(sink, t.word, n1.coarse, n2.coarse);
}

#if defined(__x86_64__)
namespace {

__attribute__((target("avx2"))) inline __m256i times(__m256i v, std::uint32_t factor) {
  return _mm256_mullo_epi32(v, _mm256_set1_epi32(static_cast<int>(factor)));
}
__attribute__((target("avx2"))) inline __m256i plus(__m256i v, std::uint32_t offset) {
  return _mm256_add_epi32(v, _mm256_set1_epi32(static_cast<int>(offset)));
}
__attribute__((target("avx2"))) inline __m256i load(const std::uint32_t* at) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
}

// The values that each eight lanes hash: the most that one of them takes.
constexpr std::size_t kLaneGroups = kFeaturesPerToken / 8;
static_assert(kFeaturesPerToken % 8 == 0);
constexpr std::array<std::uint8_t, kLaneGroups> group_values() {
  std::array<std::uint8_t, kLaneGroups> values{};
  for (std::size_t l = 0; l < kFeaturesPerToken; ++l) {
    values[l / 8] = std::max(values[l / 8], kLaneValues[l]);
  }
  return values;
}
constexpr auto kGroupValues = group_values();

// What each lane's hash begins with: its template's part, and the parts of
// the values its eight lanes do not hash, which are 0.
constexpr std::array<std::uint32_t, kFeaturesPerToken> lane_starts() {
  std::array<std::uint32_t, kFeaturesPerToken> starts{};
  for (std::size_t l = 0; l < kFeaturesPerToken; ++l) {
    std::uint32_t h = (kLaneFeatures[l] + 1u) * kKindFactor;
    if (kGroupValues[l / 8] < 2) h ^= kOffsetB * kFactorB;
    if (kGroupValues[l / 8] < 3) h ^= kOffsetC * kFactorC;
    starts[l] = h;
  }
  return starts;
}
alignas(32) constexpr std::array<std::uint32_t, kFeaturesPerToken> kLaneStarts = lane_starts();

// feature() of eight lanes, kGroup's.
template <std::size_t kGroup>
__attribute__((target("avx2"))) inline void hash_group(const FeatureInputs& in,
                                                       TokenFeatureRow& row) {
  constexpr std::size_t f = 8 * kGroup;
  __m256i h = _mm256_xor_si256(load(&kLaneStarts[f]), times(load(&in.a[f]), kFactorA));
  if constexpr (kGroupValues[kGroup] >= 2) {
    h = _mm256_xor_si256(h, times(plus(load(&in.b[f]), kOffsetB), kFactorB));
  }
  if constexpr (kGroupValues[kGroup] >= 3) {
    h = _mm256_xor_si256(h, times(plus(load(&in.c[f]), kOffsetC), kFactorC));
  }
  h = _mm256_xor_si256(h, _mm256_srli_epi32(h, 15));
  h = times(h, kMix1);
  h = _mm256_xor_si256(h, _mm256_srli_epi32(h, 12));
  h = times(h, kMix2);
  h = _mm256_xor_si256(h, _mm256_srli_epi32(h, 15));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.data() + f), h);
}

__attribute__((target("avx2"))) void hash_avx2(const FeatureInputs& in, TokenFeatureRow& row) {
  static_assert(kLaneGroups == 4);
  hash_group<0>(in, row);
  hash_group<1>(in, row);
  hash_group<2>(in, row);
  hash_group<3>(in, row);
}

}  // namespace
#endif

void hash_features(const FeatureInputs& in, TokenFeatureRow& row, InstructionSet instructions) {
#if defined(__x86_64__)
  if (instructions == InstructionSet::kAvx2) {
    hash_avx2(in, row);
    return;
  }
#else
  (void)instructions;
#endif
  for (std::size_t l = 0; l < kFeaturesPerToken; ++l) {
    row[l] = feature(kLaneFeatures[l], in.a[l], in.b[l], in.c[l]);
  }
}

void FeatureContext::inputs(std::size_t at, FeatureInputs& in) const {
  define(at,
         [&in](std::uint32_t, std::size_t lane, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
           in.a[lane] = a;
           in.b[lane] = b;
           in.c[lane] = c;
         });
}

// Where the compiler knows a value to be 0, it is the same for every
// token, and `in` holds it already.
void FeatureContext::varying_inputs(std::size_t at, FeatureInputs& in) const {
  define(at,
         [&in](std::uint32_t, std::size_t lane, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
           if (!(__builtin_constant_p(a) && a == 0)) in.a[lane] = a;
           if (!(__builtin_constant_p(b) && b == 0)) in.b[lane] = b;
           if (!(__builtin_constant_p(c) && c == 0)) in.c[lane] = c;
         });
}

// Hashed as they are made: the values that are known here (the templates,
// the zeros) are folded into the hash where the code is compiled.
void FeatureContext::features(std::size_t at, TokenFeatureRow& row) const {
  define(at, [&row](std::uint32_t kind, std::size_t, std::uint32_t a, std::uint32_t b,
                    std::uint32_t c) { row[kind] = feature(kind, a, b, c); });
}

}  // namespace quillon
