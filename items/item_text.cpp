#include "items/item_text.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/character_predicates.h"
#include "text/utf8_text.h"

namespace quillon {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Control characters, DEL too, are blanks in the formats that have no
// escape for them.
bool control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
bool is_word_byte(char c) { return c != ' ' && c != '\t' && c != '-' && c != '.' && c != '/'; }

// Whether a capital stands in the word at `at` behind its first letter, or
// the word is not the field's first and begins with one: a word that a
// style lower-casing titles must keep (TeX, DNA, Paris).
bool word_keeps_capitals(std::string_view word, bool first_word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(word[i]);
    const bool capital = is_upper(word[i]) || (b == 0xC3 && i + 1 < word.size() &&
                                               static_cast<unsigned char>(word[i + 1]) >= 0x80 &&
                                               static_cast<unsigned char>(word[i + 1]) <= 0x9E);
    if (capital && (i > 0 || !first_word)) return true;
  }
  return false;
}

}  // namespace

bool ItemText::trim_from(char* at) {
  char* first = at;
  while (first < out_ && *first == ' ') ++first;
  while (out_ > first && out_[-1] == ' ') --out_;
  if (first > at) {
    std::memmove(at, first, static_cast<std::size_t>(out_ - first));
    out_ -= first - at;
  }
  return out_ > at;
}

void ItemText::number(int value) {
  char digits[12];
  int n = 0;
  unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) put(digits[--n]);
}

void ItemText::escaped(char c, Escape escape) {
  switch (escape) {
    case Escape::kJson:
      if (c == '"' || c == '\\') {
        put('\\');
        put(c);
      } else if (static_cast<unsigned char>(c) < 0x20) {
        constexpr char kHex[] = "0123456789abcdef";
        put("\\u00");
        put(kHex[(c >> 4) & 0xF]);
        put(kHex[c & 0xF]);
      } else {
        put(c);
      }
      return;
    case Escape::kBibtex:
    case Escape::kBibtexCased:
      // A brace counts for BibTeX's reader even behind a backslash: the
      // braces are written as commands.
      switch (c) {
        case '\\':
          put("\\textbackslash{}");
          return;
        case '{':
          put("\\textbraceleft{}");
          return;
        case '}':
          put("\\textbraceright{}");
          return;
        case '~':
          put("\\textasciitilde{}");
          return;
        case '^':
          put("\\textasciicircum{}");
          return;
        case '$':
        case '&':
        case '%':
        case '#':
        case '_':
          put('\\');
          put(c);
          return;
        default:
          put(control(c) ? ' ' : c);
          return;
      }
    case Escape::kVerbatim:
      if (c == '{') {
        put("%7B");
      } else if (c == '}') {
        put("%7D");
      } else {
        put(control(c) ? ' ' : c);
      }
      return;
    case Escape::kRis:
      put(control(c) ? ' ' : c);
      return;
  }
}

// Whether a byte needs more than a copy in `escape`: a control character,
// the first of a character of several bytes (checked), or a mark the
// format escapes.
constexpr bool special(char c, Escape escape) {
  const unsigned char b = static_cast<unsigned char>(c);
  if (b < 0x20 || b >= 0x7F) return true;
  switch (escape) {
    case Escape::kJson:
      return c == '"' || c == '\\';
    case Escape::kBibtex:
    case Escape::kBibtexCased:
      return c == '\\' || c == '{' || c == '}' || c == '~' || c == '^' || c == '$' || c == '&' ||
             c == '%' || c == '#' || c == '_';
    case Escape::kVerbatim:
      return c == '{' || c == '}';
    case Escape::kRis:
      return false;
  }
  return true;
}

// special() for every byte and escape, looked up in the copying loop.
using SpecialBytes = std::array<bool, 256>;
constexpr SpecialBytes special_bytes(Escape escape) {
  SpecialBytes bytes{};
  for (std::size_t b = 0; b < bytes.size(); ++b) {
    bytes[b] = special(static_cast<char>(static_cast<unsigned char>(b)), escape);
  }
  return bytes;
}
constexpr std::size_t kEscapes = static_cast<std::size_t>(Escape::kRis) + 1;
constexpr std::array<SpecialBytes, kEscapes> kSpecialBytes = [] {
  std::array<SpecialBytes, kEscapes> all{};
  for (std::size_t e = 0; e < kEscapes; ++e) all[e] = special_bytes(static_cast<Escape>(e));
  return all;
}();

