/*
 * Converts code points to UTF-8 and UTF-16 bytes and back by plain arithmetic, and checks UTF-8
 * one character at a time. UTF-16 decoding gathers code points first and leaves the output to
 * utf8_of(). Both checks on whole texts rest on utf8_length_at(), whose 0 means that no
 * well-formed character starts at that place.
 */
#include "tests/support/text_forms.h"

namespace quillon {

// Each byte after the first carries six bits. U+20AC is 8364: 8364 / 4096 = 2 gives E2, 8364 / 64
// % 64 = 2 gives 82, and 8364 % 64 = 44 gives AC. Surrogates are not refused; they become three
// bytes that is_valid_utf8() rejects.
std::string utf8_of(std::u32string_view text) {
  std::string out;
  auto byte = [&](char32_t bits) { out += static_cast<char>(static_cast<unsigned char>(bits)); };
  for (char32_t c : text) {
    if (c < 0x80) {
      byte(c);
    } else if (c < 0x800) {
      byte(0xC0 + c / 64);
      byte(0x80 + c % 64);
    } else if (c < 0x10000) {
      byte(0xE0 + c / 4096);
      byte(0x80 + c / 64 % 64);
      byte(0x80 + c % 64);
    } else {
      byte(0xF0 + c / 262144);
      byte(0x80 + c / 4096 % 64);
      byte(0x80 + c / 64 % 64);
      byte(0x80 + c % 64);
    }
  }
  return out;
}

std::string utf16_file_of_units(std::u16string_view units, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  }
  return out;
}

std::string utf16_file(std::u32string_view text, bool big_endian) {
  std::u16string units;
  for (char32_t c : text) {
    if (c < 0x10000) {
      units += static_cast<char16_t>(c);
    } else {
      // U+1F600 less 0x10000 is 0xF600: divided by 1024 it gives 0x3D, so D83D, and the remainder
      // 0x200 gives DE00.
      units += static_cast<char16_t>(0xD800 + (c - 0x10000) / 1024);
      units += static_cast<char16_t>(0xDC00 + (c - 0x10000) % 1024);
    }
  }
  return utf16_file_of_units(units, big_endian);
}

std::string utf8_of_utf16_bytes(std::string_view bytes, bool big_endian) {
  std::u32string text;
  auto unit = [&](std::size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return big_endian ? first * 256u + second : second * 256u + first;
  };
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unit(2 * i);
    // A high surrogate pairs only with a low one right behind it; the test on i + 1 comes first so
    // that unit() stays inside the bytes. Without a partner it alone becomes U+FFFD, and the next
    // unit is read in its own right.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(2 * i + 2) >= 0xDC00 &&
        unit(2 * i + 2) < 0xE000) {
      text += 0x10000 + (u - 0xD800) * 1024 + (unit(2 * i + 2) - 0xDC00);
      // The low surrogate has been used up with the high one.
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      text += U'\uFFFD';
    } else {
      text += u;
    }
  }
  if (bytes.size() % 2 != 0) text += U'\uFFFD';
  return utf8_of(text);
}

// `at` must lie inside the text, since the first byte is read unchecked.
std::size_t utf8_length_at(std::string_view text, std::size_t at) {
  const auto first = static_cast<unsigned char>(text[at]);
  const std::size_t length = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
  // The length above is only a guess from the first byte: continuation bytes came out as 2 and are
  // refused here, as are F8 and above and a character cut off by the end of the text.
  if ((first & 0xC0) == 0x80 || first > 0xF7 || at + length > text.size()) return 0;
  // The mask drops the length marker: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  unsigned long code = length == 1 ? first : first & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3Fu);
  }
  // The least code point that needs each length, indexed by length. C0 AF decodes to 0x2F, below
  // 0x80, and is refused as overlong.
  const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return 0;
  return length;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_length_at(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

bool splits_a_character(std::string_view text, std::size_t at) {
  // A character has at most four bytes, so one that spans the cut starts at most three bytes
  // before it. In "a" followed by C3 A9, a cut at 2 is inside, as 1 + 2 > 2; a cut at 3 is not.
  for (std::size_t start = at >= 3 ? at - 3 : 0; start < at && start < text.size(); ++start) {
    if (start + utf8_length_at(text, start) > at) return true;
  }
  return false;
}

}  // namespace quillon
