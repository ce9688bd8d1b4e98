// Counting the characters of UTF-8 text, as a database that stores it counts
// them: one for each character's bytes. A byte that begins no character, or
// a character cut short or wrongly made, counts one for each part that a
// decoder would replace by U+FFFD (the longest start of a well-formed
// character, or a single byte), so that text that is not UTF-8 is never
// counted shorter than any decoder reads it.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillon {

// The bytes of the character (or of the part to be replaced) that begins
// text[at], at least 1; `well_formed` says which it is.
std::size_t utf8_character_bytes(std::string_view text, std::size_t at, bool& well_formed);

std::size_t utf8_characters(std::string_view text);

}  // namespace quillon
