#include "splitter/reference_labeller.h"

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "splitter/token_features.h"
#include "splitter/word_lexicon.h"

// The model file, laid into the program by labeller_model.S: its header,
// then the start, end and transition scores, then the weights.
extern "C" {
extern const unsigned char quillon_labeller_header[];
extern const std::int32_t quillon_labeller_scores[];
extern const std::int16_t quillon_labeller_weights[];
extern const unsigned char quillon_labeller_weights_end[];
}

namespace quillon {

namespace {

std::uint32_t read_u32(const unsigned char* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A token's emission scores: its features' rows of weights added up in 16
// bits. The trainer keeps every weight small enough that 32 of them add up
// without overflow.
static_assert(kFeaturesPerToken * kLargestWeight <= 32767);
using Emission = std::array<std::int16_t, kLabelLanes>;

// The rows of the features' hashes, `shift` their bits that pick no row.
void add_rows(const std::int16_t* weights, const TokenFeatureRow& hashes, unsigned shift,
              Emission& out) {
#if defined(__SSE2__)
  __m128i low = _mm_setzero_si128();
  __m128i high = _mm_setzero_si128();
  for (std::uint32_t hash : hashes) {
    const auto* lanes = reinterpret_cast<const __m128i*>(weights + (hash >> shift) * kLabelLanes);
    low = _mm_add_epi16(low, _mm_loadu_si128(lanes));
    high = _mm_add_epi16(high, _mm_loadu_si128(lanes + 1));
  }
  _mm_store_si128(reinterpret_cast<__m128i*>(out.data()), low);
  _mm_store_si128(reinterpret_cast<__m128i*>(out.data()) + 1, high);
#else
  out.fill(0);
  for (std::uint32_t hash : hashes) {
    const std::int16_t* row = weights + (hash >> shift) * kLabelLanes;
    for (std::size_t to = 0; to < kLabelLanes; ++to) {
      out[to] = static_cast<std::int16_t>(out[to] + row[to]);
    }
  }
#endif
}

#if defined(__x86_64__)
// The same as add_rows(), of token `k` of a batch whose rows are byte
// offsets into the weights, a row in one load.
__attribute__((target("avx2"))) void add_rows_avx2(const std::int16_t* weights,
                                                   const BatchFeatureRows& offsets, std::size_t k,
                                                   Emission& out) {
  const auto* base = reinterpret_cast<const unsigned char*>(weights);
  __m256i sum = _mm256_setzero_si256();
#pragma GCC unroll 32
  for (const auto& row : offsets) {
    sum =
        _mm256_add_epi16(sum, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + row[k])));
  }
  _mm256_store_si256(reinterpret_cast<__m256i*>(out.data()), sum);
}
#endif

// Tokens are taken a few at a time, each step for all of them before the
// next: a step then reads what the one before wrote some time ago, not the
// moment before, when the processor could not yet hand it on; and the
// search over one batch, a chain of steps each waiting for the one before,
// goes on while the next batch is computed.
constexpr std::size_t kBatch = 8;
using Emissions = std::array<Emission, kBatch>;

static_assert(kBatch == kBatchTokens);

// The emission scores of tokens [first, first + count), into `out`.
void emissions(const FeatureContext& context, const LabellerModel& model,
               InstructionSet instructions, std::size_t first, std::size_t count, Emissions& out) {
  const unsigned shift = 32 - model.hash_bits;
#if defined(__x86_64__)
  if (instructions == InstructionSet::kAvx2) {
    // Where the rows of the features' hashes lie, as byte offsets into
    // the weights.
    static_assert(kLabelLanes * sizeof(std::int16_t) == 32);
    alignas(32) BatchFeatureRows rows;
    context.batch_features_avx2(first, rows, shift, 5);
    for (std::size_t k = 0; k < count; ++k) add_rows_avx2(model.weights, rows, k, out[k]);
    return;
  }
#else
  (void)instructions;
#endif
  std::array<TokenFeatureRow, kBatch> hashes;
  // Without eight lanes a multiplication the plain hash is the quicker.
  for (std::size_t k = 0; k < count; ++k) context.features(first + k, hashes[k]);
  for (std::size_t k = 0; k < count; ++k) add_rows(model.weights, hashes[k], shift, out[k]);
}

// One step of the search: for every label, the best score of a labelling
// that reaches it from the scores of the token before, and which label that
// came from. `score` becomes the new scores.
void best_step(const LabellerModel& model, std::int32_t* score, const Emission& emission,
               std::uint8_t* from) {
#if defined(__SSE2__)
  __m128i best[4], came[4];
  for (int part = 0; part < 4; ++part) {
    best[part] = _mm_set1_epi32(INT_MIN / 2);
    came[part] = _mm_setzero_si128();
  }
  for (std::size_t before = 0; before < kLabelCount; ++before) {
    const __m128i base = _mm_set1_epi32(score[before]);
    const __m128i label = _mm_set1_epi32(static_cast<int>(before));
    const auto* row = reinterpret_cast<const __m128i*>(model.transition + before * kLabelLanes);
    for (int part = 0; part < 4; ++part) {
      const __m128i s = _mm_add_epi32(base, _mm_loadu_si128(row + part));
      const __m128i better = _mm_cmpgt_epi32(s, best[part]);
      best[part] = _mm_or_si128(_mm_and_si128(better, s), _mm_andnot_si128(better, best[part]));
      came[part] = _mm_or_si128(_mm_and_si128(better, label), _mm_andnot_si128(better, came[part]));
    }
  }
  // The emission scores widened to 32 bits with their signs.
  const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(emission.data()));
  const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(emission.data()) + 1);
  const __m128i e[4] = {_mm_srai_epi32(_mm_unpacklo_epi16(low, low), 16),
                        _mm_srai_epi32(_mm_unpackhi_epi16(low, low), 16),
                        _mm_srai_epi32(_mm_unpacklo_epi16(high, high), 16),
                        _mm_srai_epi32(_mm_unpackhi_epi16(high, high), 16)};
  alignas(16) std::int32_t came_from[kLabelLanes];
  for (int part = 0; part < 4; ++part) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(score) + part, _mm_add_epi32(best[part], e[part]));
    _mm_store_si128(reinterpret_cast<__m128i*>(came_from) + part, came[part]);
  }
  for (std::size_t to = 0; to < kLabelLanes; ++to)
    from[to] = static_cast<std::uint8_t>(came_from[to]);
