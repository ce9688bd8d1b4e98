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
#include "text/instruction_set.h"

namespace quillon {

inline constexpr std::size_t kFeaturesPerToken = 32;
// Changes whenever a feature changes meaning: a model of another version is
// refused.
inline constexpr std::uint32_t kFeatureVersion = 2;

using TokenFeatureRow = std::array<std::uint32_t, kFeaturesPerToken>;

// The per-token facts that the features combine.
struct TokenFacts {
  std::uint32_t word;      // folded_word_hash of the token
  std::uint32_t suffix;    // of its last three bytes
  std::uint16_t classes;   // word_classes()
  std::uint8_t shape;      // case, length and kind
  std::uint8_t coarse;     // a rougher shape
  std::uint8_t years;      // years before the token, up to 2
  std::uint8_t sentences;  // sentence ends before it, up to 4
  std::uint8_t commas;     // commas before it, bucketed
  std::uint8_t enclosed;   // open quotation marks and brackets around it
  bool blank_after;
};

// The order the labeller hashes a token's features in, the lanes: the
// features of one value (or none), then of two, then of three, so that
// eight lanes at a time compute only the values they have. The rows the
// hashes pick are added up, in any order alike.
inline constexpr std::array<std::uint8_t, kFeaturesPerToken> kLaneFeatures = {
    0,  1,  2,  3,  4,  10, 25, 26,  // a
    5,  6,  9,  11, 12, 13, 14, 15,  // a, b
    19, 21, 22, 24, 7,  8,  16, 17,  // a, b; a, b, c
    18, 20, 23, 27, 28, 29, 30, 31,  // a, b, c
};
// How many of its values (a, b, c) each lane's feature takes; the others
// are 0.
inline constexpr std::array<std::uint8_t, kFeaturesPerToken> kLaneValues = {
    1, 1, 1, 1, 1, 1, 1, 1,  //
    2, 2, 2, 2, 2, 2, 2, 2,  //
    2, 2, 2, 2, 3, 3, 3, 3,  //
    3, 3, 3, 3, 3, 3, 3, 3,  //
};

// Each feature's values before they are hashed, in lane order (the
// feature's template is the lane's).
struct FeatureInputs {
  alignas(32) std::array<std::uint32_t, kFeaturesPerToken> a;
  alignas(32) std::array<std::uint32_t, kFeaturesPerToken> b;
  alignas(32) std::array<std::uint32_t, kFeaturesPerToken> c;
};

// The hashes of the features `in`, in lane order (row[l] is the hash of
// feature kLaneFeatures[l]), with the vector instructions `instructions`
// (each set gives the same hashes). The values a lane's feature does not
// take must be 0.
void hash_features(const FeatureInputs& in, TokenFeatureRow& row, InstructionSet instructions);

class FeatureContext {
 public:
  // Reads the tokens' facts; `text` and `tokens` must outlive the context's
  // use. Each word token's word_classes() go to `classes` (0 for the other
  // kinds), `tokens.count` of them, where `classes` is given.
  void prepare(std::string_view text, const ReferenceTokens& tokens,
               std::uint16_t* classes = nullptr);
  // The hashed features of token `at`, in the features' order.
  void features(std::size_t at, TokenFeatureRow& row) const;
  // What they are hashed from (hash_features()), in lane order.
  void inputs(std::size_t at, FeatureInputs& in) const;
  // The same into an `in` whose values are 0 or another token's: only
  // what may differ from token to token is written.
  void varying_inputs(std::size_t at, FeatureInputs& in) const;

 private:
  template <class Sink>
  void define(std::size_t at, Sink&& sink) const;
  const ReferenceTokens* tokens_ = nullptr;
  std::size_t text_size_ = 0;
  std::uint8_t outline_;  // how the reference begins, and whether it quotes
  // The tokens' facts, behind kEdge stand-ins for the tokens in front of
  // the first, and as many behind the last: a feature of a token's
  // neighbours reads them with no test. fact(i) is token i's for i from
  // -kEdge (wrapped) to count + kEdge - 1.
  static constexpr std::size_t kEdge = 2;
  const TokenFacts& fact(std::size_t i) const { return facts_[i + kEdge]; }
  std::array<TokenFacts, kMaxTokens + 2 * kEdge> facts_;
};

}  // namespace quillon
