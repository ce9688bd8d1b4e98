#include "evaluator/utf8_characters.h"

#include <cstdint>
#include <cstring>

namespace quillon {

std::size_t utf8_character_bytes(std::string_view text, std::size_t at, bool& well_formed) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  well_formed = true;
  if (lead < 0x80) return 1;
  // The bytes the character takes and the range its second byte must be
  // in, which keeps out overlong forms, surrogates and values past U+10FFFF.
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    well_formed = false;
    return 1;
  }
  std::size_t taken = 1;
  for (; taken < length; ++taken) {
    if (at + taken >= text.size()) break;
    const unsigned char next = byte(at + taken);
    if (next < low || next > high) break;
    low = 0x80;
    high = 0xBF;
  }
  well_formed = taken == length;
  return taken;
}

std::size_t utf8_characters(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size();) {
    // Runs of ASCII, the most of any reference list, a byte a character:
    // eight at a time.
    if (at + 8 <= text.size()) {
      std::uint64_t eight;
      std::memcpy(&eight, text.data() + at, sizeof eight);
      if ((eight & 0x8080808080808080ull) == 0) {
        at += 8;
        characters += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else {
      bool well_formed;
      at += utf8_character_bytes(text, at, well_formed);
    }
    ++characters;
  }
  return characters;
}

}  // namespace quillon