#else
  std::array<std::int32_t, kLabelLanes> next;
  for (std::size_t to = 0; to < kLabelLanes; ++to) {
    std::int32_t best = INT_MIN / 2;
    std::uint8_t best_from = 0;
    for (std::size_t before = 0; before < kLabelCount; ++before) {
      const std::int32_t s = score[before] + model.transition[before * kLabelLanes + to];
      if (s > best) {
        best = s;
        best_from = static_cast<std::uint8_t>(before);
      }
    }
    next[to] = best + emission[to];
    from[to] = best_from;
  }
  std::copy(next.begin(), next.end(), score);
#endif
}
}  // namespace

LabellerModel built_in_labeller_model() {
  LabellerModel model;
  const unsigned char* header = quillon_labeller_header;
  if (std::memcmp(header, kModelMagic.data(), kModelMagic.size()) != 0) return model;
  const std::uint32_t labels = read_u32(header + 8);
  const std::uint32_t bits = read_u32(header + 12);
  const std::uint32_t features = read_u32(header + 16);
  const std::uint32_t version = read_u32(header + 20);
  const auto weight_bytes =
      static_cast<std::size_t>(quillon_labeller_weights_end -
                               reinterpret_cast<const unsigned char*>(quillon_labeller_weights));
  if (labels != kLabelCount || features != kFeaturesPerToken || version != kFeatureVersion ||
      bits < 8 || bits > 24 || weight_bytes != (std::size_t{1} << bits) * kLabelLanes * 2) {
    return model;
  }
  model.hash_bits = bits;
  model.start = quillon_labeller_scores;
  model.end = quillon_labeller_scores + kLabelLanes;
  model.transition = quillon_labeller_scores + 2 * kLabelLanes;
  model.weights = quillon_labeller_weights;
  return model;
}

