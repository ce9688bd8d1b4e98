// Where the characters of a UTF-8 text begin and end. Only well-formed
// sequences count as characters of more than one byte: a byte that is not
// part of one (text in an old code page, say) stands for itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillon {

inline constexpr std::size_t kLongestUtf8Character = 4;

// The number of bytes of the well-formed character that `text` begins
// with: 1 for an ASCII byte, 2 to 4 for a longer one, 0 when the first
// byte begins none (or `text` is empty or ends before the character does).
std::size_t utf8_character_length(std::string_view text);

// The greatest cut at or below `limit` that leaves every well-formed
// character of `text` whole on one side: `limit` itself unless a character
// begins in front of it and ends behind it, which then goes behind the cut.
// A text of at most `limit` bytes is not cut.
std::size_t whole_character_cut(std::string_view text, std::size_t limit);

// The number of bytes of the character that `text` is the start of, when
// its bytes so far could be those of a well-formed character of two to
// four bytes and fewer than all; else 0.
std::size_t utf8_unfinished_length(std::string_view text);

// Writes the UTF-8 form of `code_point` (below 0x110000, no surrogate) into
// `out`, which holds four bytes; returns its length.
std::size_t encode_utf8(char32_t code_point, char* out);

}  // namespace quillon