#if defined(__SSE2__)
namespace {

// Of the 16 bytes at `at`, those that need more than a copy in JSON or RIS
// (special()), one bit each.
unsigned special_mask(const char* at, Escape escape) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // Signed: the bytes from 0x80 on are below 0x20 too.
  __m128i special = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)));
  if (escape == Escape::kJson) {
    special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                 _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(special));
}

}  // namespace
#endif

// The end of the run of plain bytes of `part` from `i`, copied; `readable`
// bytes from the part's start may be read (the text's rest).
std::size_t ItemText::plain_run(std::string_view part, std::size_t i, std::size_t readable,
                                Escape escape) {
#if defined(__SSE2__)
  if (escape == Escape::kJson || escape == Escape::kRis) {
    // 16 bytes at a time, copied whole: the room of an item has more
    // than that behind what it takes. Bytes behind the part are read but
    // not kept.
    while (i < part.size() && i + 16 <= readable) {
      std::memcpy(out_, part.data() + i, 16);
      unsigned mask = special_mask(part.data() + i, escape);
      const std::size_t left = part.size() - i;
      if (left < 16) mask |= 1u << left;
      if (mask == 0) {
        out_ += 16;
        i += 16;
        continue;
      }
      const auto run = static_cast<std::size_t>(__builtin_ctz(mask));
      out_ += run;
      return i + run;
    }
  }
#else
  (void)readable;
#endif
  const SpecialBytes& specials = kSpecialBytes[static_cast<std::size_t>(escape)];
  std::size_t run = i;
  while (run < part.size() && !specials[static_cast<unsigned char>(part[run])]) ++run;
  put(part.substr(i, run - i));
  return run;
}

void ItemText::text(std::string_view text, TextSpan span, Escape escape, bool capitals) {
  const std::string_view part = span_text(text, span);
  if (!capitals && escape != Escape::kBibtexCased) {
    // Most text is plain: copied a run at a time.
    const std::size_t readable = part.empty() ? 0 : text.size() - span.first;
    std::size_t i = 0;
    while (i < part.size()) {
      const std::size_t run = plain_run(part, i, readable, escape);
      if (run == part.size()) break;
      const unsigned char b = static_cast<unsigned char>(part[run]);
      if (b < 0x80) {
        escaped(part[run], escape);
        i = run + 1;
        continue;
      }
      const std::size_t length = utf8_character_length(part.substr(run));
      if (length == 0) {
        put(kReplacement);
        i = run + 1;
      } else {
        put(part.substr(run, length));
        i = run + length;
      }
    }
    return;
  }
  bool word_start = true;    // behind a blank
  bool letter_start = true;  // behind a blank, hyphen, full stop or slash
  bool first_word = true;
  bool braced = false;
  for (std::size_t i = 0; i < part.size();) {
    const char c = part[i];
    if (c == ' ' || c == '\t') {
      if (braced) put('}');
      braced = false;
      escaped(c, escape);
      word_start = letter_start = true;
      ++i;
      continue;
    }
    if (word_start && escape == Escape::kBibtexCased) {
      std::size_t end = i;
      while (end < part.size() && part[end] != ' ' && part[end] != '\t') ++end;
      braced = word_keeps_capitals(part.substr(i, end - i), first_word);
      if (braced) put('{');
    }
    if (word_start) first_word = false;
    word_start = false;
    const bool at_letter_start = letter_start;
    letter_start = !is_word_byte(c);
    if (static_cast<unsigned char>(c) < 0x80) {
      escaped(capitals && !at_letter_start ? to_lower(c) : c, escape);
      ++i;
      continue;
    }
    const std::size_t length = utf8_character_length(part.substr(i));
    if (length == 0) {
      // A byte that begins no UTF-8 character: every format here is UTF-8.
      put(kReplacement);
      ++i;
      continue;
    }
    if (capitals && !at_letter_start && length == 2 && c == '\xC3' &&
        static_cast<unsigned char>(part[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(part[i + 1]) <= 0x9E && part[i + 1] != '\x97') {
      put(c);
      put(static_cast<char>(part[i + 1] + 0x20));
    } else {
      put(part.substr(i, length));
    }
    i += length;
  }
  if (braced) put('}');
}

void ItemText::last_page(std::string_view text, TextSpan first, TextSpan last, Escape escape) {
  const std::string_view from = span_text(text, first);
  const std::string_view to = span_text(text, last);
  bool digits = !to.empty() && to.size() < from.size();
  for (char c : from) digits = digits && c >= '0' && c <= '9';
  for (char c : to) digits = digits && c >= '0' && c <= '9';
  if (digits) {
    // The leading digits the style left out.
    for (std::size_t i = 0; i < from.size() - to.size(); ++i) put(from[i]);
  }
  this->text(text, last, escape);
}

}  // namespace quillon
