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

// A word's length by its letters, looked up up to 6 letters, and kLongWord
// from 7 on.
constexpr std::uint8_t word_length(std::size_t letters) {
  return letters <= 1 ? 0 : letters == 2 ? 1 : letters == 3 ? 2 : letters <= 6 ? 3 : 4;
}
constexpr std::uint8_t kLongWord = word_length(7);
constexpr std::array<std::uint8_t, 7> kLengths = {word_length(0), word_length(1), word_length(2),
                                                  word_length(3), word_length(4), word_length(5),
                                                  word_length(6)};

// `scan` is the token's scan_word().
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

// The features of a token, or of a batch of tokens at once: `v` gives the
// values (values(-1) those of the token in front), and each feature goes to
// sink.take<template>(values...) in order.
template <class Values, class Sink>
[[gnu::always_inline]] inline void define(const Values& v, Sink& sink) {
  sink.template take<0>();
  sink.template take<1>(v.word(0));
  sink.template take<2>(v.shape(0));
  sink.template take<3>(v.word(-1));
  sink.template take<4>(v.word(1));
  sink.template take<5>(v.shape(-1), v.shape(0));
  sink.template take<6>(v.shape(0), v.shape(1));
  sink.template take<7>(v.shape(-2), v.shape(-1), v.shape(0));
  sink.template take<8>(v.shape(0), v.shape(1), v.shape(2));
  sink.template take<9>(v.suffix(), v.coarse(0));
  sink.template take<10>(v.classes(0));
  sink.template take<11>(v.classes(-1), v.coarse(0));
  sink.template take<12>(v.classes(1), v.coarse(0));
  sink.template take<13>(v.position(), v.coarse(0));
  sink.template take<14>(v.tenth(), v.coarse(0));
  sink.template take<15>(v.enclosed(), v.coarse(0));
  sink.template take<16>(v.enclosed(), v.years(), v.sentences());
  sink.template take<17>(v.years(), v.sentences(), v.coarse(0));
  sink.template take<18>(v.sentences(), v.coarse(0), v.coarse(-1));
  sink.template take<19>(v.blanks(), v.shape(0));
  sink.template take<20>(v.commas(), v.years(), v.coarse(0));
  sink.template take<21>(v.word(-1), v.word(0));
  sink.template take<22>(v.word(0), v.word(1));
  sink.template take<23>(v.outline(), v.position(), v.coarse(0));
  sink.template take<24>(v.from_end(), v.coarse(0));
  sink.template take<25>(v.word(-2));
  sink.template take<26>(v.word(2));
  sink.template take<27>(v.outline(), v.years(), v.sentences());
  sink.template take<28>(v.coarse(-1), v.coarse(0), v.coarse(1));
  sink.template take<29>(v.word(0), v.years(), v.any_sentences());
  sink.template take<30>(v.coarse(-2), v.coarse(-1), v.word(0));
  sink.template take<31>(v.word(0), v.coarse(1), v.coarse(2));
}

// One token's values, read off the columns at `i` (its place in them).
struct TokenValues {
  const TokenColumns& c;
  std::size_t i;
  std::uint8_t outline_value;
  std::size_t at(int d) const { return i + static_cast<std::size_t>(d); }
  std::uint32_t word(int d) const { return c.word[at(d)]; }
  std::uint32_t shape(int d) const { return c.shape[at(d)]; }
  std::uint32_t coarse(int d) const { return c.coarse[at(d)]; }
  std::uint32_t classes(int d) const { return c.classes[at(d)]; }
  std::uint32_t suffix() const { return c.suffix[i]; }
  std::uint32_t years() const { return c.years[i]; }
  std::uint32_t sentences() const { return c.sentences[i]; }
  std::uint32_t any_sentences() const { return c.sentences[i] > 0 ? 1 : 0; }
  std::uint32_t commas() const { return c.commas[i]; }
  std::uint32_t enclosed() const { return c.enclosed[i]; }
  std::uint32_t blanks() const { return c.blanks[i]; }
  std::uint32_t position() const { return c.position[i]; }
  std::uint32_t from_end() const { return c.from_end[i]; }
  std::uint32_t tenth() const { return c.tenth[i]; }
  std::uint32_t outline() const { return outline_value; }
};

// Hashed as they come: the values that are known here (the templates,
// the zeros) are folded into the hash where the code is compiled.
struct RowSink {
  TokenFeatureRow row;
  template <std::uint32_t kKind, class... Values>
  void take(Values... values) {
    static_assert(sizeof...(Values) <= 3);
    const std::array<std::uint32_t, 3> v{values...};
    row[kKind] = feature(kKind, v[0], v[1], v[2]);
  }
};

}  // namespace

namespace {

void clear_column_entry(TokenColumns& c, std::size_t at) {
  c.word[at] = c.suffix[at] = 0;
  c.classes[at] = 0;
  c.shape[at] = c.coarse[at] = c.years[at] = c.sentences[at] = c.commas[at] = 0;
  c.enclosed[at] = c.blanks[at] = c.position[at] = c.from_end[at] = c.tenth[at] = 0;
}

}  // namespace

