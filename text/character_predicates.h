// The ASCII classes of one byte that the programs tell apart. A byte of
// 0x80 or above is in none of them: whatever it is part of, the caller
// decides. Taken as char or unsigned char, with the same answers. And the
// comparison of words with ASCII capitals folded that they make.
#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>

namespace quillon {

template <typename Byte>
concept TextByte = std::same_as<Byte, char> || std::same_as<Byte, unsigned char>;

template <TextByte Byte>
constexpr bool is_digit(Byte c) {
  return c >= '0' && c <= '9';
}

template <TextByte Byte>
constexpr bool is_lower(Byte c) {
  return c >= 'a' && c <= 'z';
}

template <TextByte Byte>
constexpr bool is_upper(Byte c) {
  return c >= 'A' && c <= 'Z';
}

// Setting the case bit maps the capitals onto the small letters and no
// other byte onto them: one comparison instead of two.
template <TextByte Byte>
constexpr bool is_letter(Byte c) {
  return static_cast<unsigned char>((static_cast<unsigned char>(c) | 0x20) - 'a') < 26;
}

template <TextByte Byte>
constexpr bool is_letter_or_digit(Byte c) {
  return is_letter(c) || is_digit(c);
}

// What parts words on a line: a blank or a tab.
template <TextByte Byte>
constexpr bool is_blank(Byte c) {
  return c == ' ' || c == '\t';
}

template <TextByte Byte>
constexpr Byte to_lower(Byte c) {
  return is_upper(c) ? static_cast<Byte>(c | 0x20) : c;
}

template <TextByte Byte>
constexpr Byte to_upper(Byte c) {
  return is_lower(c) ? static_cast<Byte>(c & ~0x20) : c;
}

// Whether `text` is `lower`, a word in small letters, with its ASCII
// capitals folded.
constexpr bool equals_folded(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (to_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace quillon