namespace {

// The best labels' search (Viterbi) over tokens [0, n): `score` ends as
// the scores of the best labellings that end in each label, `from[i]` says
// which label each came from at token i.
using Steps = std::array<std::array<std::uint8_t, kLabelLanes>, kMaxTokens>;
using Scores = std::array<std::int32_t, kLabelLanes>;

// Tokens [first, first + count) of the search, their emission scores
// `emissions`; `score` holds the scores at token first - 1 and ends with
// those at the batch's last.
void search(const Emissions& emissions, const LabellerModel& model, std::size_t first,
            std::size_t count, Steps& from, Scores& score) {
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = first + k;
    if (i == 0) {
      for (std::size_t to = 0; to < kLabelLanes; ++to) {
        score[to] = model.start[to] + emissions[k][to];
      }
    } else {
      best_step(model, score.data(), emissions[k], from[i].data());
    }
  }
}

#if defined(__x86_64__)
// Eight of a token's emission scores, widened to 32 bits with their signs.
__attribute__((target("avx2"))) inline __m256i widened(const Emission& emission, int half) {
  return _mm256_cvtepi16_epi32(
      _mm_load_si128(reinterpret_cast<const __m128i*>(emission.data()) + half));
}

__attribute__((target("avx2"))) inline __m256i load(const std::int32_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The same 32 bytes at a time: the scores of all labels in two registers,
// each with the label it came from in its low four bits, as
// (score << 4) | (15 - label). The greatest of these is the best score and,
// of equal scores, the first label, as the test of one label after another
// finds it; one maximum a label replaces a comparison and two blends.
// Every score, weight and transition of a model is at most kLargestWeight
// in size (but for the never-taken padding lanes, whose scores are never
// read), so that the scores of a whole reference leave four bits spare.
static_assert((static_cast<long long>(kMaxTokens) * (kFeaturesPerToken + 1) + 2) * kLargestWeight *
                  16 <
              INT_MAX);
static_assert(kLabelLanes == 16);
// A label's key in every lane, taken within the registers: a trip through
// memory would make each step wait for the store.
__attribute__((target("avx2"))) inline __m256i key_of(__m256i keys_low, __m256i keys_high,
                                                      std::size_t label) {
  return _mm256_permutevar8x32_epi32(label < 8 ? keys_low : keys_high,
                                     _mm256_set1_epi32(static_cast<int>(label % 8)));
}

using ShiftedTransitions = std::array<std::array<std::int32_t, kLabelLanes>, kLabelCount>;
__attribute__((target("avx2"))) void shift_transitions(const LabellerModel& model,
                                                       ShiftedTransitions& shifted) {
  for (std::size_t before = 0; before < kLabelCount; ++before) {
    for (std::size_t half = 0; half < 2; ++half) {
      _mm256_store_si256(
          reinterpret_cast<__m256i*>(shifted[before].data() + 8 * half),
          _mm256_slli_epi32(load(model.transition + before * kLabelLanes + 8 * half), 4));
    }
  }
}

__attribute__((target("avx2"))) void search_avx2(const Emissions& emissions,
                                                 const LabellerModel& model,
                                                 const ShiftedTransitions& shifted,
                                                 std::size_t first, std::size_t count, Steps& from,
                                                 Scores& score) {
  const __m256i tie_low = _mm256_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8);
  const __m256i tie_high = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i fifteen = _mm256_set1_epi32(15);
  __m256i low, high;
  std::size_t k = 0;
  if (first == 0) {
    low = _mm256_add_epi32(load(model.start), widened(emissions[0], 0));
    high = _mm256_add_epi32(load(model.start + 8), widened(emissions[0], 1));
    k = 1;
  } else {
    low = load(score.data());
    high = load(score.data() + 8);
  }
  for (; k < count; ++k) {
    const std::size_t i = first + k;
    const __m256i keys_low = _mm256_or_si256(_mm256_slli_epi32(low, 4), tie_low);
    const __m256i keys_high = _mm256_or_si256(_mm256_slli_epi32(high, 4), tie_high);
    // Two maxima in turn, of the even labels and the odd: half as long a
    // chain of instructions that wait for each other.
    __m256i even_low = _mm256_add_epi32(key_of(keys_low, keys_high, 0), load(shifted[0].data()));
    __m256i even_high =
        _mm256_add_epi32(key_of(keys_low, keys_high, 0), load(shifted[0].data() + 8));
    __m256i odd_low = _mm256_add_epi32(key_of(keys_low, keys_high, 1), load(shifted[1].data()));
    __m256i odd_high =
        _mm256_add_epi32(key_of(keys_low, keys_high, 1), load(shifted[1].data() + 8));
    static_assert(kLabelCount % 2 == 0);
    for (std::size_t before = 2; before < kLabelCount; before += 2) {
      const __m256i even = key_of(keys_low, keys_high, before);
      const __m256i odd = key_of(keys_low, keys_high, before + 1);
      even_low = _mm256_max_epi32(even_low, _mm256_add_epi32(even, load(shifted[before].data())));
      even_high =
          _mm256_max_epi32(even_high, _mm256_add_epi32(even, load(shifted[before].data() + 8)));
      odd_low = _mm256_max_epi32(odd_low, _mm256_add_epi32(odd, load(shifted[before + 1].data())));
      odd_high =
          _mm256_max_epi32(odd_high, _mm256_add_epi32(odd, load(shifted[before + 1].data() + 8)));
    }
    const __m256i best_low = _mm256_max_epi32(even_low, odd_low);
    const __m256i best_high = _mm256_max_epi32(even_high, odd_high);
    low = _mm256_add_epi32(_mm256_srai_epi32(best_low, 4), widened(emissions[k], 0));
    high = _mm256_add_epi32(_mm256_srai_epi32(best_high, 4), widened(emissions[k], 1));
    // The sixteen labels as bytes. packs works within each 128-bit half
    // (lanes 0-3, 8-11 | 4-7, 12-15): the quarters are put back in order.
    const __m256i came_low = _mm256_sub_epi32(fifteen, _mm256_and_si256(best_low, fifteen));
    const __m256i came_high = _mm256_sub_epi32(fifteen, _mm256_and_si256(best_high, fifteen));
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(came_low, came_high), 0xD8);
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(from[i].data()),
        _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
  }
  _mm256_store_si256(reinterpret_cast<__m256i*>(score.data()), low);
  _mm256_store_si256(reinterpret_cast<__m256i*>(score.data() + 8), high);
}
#endif

}  // namespace

