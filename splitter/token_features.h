// What the labeller sees of each token: a fixed number of hashed features
// (the word, its shape, the marks and words around it, where it stands, and
// what came before it: years, sentence ends, open quotation marks and
// brackets). Computed from the text in place, without building strings; the
// trainer and the converter share this code, so the model always sees the
// features it was trained on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "splitter/reference_tokens.h"

namespace quillon {

inline constexpr std::size_t kFeaturesPerToken = 32;
// Changes whenever a feature changes meaning: a model of another version is
// refused.
inline constexpr std::uint32_t kFeatureVersion = 2;

using TokenFeatureRow = std::array<std::uint32_t, kFeaturesPerToken>;

// The tenth of a text of `size` bytes that byte `first` of it is in,
// first * 10 / size, by a multiplication: a division for each token costs
// more. Exact for every `first` a token has (below 65536).
class TextTenths {
 public:
  explicit TextTenths(std::size_t size)
      : reciprocal_(((std::uint64_t{1} << kBits) + divisor(size) - 1) / divisor(size)) {}
  std::uint8_t of(std::uint16_t first) const {
    return static_cast<std::uint8_t>((std::uint64_t{first} * 10 * reciprocal_) >> kBits);
  }

 private:
  // first * 10 and the divisor stay below 2^20, their product below 2^40:
  // then the rounded-up reciprocal gives the quotient exactly. A text
  // longer than 655360 bytes has every token in its first tenth, as a
  // text of that length has.
  static constexpr unsigned kBits = 40;
  static constexpr std::uint64_t divisor(std::size_t size) {
    return size == 0 ? 1 : size < 655360 ? size : 655360;
  }
  std::uint64_t reciprocal_;
};

// The tokens whose features are hashed at once, a lane each.
inline constexpr std::size_t kBatchTokens = 8;
// The hashes of kBatchTokens tokens' features: [feature][token].
using BatchFeatureRows = std::array<std::array<std::uint32_t, kBatchTokens>, kFeaturesPerToken>;

// The per-token facts that the features combine, a column each, so that
// a feature is read for several tokens at once. Token i's stand at
// kEdge + i: kEdge stand-ins for the tokens in front of the first come
// before them, and as many for those behind the last follow them, so that
// a feature of a token's neighbours reads them with no test; the lanes of
// a batch that runs past the last token read the room behind.
struct TokenColumns {
  static constexpr std::size_t kEdge = 2;
  static constexpr std::size_t kSize = kMaxTokens + 2 * kEdge + kBatchTokens;
  std::array<std::uint32_t, kSize> word;      // folded_word_hash of the token
  std::array<std::uint32_t, kSize> suffix;    // of its last three bytes
  std::array<std::uint16_t, kSize> classes;   // word_classes()
  std::array<std::uint8_t, kSize> shape;      // case, length and kind
  std::array<std::uint8_t, kSize> coarse;     // a rougher shape
  std::array<std::uint8_t, kSize> years;      // years before the token, up to 2
  std::array<std::uint8_t, kSize> sentences;  // sentence ends before it, up to 4
  std::array<std::uint8_t, kSize> commas;     // commas before it, bucketed
  std::array<std::uint8_t, kSize> enclosed;   // open quotation marks and brackets around it
  std::array<std::uint8_t, kSize> blanks;     // a blank in front of it (1), behind it (2)
  std::array<std::uint8_t, kSize> position;   // its place from the start, bucketed
  std::array<std::uint8_t, kSize> from_end;   // and from the end
  std::array<std::uint8_t, kSize> tenth;      // the tenth of the text it begins in
};

class FeatureContext {
 public:
  // Reads the tokens' facts. Each word token's word_classes() go to
  // `classes` (0 for the other kinds), `tokens.count` of them, where
  // `classes` is given.
  void prepare(std::string_view text, const ReferenceTokens& tokens,
               std::uint16_t* classes = nullptr);
  // The hashed features of token `at`.
  void features(std::size_t at, TokenFeatureRow& row) const;
#if defined(__x86_64__)
  // The same of tokens [first, first + kBatchTokens) at once, with AVX2,
  // which the caller makes sure of: rows[f][k] is features(first + k)[f],
  // shifted right by `shift` bits, then left by `scale` (a row's place
  // among rows of 1 << scale bytes). The lanes of tokens past the last
  // hold anything.
  void batch_features_avx2(std::size_t first, BatchFeatureRows& rows, unsigned shift = 0,
                           unsigned scale = 0) const;
#endif

 private:
  TokenColumns columns_;
  std::uint8_t outline_ = 0;  // how the reference begins, and whether it quotes
};

}  // namespace quillon
