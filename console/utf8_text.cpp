#include "console/utf8_text.h"

namespace quillon {

namespace {

bool in(unsigned char byte, unsigned low, unsigned high) { return byte >= low && byte <= high; }

}  // namespace

std::size_t utf8_character_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first < 0x80) return 1;
  // The second byte's range depends on the first: this rules out overlong
  // forms, the surrogates and code points past U+10FFFF.
  std::size_t length = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (in(first, 0xC2, 0xDF)) {
    length = 2;
  } else if (in(first, 0xE0, 0xEF)) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (in(first, 0xF0, 0xF4)) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || !in(static_cast<unsigned char>(text[1]), low, high)) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!in(static_cast<unsigned char>(text[i]), 0x80, 0xBF)) return 0;
  }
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

std::size_t last_character_length(std::string_view text) {
  for (std::size_t length = 2; length <= kLongestUtf8Character && length <= text.size(); ++length) {
    if (utf8_character_length(text.substr(text.size() - length)) == length) return length;
  }
  return text.empty() ? 0 : 1;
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