void FeatureContext::prepare(std::string_view text, const ReferenceTokens& tokens,
                             std::uint16_t* classes) {
  TokenColumns& c = columns_;
  constexpr std::size_t kEdge = TokenColumns::kEdge;
  const std::size_t n = tokens.count;
  const TextTenths tenths(text.size());
  std::size_t years = 0, sentences = 0, commas = 0;
  std::uint8_t quotes = 0, brackets = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < n; ++i) {
    const Token& token = tokens.items[i];
    const std::string_view word = text.substr(token.first, token.size());
    const std::size_t at = kEdge + i;
    // A word's hash serves its suffix too where it is that short, and its
    // look-up in the lexicon.
    const bool link = token.kind == TokenKind::kLink;
    const WordScan scan = link ? WordScan{} : scan_word(word);
    const std::uint32_t whole = scan.hash;
    c.word[at] = link ? 0x11AC ^ folded_word_hash(word.substr(0, 3)) : whole;
    c.suffix[at] = word.size() <= 3 ? (link ? folded_word_hash(word) : whole)
                                    : folded_hash3(word.data() + word.size() - 3);
    const std::uint16_t word_class =
        token.kind == TokenKind::kWord || (word.size() == 1 && word[0] == '&')
            ? word_classes(word, whole)
            : 0;
    c.classes[at] = static_cast<std::uint16_t>(word_class & kFeatureClasses);
    if (classes != nullptr) classes[i] = token.kind == TokenKind::kWord ? word_class : 0;
    const Shape shape = shape_of(word, token.kind, scan);
    c.shape[at] = shape.shape;
    c.coarse[at] = shape.coarse;
    c.years[at] = static_cast<std::uint8_t>(std::min<std::size_t>(years, 2));
    c.sentences[at] = static_cast<std::uint8_t>(std::min<std::size_t>(sentences, 4));
    c.commas[at] = commas < kCommas.size() ? kCommas[commas] : kCommas.back() + 1;
    c.enclosed[at] =
        static_cast<std::uint8_t>((quotes ? 1 : 0) | (std::min<std::uint8_t>(brackets, 2) << 1));
    const bool blank_after = i + 1 < n && tokens.items[i + 1].blank_before;
    c.blanks[at] = static_cast<std::uint8_t>((token.blank_before ? 1 : 0) | (blank_after ? 2 : 0));
    c.position[at] = i < kPositions.size() ? kPositions[i] : kPositions.back() + 1;
    c.from_end[at] = n - i < kFromEnd.size() ? kFromEnd[n - i] : kFromEnd.back() + 1;
    c.tenth[at] = tenths.of(token.first);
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
    if (shape.coarse == kFullStop && i > 0 && c.coarse[at - 1] != kInitial && blank_after) {
      ++sentences;
    }
  }
  // The stand-ins and the lanes a batch runs past the last token read get
  // defined values, so that no lane reads what an earlier reference left
  // or what was never written.
  for (std::size_t at : {std::size_t{0}, std::size_t{1}}) clear_column_entry(c, at);
  for (std::size_t at = kEdge + n;
       at < std::min(kEdge + n + kEdge + kBatchTokens, TokenColumns::kSize); ++at) {
    clear_column_entry(c, at);
  }
  // What the features see in front of the first token and behind the
  // last: the words kStart and kEnd, shapes of their own, nothing else
  // (the rest was cleared above).
  for (std::size_t at : {std::size_t{0}, std::size_t{1}, kEdge + n, kEdge + n + 1}) {
    const bool before = at < kEdge;
    c.word[at] = before ? kStart : kEnd;
    c.shape[at] = before ? 250 : 251;
  }
  // How the reference begins (a number, a bracket, a word) and whether it
  // has a quotation mark: the style in a few bits.
  std::uint8_t begins = 0;
  if (n > 1) {
    const std::uint8_t first = c.coarse[kEdge], second = c.coarse[kEdge + 1];
    begins = static_cast<std::uint8_t>(first == kSmallNumber ? 1 + (second == kFullStop  ? 0
                                                                    : second == kClosing ? 1
                                                                                         : 2)
                                       : first == kOpening   ? 4
                                                             : 5);
  }
  outline_ = static_cast<std::uint8_t>(begins * 4 + (quoted ? 1 : 0) + (years > 0 ? 2 : 0));
}

void FeatureContext::features(std::size_t at, TokenFeatureRow& row) const {
  RowSink sink;
  define(TokenValues{columns_, TokenColumns::kEdge + at, outline_}, sink);
  row = sink.row;
}

