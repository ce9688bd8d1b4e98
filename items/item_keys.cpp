#include "items/item_keys.h"

#include "items/item_text.h"
#include "text/character_predicates.h"

namespace quillon {

namespace {

constexpr std::size_t kStemLetters = 24;

// The ASCII letter of a Latin-1 letter written as UTF-8 behind 0xC3
// (é -> e, Ø -> o), 0 for the others.
char latin_letter(unsigned char second) {
  static constexpr char kLetters[] =
      "aaaaaaaceeeeiiiidnooooo\0ouuuuyts"   // 0x80-0x9F: capitals
      "aaaaaaaceeeeiiiidnooooo\0ouuuuyty";  // 0xA0-0xBF: small letters
  return second >= 0x80 && second <= 0xBF ? kLetters[second - 0x80] : '\0';
}

}  // namespace

ItemKeys::ItemKeys() : slots_(1024) {}

std::uint32_t ItemKeys::take(std::uint64_t hash) {
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.count == 0) continue;
      std::size_t at = slot.hash & (slots_.size() - 1);
      while (slots_[at].count != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }
  std::size_t at = hash & (slots_.size() - 1);
  while (slots_[at].count != 0 && slots_[at].hash != hash) at = (at + 1) & (slots_.size() - 1);
  if (slots_[at].count == 0) {
    slots_[at].hash = hash;
    ++used_;
  }
  return slots_[at].count++;
}

std::size_t ItemKeys::next(std::string_view text, const ReferenceItem& item, char* out) {
  std::size_t n = 0;
  const NameList& names = item.author.count > 0 ? item.author : item.editor;
  TextSpan stem = names.count > 0 ? names.names[0].family : item.title;
  const std::string_view word = span_text(text, stem);
  // Letters and digits of the name (of a title's first word), small.
  for (std::size_t i = 0; i < word.size() && n < kStemLetters; ++i) {
    const char c = word[i];
    if (names.count == 0 && (c == ' ' || c == '\t') && n > 0) break;
    if (is_letter_or_digit(c)) {
      out[n++] = to_lower(c);
    } else if (c == '\xC3' && i + 1 < word.size()) {
      const char letter = latin_letter(static_cast<unsigned char>(word[i + 1]));
      if (letter != '\0') out[n++] = letter;
      ++i;
    }
  }
  if (n == 0) {
    for (char c : std::string_view("anon")) out[n++] = c;
  }
  const std::string_view year = span_text(text, item.year);
  if (year.empty()) {
    out[n++] = 'n';
    out[n++] = 'd';
  } else {
    for (char c : year) out[n++] = c;
  }
  // FNV-1a over the stem.
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < n; ++i) {
    hash = (hash ^ static_cast<unsigned char>(out[i])) * 1099511628211ull;
  }
  // a ... z, aa ... zz, aaa ...: the count in bijective base 26.
  std::uint64_t count = take(hash) + 1ull;
  char letters[16];
  std::size_t length = 0;
  while (count > 0) {
    --count;
    letters[length++] = static_cast<char>('a' + count % 26);
    count /= 26;
  }
  while (length > 0) out[n++] = letters[--length];
  return n;
}

}  // namespace quillon
