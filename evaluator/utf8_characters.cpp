#include "evaluator/utf8_characters.h"

#include <cstdint>
#include <cstring>

#include "text/utf8_text.h"

namespace quillon {

std::size_t utf8_characters(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++characters) {
    // Runs of ASCII, the most of any reference list, a byte a character:
    // eight at a time.
    if (at + 8 <= text.size()) {
      std::uint64_t eight;
      std::memcpy(&eight, text.data() + at, sizeof eight);
      if ((eight & 0x8080808080808080ull) == 0) {
        at += 8;
        characters += 7;
        continue;
      }
    }
    const std::size_t length = utf8_character_length(text.substr(at));
    at += length > 0 ? length : 1;
  }
  return characters;
}

}  // namespace quillon
