// The labeller's fast paths against plain models of what they compute: the
// feature hashes of batches of tokens, the tokens of long words and
// links, and the labels of the search (batches of tokens, scores that
// carry their label, ties) against a textbook search over the same
// weights.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "splitter/reference_labeller.h"
#include "splitter/reference_tokens.h"
#include "splitter/token_features.h"
#include "tests/support/record_checks.h"
#include "tests/support/shown_tokens.h"

namespace quillon {
namespace {

// The labels by the book: each token's features' rows added up in 64 bits,
// then the best labelling by a search that tests every label in turn and
// keeps the first of equal scores, and reads the labels back from the last
// token.
std::vector<TokenLabel> plain_labels(std::string_view text, const LabellerModel& model) {
  auto tokens = std::make_unique<ReferenceTokens>();
  tokenize(text, *tokens);
  const std::size_t n = tokens->count;
  if (n == 0) return {};
  auto context = std::make_unique<FeatureContext>();
  context->prepare(text, *tokens);
  using Row = std::array<long long, kLabelCount>;
  std::vector<Row> score(n);
  std::vector<std::array<std::size_t, kLabelCount>> back(n);
  for (std::size_t i = 0; i < n; ++i) {
    TokenFeatureRow hashes;
    context->features(i, hashes);
    Row emission{};
    for (std::uint32_t hash : hashes) {
      const std::size_t row = std::size_t{hash >> (32 - model.hash_bits)} * kLabelLanes;
      for (std::size_t y = 0; y < kLabelCount; ++y) emission[y] += model.weights[row + y];
    }
    for (std::size_t y = 0; y < kLabelCount; ++y) {
      if (i == 0) {
        score[0][y] = model.start[y] + emission[y];
        continue;
      }
      std::size_t best = 0;
      for (std::size_t b = 1; b < kLabelCount; ++b) {
        if (score[i - 1][b] + model.transition[b * kLabelLanes + y] >
            score[i - 1][best] + model.transition[best * kLabelLanes + y]) {
          best = b;
        }
      }
      back[i][y] = best;
      score[i][y] = score[i - 1][best] + model.transition[best * kLabelLanes + y] + emission[y];
    }
  }
  std::size_t label = 0;
  for (std::size_t y = 1; y < kLabelCount; ++y) {
    if (score[n - 1][y] + model.end[y] > score[n - 1][label] + model.end[label]) label = y;
  }
  std::vector<TokenLabel> labels(n);
  for (std::size_t i = n; i-- > 0;) {
    labels[i] = static_cast<TokenLabel>(label);
    label = back[i][label];
  }
  return labels;
}

// A model made up for a test: weights, transitions and start and end
// scores drawn from [-largest, largest] (the padding lanes never taken, as
// the trainer writes them).
struct MadeUpModel {
  std::vector<std::int32_t> scores;
  std::vector<std::int16_t> weights;
  LabellerModel model;
  MadeUpModel(unsigned bits, int largest, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-largest, largest);
    constexpr std::int32_t kNever = -(1 << 28);
    scores.resize(2 * kLabelLanes + kLabelLanes * kLabelLanes);
    for (std::size_t y = 0; y < kLabelLanes; ++y) {
      scores[y] = y < kLabelCount ? value(random) : kNever;
      scores[kLabelLanes + y] = y < kLabelCount ? value(random) : kNever;
      for (std::size_t b = 0; b < kLabelLanes; ++b) {
        scores[2 * kLabelLanes + b * kLabelLanes + y] =
            y < kLabelCount && b < kLabelCount ? value(random) : kNever;
      }
    }
    weights.assign((std::size_t{1} << bits) * kLabelLanes, 0);
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (i % kLabelLanes < kLabelCount) weights[i] = static_cast<std::int16_t>(value(random));
    }
    model.hash_bits = bits;
    model.start = scores.data();
    model.end = scores.data() + kLabelLanes;
    model.transition = scores.data() + 2 * kLabelLanes;
    model.weights = weights.data();
  }
};

// A reference of one-byte tokens (letters, digits, marks), `size` bytes
// long: past kMaxTokens bytes it has the most tokens a reference has.
std::string long_reference(std::size_t size) {
  const std::string_view pattern = "a,1.B;";
  std::string text;
  while (text.size() < size) text += pattern[text.size() % pattern.size()];
  return text;
}

