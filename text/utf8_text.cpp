#include "text/utf8_text.h"

#include <algorithm>

namespace quillon {

namespace {

bool in(char c, unsigned low, unsigned high) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= low && byte <= high;
}

// The length of a well-formed character that begins with `first`, 0 for
// none, and the range its second byte must lie in: this rules out overlong
// forms, the surrogates and code points past U+10FFFF.
std::size_t length_from(char first, unsigned& low, unsigned& high) {
  low = 0x80;
  high = 0xBF;
  if (in(first, 0x00, 0x7F)) return 1;
  if (in(first, 0xC2, 0xDF)) return 2;
  if (in(first, 0xE0, 0xEF)) {
    if (first == '\xE0') low = 0xA0;
    if (first == '\xED') high = 0x9F;
    return 3;
  }
  if (in(first, 0xF0, 0xF4)) {
    if (first == '\xF0') low = 0x90;
    if (first == '\xF4') high = 0x8F;
    return 4;
  }
  return 0;
}

// Whether the bytes of `text` that are there, at most `length`, may be
// those of a character of that length.
bool bytes_fit(std::string_view text, std::size_t length, unsigned low, unsigned high) {
  const std::size_t present = std::min(text.size(), length);
  if (present >= 2 && !in(text[1], low, high)) return false;
  for (std::size_t i = 2; i < present; ++i) {
    if (!in(text[i], 0x80, 0xBF)) return false;
  }
  return true;
}

}  // namespace

std::size_t utf8_character_length(std::string_view text) {
  if (text.empty()) return 0;
  unsigned low = 0;
  unsigned high = 0;
  const std::size_t length = length_from(text[0], low, high);
  if (length == 0 || text.size() < length || !bytes_fit(text, length, low, high)) return 0;
  return length;
}

std::size_t utf8_unfinished_length(std::string_view text) {
  if (text.empty()) return 0;
  unsigned low = 0;
  unsigned high = 0;
  const std::size_t length = length_from(text[0], low, high);
  if (length < 2 || text.size() >= length || !bytes_fit(text, length, low, high)) return 0;
  return length;
}

std::size_t whole_character_cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // Only a character beginning in the last three bytes in front of the
  // cut can reach behind it.
  for (std::size_t back = 1; back < kLongestUtf8Character && back <= limit; ++back) {
    if (utf8_character_length(text.substr(limit - back)) > back) return limit - back;
  }
  return limit;
}

std::size_t encode_utf8(char32_t code_point, char* out) {
  auto byte = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
  if (code_point < 0x80) {
    out[0] = byte(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = byte(0xC0 | code_point >> 6);
    out[1] = byte(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    out[0] = byte(0xE0 | code_point >> 12);
    out[1] = byte(0x80 | (code_point >> 6 & 0x3F));
    out[2] = byte(0x80 | (code_point & 0x3F));
    return 3;
  }
  out[0] = byte(0xF0 | code_point >> 18);
  out[1] = byte(0x80 | (code_point >> 12 & 0x3F));
  out[2] = byte(0x80 | (code_point >> 6 & 0x3F));
  out[3] = byte(0x80 | (code_point & 0x3F));
  return 4;
}

}  // namespace quillon