#if defined(__x86_64__)
namespace {

__attribute__((target("avx2"))) inline __m256i times(__m256i v, std::uint32_t factor) {
  return _mm256_mullo_epi32(v, _mm256_set1_epi32(static_cast<int>(factor)));
}
__attribute__((target("avx2"))) inline __m256i plus(__m256i v, std::uint32_t offset) {
  return _mm256_add_epi32(v, _mm256_set1_epi32(static_cast<int>(offset)));
}

// A batch's values: where the columns hold them for its first token, read
// eight tokens at a time by the sink.
template <class T>
struct Lanes {
  const T* at;
};
struct Broadcast {
  std::uint32_t value;
};
struct AnyLanes {  // 1 where the byte is not 0
  const std::uint8_t* at;
};

__attribute__((target("avx2"))) inline __m256i widened(Lanes<std::uint32_t> lanes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes.at));
}
__attribute__((target("avx2"))) inline __m256i widened(Lanes<std::uint16_t> lanes) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes.at)));
}
__attribute__((target("avx2"))) inline __m256i widened(Lanes<std::uint8_t> lanes) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes.at)));
}
__attribute__((target("avx2"))) inline __m256i widened(Broadcast value) {
  return _mm256_set1_epi32(static_cast<int>(value.value));
}
__attribute__((target("avx2"))) inline __m256i widened(AnyLanes lanes) {
  return _mm256_min_epu32(widened(Lanes<std::uint8_t>{lanes.at}), _mm256_set1_epi32(1));
}

struct BatchValues {
  const TokenColumns& c;
  std::size_t i;
  std::uint8_t outline_value;
  std::size_t at(int d) const { return i + static_cast<std::size_t>(d); }
  Lanes<std::uint32_t> word(int d) const { return {&c.word[at(d)]}; }
  Lanes<std::uint8_t> shape(int d) const { return {&c.shape[at(d)]}; }
  Lanes<std::uint8_t> coarse(int d) const { return {&c.coarse[at(d)]}; }
  Lanes<std::uint16_t> classes(int d) const { return {&c.classes[at(d)]}; }
  Lanes<std::uint32_t> suffix() const { return {&c.suffix[i]}; }
  Lanes<std::uint8_t> years() const { return {&c.years[i]}; }
  Lanes<std::uint8_t> sentences() const { return {&c.sentences[i]}; }
  AnyLanes any_sentences() const { return {&c.sentences[i]}; }
  Lanes<std::uint8_t> commas() const { return {&c.commas[i]}; }
  Lanes<std::uint8_t> enclosed() const { return {&c.enclosed[i]}; }
  Lanes<std::uint8_t> blanks() const { return {&c.blanks[i]}; }
  Lanes<std::uint8_t> position() const { return {&c.position[i]}; }
  Lanes<std::uint8_t> from_end() const { return {&c.from_end[i]}; }
  Lanes<std::uint8_t> tenth() const { return {&c.tenth[i]}; }
  Broadcast outline() const { return {outline_value}; }
};

// feature() of eight tokens at once; the parts of the template and of the
// values a feature does not take (zeros) are known where this is compiled.
struct BatchSink {
  __m256i rows[kFeaturesPerToken];
  template <std::uint32_t kKind, class... Values>
  __attribute__((target("avx2"))) void take(Values... values) {
    constexpr std::size_t n = sizeof...(Values);
    static_assert(n <= 3);
    std::uint32_t start = (kKind + 1) * kKindFactor;
    if (n < 2) start ^= kOffsetB * kFactorB;
    if (n < 3) start ^= kOffsetC * kFactorC;
    __m256i h = _mm256_set1_epi32(static_cast<int>(start));
    if constexpr (n > 0) {
      const __m256i v[n] = {widened(values)...};
      h = _mm256_xor_si256(h, times(v[0], kFactorA));
      if constexpr (n >= 2) h = _mm256_xor_si256(h, times(plus(v[1], kOffsetB), kFactorB));
      if constexpr (n >= 3) h = _mm256_xor_si256(h, times(plus(v[2], kOffsetC), kFactorC));
    }
    h = _mm256_xor_si256(h, _mm256_srli_epi32(h, 15));
    h = times(h, kMix1);
    h = _mm256_xor_si256(h, _mm256_srli_epi32(h, 12));
    h = times(h, kMix2);
    rows[kKind] = _mm256_xor_si256(h, _mm256_srli_epi32(h, 15));
  }
};

__attribute__((target("avx2"), flatten)) void batch_features(const BatchValues& values,
                                                             BatchFeatureRows& rows, unsigned shift,
                                                             unsigned scale) {
  BatchSink sink;
  define(values, sink);
  const __m128i right = _mm_cvtsi32_si128(static_cast<int>(shift));
  const __m128i left = _mm_cvtsi32_si128(static_cast<int>(scale));
  for (std::size_t f = 0; f < kFeaturesPerToken; ++f) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows[f].data()),
                        _mm256_sll_epi32(_mm256_srl_epi32(sink.rows[f], right), left));
  }
}

}  // namespace

void FeatureContext::batch_features_avx2(std::size_t first, BatchFeatureRows& rows, unsigned shift,
                                         unsigned scale) const {
  static_assert(kBatchTokens == 8);
  batch_features(BatchValues{columns_, TokenColumns::kEdge + first, outline_}, rows, shift, scale);
}
#endif

}  // namespace quillon
