// Labels every token of a reference with the part of the reference it
// belongs to, by a linear-chain model learned from reference lists rendered
// in many citation styles (the trainer is in training/). The model is data
// carried inside the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "splitter/reference_tokens.h"
#include "text/instruction_set.h"

namespace quillon {

enum class TokenLabel : std::uint8_t {
  kListLabel,  // the list's number: [12], 12., (12)
  kAuthor,     // names, with their role words
  kEditor,     // the editors or translators of a container
  kDate,       // the work's date: year, letter, month, day, or n.d.
  kTitle,
  kContainer,  // journal, book, series, site
  kVolume,
  kIssue,
  kPages,
  kPublisher,
  kPlace,
  kLink,   // URL, DOI
  kNote,   // edition, report number, thesis kind, access date
  kOther,  // separators and connecting words
};
inline constexpr std::size_t kLabelCount = 14;
// The letters the training data writes the labels in, in the order above.
inline constexpr std::string_view kLabelLetters = "LAEDTCVIPUWKNO";
// Lanes of a model row: the labels and padding to a power of two.
inline constexpr std::size_t kLabelLanes = 16;

// The greatest weight of a model, scaled: a token's 32 weights add up in
// 16 bits.
inline constexpr int kLargestWeight = 1000;

// The model's parts, as they lie in its file (integers scaled alike).
struct LabellerModel {
  std::uint32_t hash_bits = 0;
  const std::int32_t* start = nullptr;       // kLabelLanes
  const std::int32_t* end = nullptr;         // kLabelLanes
  const std::int32_t* transition = nullptr;  // kLabelLanes x kLabelLanes, [from][to]
  const std::int16_t* weights = nullptr;     // (1 << hash_bits) x kLabelLanes
  bool valid() const { return weights != nullptr; }
};

// The model built into the program.
LabellerModel built_in_labeller_model();

// A model's file: its header, the scores and the weights. `header` is
// kModelHeaderSize bytes; the rest follows it in the file.
inline constexpr std::size_t kModelHeaderSize = 64;
inline constexpr std::string_view kModelMagic = "QLABEL01";

// A reference's tokens and their labels: the spans that the fields are
// made of and that a later output can name.
struct ReferenceLabels {
  ReferenceTokens tokens;
  std::array<TokenLabel, kMaxTokens> labels;
  // word_classes() of each word token, 0 for the other kinds: the labeller
  // looks them up anyway, and the fields and items ask again.
  std::array<std::uint16_t, kMaxTokens> classes;
};

// Fills `labels.classes` for its tokens of `text`, where no labeller did.
void look_up_classes(std::string_view text, ReferenceLabels& labels);

// Tokenizes `text` and labels every token, into `out`, with the vector
// instructions `instructions` (each set gives the same labels).
void label_reference(std::string_view text, const LabellerModel& model, InstructionSet instructions,
                     ReferenceLabels& out);

}  // namespace quillon
