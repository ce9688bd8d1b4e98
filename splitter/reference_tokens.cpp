#include "splitter/reference_tokens.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/character_predicates.h"

namespace quillon {

namespace {

// A character of more than one byte and what it is to the tokens.
enum class Wide { kLetter, kMark, kBlank };
struct WideCharacter {
  std::size_t length = 1;
  Wide kind = Wide::kLetter;
};

// Non-ASCII characters are letters but for the blanks and punctuation that
// reference lists use; a byte that begins no well-formed character is a
// letter of one byte (text of an old code page).
WideCharacter wide_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i])
                                : static_cast<unsigned char>(0);
  };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (static_cast<char32_t>(byte(i)) & 0x3Fu);
  }
  Wide kind = Wide::kLetter;
  if (code == 0xA0 || (code >= 0x2000 && code <= 0x200B) || code == 0x202F || code == 0x3000) {
    kind = Wide::kBlank;
  } else if ((code >= 0xA1 && code <= 0xBF && code != 0xAA && code != 0xB5 && code != 0xBA) ||
             code == 0xD7 || code == 0xF7 || (code >= 0x2010 && code <= 0x205E) ||
             (code >= 0x2190 && code <= 0x22FF) || (code >= 0x3001 && code <= 0x301F) ||
             (code >= 0xFF01 && code <= 0xFF0F) || (code >= 0xFF1A && code <= 0xFF20)) {
    kind = Wide::kMark;
  }
  return {length, kind};
}

bool starts_with_folded(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.size() - at >= prefix.size() && equals_folded(text.substr(at, prefix.size()), prefix);
}

// Whether a link begins at `at`: a scheme, www., doi: or a bare DOI
// (10.1234/...).
bool link_begins(std::string_view text, std::size_t at) {
  // Only a prefix that begins with the text's first letter can match.
  const char c = text[at];
  const char first = to_lower(c);
  // Their sizes known where this is compiled: a list built here would
  // measure each prefix at every token.
  static constexpr std::string_view kPrefixes[] = {"http://", "https://", "www.",
                                                   "doi:",    "ftp://",   "urn:"};
  for (std::string_view prefix : kPrefixes) {
    if (prefix[0] == first && starts_with_folded(text, at, prefix)) return true;
  }
  if (!starts_with_folded(text, at, "10.")) return false;
  std::size_t end = at + 3;
  while (end < text.size() && is_digit(static_cast<unsigned char>(text[end]))) ++end;
  return end - at >= 7 && end < text.size() && text[end] == '/';
}

bool is_blank_at(std::string_view text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  return is_blank(c) || (c >= 0x80 && wide_at(text, at).kind == Wide::kBlank);
}

// A link runs to the next blank; the marks that close the sentence or a
// bracket around it are not part of it.
std::size_t link_end(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !is_blank_at(text, end)) ++end;
  const auto more = [](std::string_view link, char close, char open) {
    return std::count(link.begin(), link.end(), close) > std::count(link.begin(), link.end(), open);
  };
  while (end > at + 1) {
    const char c = text[end - 1];
    const std::string_view link = text.substr(at, end - at);
    if (c == '.' || c == ',' || c == ';' || c == ':' || (c == ')' && more(link, ')', '(')) ||
        (c == ']' && more(link, ']', '[')) || c == '>' || c == '"') {
      --end;
    } else {
      break;
    }
  }
  return end;
}

// The bytes a link may begin with (link_begins() says whether one does).
constexpr std::array<bool, 256> link_starts() {
  std::array<bool, 256> starts{};
  for (char c : std::string_view("hHwWdD1fu")) starts[static_cast<unsigned char>(c)] = true;
  return starts;
}
constexpr auto kLinkStarts = link_starts();

// The end of the run of ASCII letters from `at`, 16 bytes at a time where
// the text holds them: a word's letters take no branch each, and the one
// that ends the run is foreseen.
std::size_t ascii_letters_end(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
  while (at + 16 <= text.size()) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    // A small letter, or a capital made one; bytes from 0x80 on are below
    // 'a' as signed bytes.
    const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                          _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(letters));
    if (mask != 0xFFFF) return at + static_cast<std::size_t>(__builtin_ctz(~mask));
    at += 16;
  }
#endif
  while (at < text.size() && is_letter(text[at])) ++at;
  return at;
}

bool is_apostrophe(std::string_view text, std::size_t at, std::size_t& length) {
  if (text[at] == '\'') {
    length = 1;
    return true;
  }
  // U+2019, the typographic apostrophe.
  if (text.size() - at >= 3 && text.compare(at, 3, "\xE2\x80\x99") == 0) {
    length = 3;
    return true;
  }
  return false;
}

bool letter_at(std::string_view text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  return c < 0x80 ? is_letter(c) : wide_at(text, at).kind == Wide::kLetter;
}

}  // namespace

void tokenize(std::string_view text, ReferenceTokens& tokens) {
  text = text.substr(0, std::min(text.size(), kMaxTokens));
  tokens.count = 0;
  bool blank = false;
  std::size_t at = 0;
  while (at < text.size() && tokens.count < kMaxTokens) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (is_blank(c)) {
      blank = true;
      ++at;
      continue;
    }
    const WideCharacter wide = c >= 0x80 ? wide_at(text, at) : WideCharacter{1, Wide::kMark};
    if (c >= 0x80 && wide.kind == Wide::kBlank) {
      blank = true;
      at += wide.length;
      continue;
    }
    Token& token = tokens.items[tokens.count++];
    token.first = static_cast<std::uint16_t>(at);
    token.blank_before = blank;
    blank = false;
    std::size_t end = at + 1;
    if (kLinkStarts[c] && link_begins(text, at)) {
      token.kind = TokenKind::kLink;
      end = link_end(text, at);
    } else if (is_digit(c)) {
      token.kind = TokenKind::kNumber;
      while (end < text.size() && is_digit(static_cast<unsigned char>(text[end]))) ++end;
    } else if (is_letter(c) || (c >= 0x80 && wide.kind == Wide::kLetter)) {
      token.kind = TokenKind::kWord;
      end = at + wide.length;
      while (true) {
        end = ascii_letters_end(text, end);
        if (end >= text.size()) break;
        std::size_t apostrophe = 0;
        const WideCharacter next =
            static_cast<unsigned char>(text[end]) >= 0x80 ? wide_at(text, end) : WideCharacter{};
        if (static_cast<unsigned char>(text[end]) >= 0x80 && next.kind == Wide::kLetter) {
          end += next.length;
        } else if (is_apostrophe(text, end, apostrophe) && end + apostrophe < text.size() &&
                   letter_at(text, end + apostrophe)) {
          end += apostrophe;
        } else {
          break;
        }
      }
      // "In:" run on to the word before it (a trialIn: Proceedings), as
      // some styles print it: a word of its own.
      if (end < text.size() && text[end] == ':' && end - at > 3 && text[end - 2] == 'I' &&
          text[end - 1] == 'n' && is_lower(text[end - 3])) {
        end -= 2;
      }
    } else {
      token.kind = TokenKind::kMark;
      end = at + wide.length;
    }
    end = std::min(end, text.size());
    token.last = static_cast<std::uint16_t>(end);
    at = end;
  }
}

}  // namespace quillon