void expect_plain_labels(std::string_view text, const LabellerModel& model) {
  const std::vector<TokenLabel> expected = plain_labels(text, model);
  auto labels = std::make_unique<ReferenceLabels>();
  for (InstructionSet set : available_instruction_sets()) {
    label_reference(text, model, set, *labels);
    ASSERT_EQ(labels->tokens.count, expected.size()) << text;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(labels->labels[i], expected[i])
          << "set " << static_cast<int>(set) << ", token " << i << " of " << text;
    }
  }
}

TEST(LabellerSearch, TheBuiltInModelLabelsAsTheTextbookSearch) {
  const LabellerModel model = built_in_labeller_model();
  ASSERT_TRUE(model.valid());
  const std::vector<std::string> references = committed_references(QUILLON_SOURCE_DIR);
  ASSERT_GT(references.size(), 300u);
  for (const std::string& text : references) expect_plain_labels(text, model);
  // Every count of tokens around the batches' edges, and the most tokens a
  // reference has.
  const std::string& first = references.front();
  ReferenceTokens tokens;
  tokenize(first, tokens);
  for (std::size_t count = 1; count <= 20 && count <= tokens.count; ++count) {
    expect_plain_labels(first.substr(0, tokens.items[count - 1].last), model);
  }
  expect_plain_labels(long_reference(100), model);
  expect_plain_labels(long_reference(3000), model);
}

TEST(LabellerSearch, EqualScoresGoToTheFirstLabelInEverySet) {
  // Weights of a few values: many labellings score alike, and which wins
  // is the rule's, not chance.
  for (unsigned seed : {1u, 2u, 3u}) {
    const MadeUpModel made(10, 2, seed);
    for (const std::string& text : committed_references(QUILLON_SOURCE_DIR))
      expect_plain_labels(text, made.model);
  }
  // All zero: every labelling ties, and the first label takes every token.
  MadeUpModel zero(8, 0, 4);
  auto labels = std::make_unique<ReferenceLabels>();
  for (InstructionSet set : available_instruction_sets()) {
    label_reference("Orsk, U. (1990). Notes. J 4, 1-2.", zero.model, set, *labels);
    ASSERT_EQ(labels->tokens.count, 17u);
    for (std::size_t i = 0; i < labels->tokens.count; ++i) {
      EXPECT_EQ(labels->labels[i], TokenLabel::kListLabel) << static_cast<int>(set) << " " << i;
    }
  }
}

TEST(LabellerSearch, TheLargestWeightsOverTheMostTokensKeepTheirScores) {
  // Every weight and score as large as a model may have them, over a
  // reference of the most tokens: the scores reach their greatest size.
  for (unsigned seed : {5u, 6u}) {
    MadeUpModel made(9, kLargestWeight, seed);
    for (std::int16_t& weight : made.weights) {
      if (weight != 0) weight = weight > 0 ? kLargestWeight : -kLargestWeight;
    }
    const std::string text = long_reference(3 * kMaxTokens);
    ReferenceTokens tokens;
    tokenize(text, tokens);
    ASSERT_EQ(tokens.count, kMaxTokens);
    expect_plain_labels(text, made.model);
  }
}

// Every token's features hashed in batches, from any token on, are the
// token's own as features() hashes them alone: at the reference's ends,
// in batches that run past its last token, and over the most tokens.
TEST(FeatureHashes, BatchesHashAsEachTokenAlone) {
#if defined(__x86_64__)
  if (!instruction_set_available(InstructionSet::kAvx2)) GTEST_SKIP() << "no AVX2";
  const std::string texts[] = {
      "[3] van Orsk, B., Jr. (1990, May). \"Notes,\" J. Streams 4(2): 1-10. https://x.org/a ",
      "M\xC3\xBCller, J.-P. & \xC3\x89mile Zola. 2001. 1999. \xE2\x80\x9CLes eaux\xE2\x80\x9D, "
      "Rev. Hydrol. 12, 3\xE2\x80\x93 (a [b (c (d, e, f, g, h, i, j. K. L. M.",
      "x",
      "a b c d e f g h",
      "a b c d e f g h i",
      long_reference(kMaxTokens + 40),
  };
  for (const std::string& text : texts) {
    auto tokens = std::make_unique<ReferenceTokens>();
    tokenize(text, *tokens);
    auto context = std::make_unique<FeatureContext>();
    context->prepare(text, *tokens);
    std::vector<TokenFeatureRow> alone(tokens->count);
    for (std::size_t at = 0; at < tokens->count; ++at) context->features(at, alone[at]);
    for (std::size_t first = 0; first < tokens->count; ++first) {
      alignas(32) BatchFeatureRows rows;
      alignas(32) BatchFeatureRows places;
      context->batch_features_avx2(first, rows);
      // As the rows of a model of 2^17 rows of 32 bytes.
      context->batch_features_avx2(first, places, 15, 5);
      for (std::size_t k = 0; k < kBatchTokens && first + k < tokens->count; ++k) {
        for (std::size_t f = 0; f < kFeaturesPerToken; ++f) {
          ASSERT_EQ(rows[f][k], alone[first + k][f])
              << text.substr(0, 40) << ": batch from " << first << ", token " << first + k
              << ", feature " << f;
          ASSERT_EQ(places[f][k], (alone[first + k][f] >> 15) * 32) << first << " " << k;
        }
      }
    }
  }
#else
  GTEST_SKIP() << "no batches here";
#endif
}