void look_up_classes(std::string_view text, ReferenceLabels& labels) {
  for (std::size_t i = 0; i < labels.tokens.count; ++i) {
    const Token& token = labels.tokens.items[i];
    labels.classes[i] =
        token.kind == TokenKind::kWord ? word_classes(text.substr(token.first, token.size())) : 0;
  }
}

void label_reference(std::string_view text, const LabellerModel& model, InstructionSet instructions,
                     ReferenceLabels& out) {
  tokenize(text, out.tokens);
  const std::size_t n = out.tokens.count;
  if (n == 0 || !model.valid()) {
    std::fill_n(out.labels.begin(), n, TokenLabel::kOther);
    look_up_classes(text, out);
    return;
  }
  FeatureContext context;
  context.prepare(text, out.tokens, out.classes.data());
  Steps from;
  alignas(32) Scores score;
  alignas(32) Emissions batch;
#if defined(__x86_64__)
  const bool avx2 = instructions == InstructionSet::kAvx2;
  alignas(32) ShiftedTransitions shifted;
  if (avx2) shift_transitions(model, shifted);
#endif
  for (std::size_t first = 0; first < n; first += kBatch) {
    const std::size_t count = std::min(kBatch, n - first);
    emissions(context, model, instructions, first, count, batch);
#if defined(__x86_64__)
    if (avx2) {
      search_avx2(batch, model, shifted, first, count, from, score);
      continue;
    }
#endif
    search(batch, model, first, count, from, score);
  }
  std::size_t label = 0;
  std::int32_t best = INT_MIN;
  for (std::size_t to = 0; to < kLabelCount; ++to) {
    if (score[to] + model.end[to] > best) {
      best = score[to] + model.end[to];
      label = to;
    }
  }
  for (std::size_t i = n; i-- > 0;) {
    out.labels[i] = static_cast<TokenLabel>(label);
    if (i > 0) label = from[i][label];
  }
}

}  // namespace quillon
