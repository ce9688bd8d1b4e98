// The small word lists the labeller's features look words up in: name
// particles, month names, role words and the cue words of the parts of a
// reference, in the main languages of reference lists. One table, one bit
// per list; a word may be on several.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/character_predicates.h"

namespace quillon {

enum WordClass : std::uint16_t {
  kParticle = 1 << 0,      // van, de, von, da, ten, ...
  kMonth = 1 << 1,         // month and season names and their abbreviations
  kRole = 1 << 2,          // ed, eds, hrsg, trans, editor, ...
  kContainerCue = 1 << 3,  // in, journal, proceedings, ...
  kNumberCue = 1 << 4,     // vol, no, nr, pp, bd, issue, ...
  kPublisherCue = 1 << 5,  // press, verlag, university, publishing, ...
  kDateCue = 1 << 6,       // the words of undated and in-press dates (n d, s d, o j, in press)
  kNoteCue = 1 << 7,       // edition, report, thesis, accessed, available, ...
  kConjunction = 1 << 8,   // and, und, et, al, others, ...
  kFunctionWord = 1 << 9,  // the, of, on, a, der, la, ... (titles)
  kCorporate = 1 << 10,    // institute, society, organization, ...
  kOrdinal = 1 << 11,      // st, nd, rd, th behind a number
  // Words whose full stop ends no sentence (Jr., Inc., Dr., ...).
  kAbbreviation = 1 << 12,
  // The words of an access date: the day a web page was seen, not its date.
  kAccessCue = 1 << 13,
};

// The classes the labeller's features see: those its model was trained
// with (a class added for a rule must not change the features).
inline constexpr std::uint16_t kFeatureClasses = (1 << 13) - 1;

// The hash the lexicon and the features share: FNV-1a of the bytes, ASCII
// capitals folded to small letters.
inline constexpr std::uint32_t kFoldedHashStart = 2166136261u;
// One byte more of the hash. The capitals are folded with no branch: a
// branch on each letter's case goes wrong at every capital.
constexpr std::uint32_t folded_hash_step(std::uint32_t hash, char c) {
  const auto b = static_cast<unsigned char>(c);
  const auto capital = static_cast<unsigned>(static_cast<unsigned>(b - 'A') < 26u) << 5;
  return (hash ^ (b | capital)) * 16777619u;
}
constexpr std::uint32_t folded_word_hash(std::string_view word) {
  std::uint32_t hash = kFoldedHashStart;
  for (char c : word) hash = folded_hash_step(hash, c);
  return hash;
}

// The classes of a word (any case of its ASCII letters), 0 for none.
std::uint16_t word_classes(std::string_view word);
// The same for a word whose folded_word_hash() is `hash`.
std::uint16_t word_classes(std::string_view word, std::uint32_t hash);

}  // namespace quillon