TEST(FeatureHashes, TenthsAreTheQuotientsOfADivision) {
  std::vector<std::size_t> sizes;
  for (std::size_t size = 1; size <= 3000; ++size) sizes.push_back(size);
  for (std::size_t size : {65535u, 65536u, 100000u, 655359u, 655360u, 655361u, 1000000u}) {
    sizes.push_back(size);
  }
  sizes.push_back(std::size_t{1} << 40);
  for (std::size_t size : sizes) {
    const TextTenths tenths(size);
    for (std::size_t first = 0; first < 65536 && first<size; first += size> 3000 ? 7 : 1) {
      ASSERT_EQ(tenths.of(static_cast<std::uint16_t>(first)), first * 10 / size)
          << first << " of " << size;
    }
    if (size > 65535) {
      ASSERT_EQ(tenths.of(65535), 65535 * 10 / size) << size;
    }
  }
}

// The hashes tell the features apart: no two of a token's are the same.
TEST(FeatureHashes, ATokensFeaturesHashApart) {
  const std::string_view text = "Orsk, B. (1990). Notes. J. Streams 4(2): 1-10.";
  auto tokens = std::make_unique<ReferenceTokens>();
  tokenize(text, *tokens);
  auto context = std::make_unique<FeatureContext>();
  context->prepare(text, *tokens);
  for (std::size_t at = 0; at < tokens->count; ++at) {
    TokenFeatureRow row;
    context->features(at, row);
    for (std::size_t f = 0; f < kFeaturesPerToken; ++f) {
      for (std::size_t g = f + 1; g < kFeaturesPerToken; ++g) {
        EXPECT_NE(row[f], row[g]) << "token " << at << ": " << f << " " << g;
      }
    }
  }
}

TEST(ReferenceTokens, LongWordsAndLinksByTheirFirstLetter) {
  struct Case {
    std::string_view text;
    std::vector<std::string> tokens;
  } cases[] = {
      // More than 16 letters, then a digit, a wide letter, an apostrophe.
      {"Abcdefghijklmnopqrstuvwxyz0123", {"wAbcdefghijklmnopqrstuvwxyz", "n0123"}},
      {"abcdefghijklmnopqr\xC3\xA9st\xE2\x80\x99s, x",
       {"wabcdefghijklmnopqr\xC3\xA9st\xE2\x80\x99s", "m,", " wx"}},
      {"abcdefghijklmnopqrstuvwxyzabcdefghijklmn' o",
       {"wabcdefghijklmnopqrstuvwxyzabcdefghijklmn", "m'", " wo"}},
      // A word that ends the text, past the last 16 bytes.
      {"x abcdefghijklmnopq", {"wx", " wabcdefghijklmnopq"}},
      {"abcdefghijklmnop", {"wabcdefghijklmnop"}},
      // Links begin with a small or capital h, w, d, a small f or u, or 1.
      {"HTTP://X.ORG/A ftp://h FTP://h Urn:x urn:x",
       {"lHTTP://X.ORG/A", " lftp://h", " wFTP", "m:", "m/", "m/", "wh", " wUrn", "m:", "wx",
        " lurn:x"}},
      {"Dear doi:10.1/x Do WWW.x.org", {"wDear", " ldoi:10.1/x", " wDo", " lWWW.x.org"}},
      {"1990 10.1234/abc 10.123/x", {"n1990", " l10.1234/abc", " n10", "m.", "n123", "m/", "wx"}},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_tokens(c.text), c.tokens) << c.text;
  // Words that end where their buffer ends: no byte behind it is read
  // (the sanitizers' build sees any).
  for (std::size_t size : {15u, 16u, 17u, 31u, 32u, 33u}) {
    const std::vector<char> exact(size, 'q');
    EXPECT_EQ(shown_tokens(std::string_view(exact.data(), exact.size())),
              std::vector<std::string>{"w" + std::string(size, 'q')});
  }
}

}  // namespace
}  // namespace quillon
