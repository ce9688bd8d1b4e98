// Text in the forms an editor may save it, made plainly, code point by code
// point, for the tests to give the programs; and a plain check of UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

std::string utf8_of(std::u32string_view text);
// A UTF-16 file: its mark, then the text's code units in that byte order.
std::string utf16_file(std::u32string_view text, bool big_endian);
// The same of code units as they are, a lone surrogate too.
std::string utf16_file_of_units(std::u16string_view units, bool big_endian);
// What the bytes of a UTF-16 file behind its mark say, in UTF-8: a pair of
// surrogates one code point, a surrogate without its partner and an odd
// last byte U+FFFD.
std::string utf8_of_utf16_bytes(std::string_view bytes, bool big_endian);

// The length of the well-formed UTF-8 character at text[at], 0 when none
// begins there.
std::size_t utf8_length_at(std::string_view text, std::size_t at);
// Every byte belongs to a well-formed UTF-8 character.
bool is_valid_utf8(std::string_view text);
// A cut of `text` in front of text[at] falls inside a well-formed character.
bool splits_a_character(std::string_view text, std::size_t at);

}  // namespace quillon
