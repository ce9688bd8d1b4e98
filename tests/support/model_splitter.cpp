#include "tests/support/model_splitter.h"

#include <algorithm>
#include <string_view>

#include "splitter/word_lexicon.h"

namespace quillon {

namespace {

constexpr int kBuffer = 1020;
const std::string kSeparator = "\",\"";

// The length of the well-formed UTF-8 character at text[at], by its code
// point: the shortest form of one that is no surrogate and not past
// U+10FFFF. 1 for an ASCII byte, 0 for a byte that begins none.
std::size_t character_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned first = byte(at);
  if (first < 0x80) return 1;
  const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  unsigned long code = first & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3Fu);
  }
  const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// How many bytes of the text fill the buffer: character by character from
// the start, up to the last one that ends within the 1020 positions.
int buffered_length(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = std::max<std::size_t>(1, character_at(text, at));
    if (at + length > kBuffer) break;
    at += length;
  }
  return static_cast<int>(at);
}

bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool blank(char c) { return c == ' ' || c == '\t'; }

// Positions count from 1, as the rules were first written down: a model
// apart from the converter's code. The sentence ends of titles and author
// lists are the converter's own (they have tests of their own); everything
// else is decided here, one position at a time.
struct Model {
  std::string text;  // the buffer: the text, then blanks to position 1020
  int n;
  int limit;
  std::string out = "\"";
  bool year_taken = false;

  char at(int p) const { return text[static_cast<std::size_t>(p - 1)]; }
  std::string_view view() const {
    return std::string_view(text).substr(0, static_cast<std::size_t>(n));
  }
  void put(char c) {
    out += c;
    if (c == '"') out += '"';
  }
  void span(int first, int last) {
    for (int p = first; p <= last; ++p) put(at(p));
  }

  // Four digits beginning 18, 19 or 20, alone.
  bool year(int p) const {
    if (p < 1 || p + 3 > n) return false;
    bool marker = (at(p) == '1' && (at(p + 1) == '8' || at(p + 1) == '9')) ||
                  (at(p) == '2' && at(p + 1) == '0');
    if (!marker || !digit(at(p + 2)) || !digit(at(p + 3))) return false;
    if (p > 1 && (letter(at(p - 1)) || digit(at(p - 1)))) return false;
    return p + 4 > n || !digit(at(p + 4));
  }
  int first_year(int from) const {
    for (int p = from; p <= n; ++p)
      if (year(p)) return p;
    return 0;
  }
  bool link_colon(int p) const {
    if (p + 2 <= n && at(p + 1) == '/' && at(p + 2) == '/') return true;
    return p >= 4 && (at(p - 3) | 0x20) == 'd' && (at(p - 2) | 0x20) == 'o' &&
           (at(p - 1) | 0x20) == 'i';
  }
  int label() const {
    int p = 1;
    bool bracketed = n > 0 && at(1) == '[';
    if (bracketed) p = 2;
    int digits = 0;
    while (p <= n && digit(at(p)) && digits < 5) ++p, ++digits;
    if (digits < 1 || digits > 4 || p + 1 > n) return 0;
    if (bracketed ? at(p) != ']' : ((at(p) != '.' && at(p) != ')') || year(1))) return 0;
    ++p;
    if (!blank(at(p))) return 0;
    while (p <= n && blank(at(p))) ++p;
    return p <= n ? p - 1 : 0;
  }

  // A run by the break rule; `look_end` is the last position the look-ahead
  // sees before taking a blank. Returns the number of breaks.
  int run(int first, int last, bool remainder, int look_end) {
    int k = 0, breaks = 0;
    for (int j = first; j <= last; ++j) {
      ++k;
      bool may_break = breaks < (remainder ? 2 : 1) && k >= 236 && k <= limit + 1;
      if (may_break && at(j) == ' ') {
        int f = 1;
        while (j + f <= look_end && at(j + f) != ' ') ++f;
        if (k + f > limit + 1) {
          out += kSeparator;
          out += ' ';
          ++breaks;
          if (remainder) k = 0;
          continue;
        }
      }
      if (!(remainder && j == n && at(j) == ' ')) put(at(j));
    }
    return breaks;
  }

  // AUTHOR in front of the year, less a blank and a comma before it, or a
  // comma straight before it.
  void year_comma_author(int base, int y) {
    int last = y - 1;
    if (last > base && at(last) == ' ')
      last = (last - 1 > base && at(last - 1) == ',') ? last - 2 : last - 1;
    else if (last > base && at(last) == ',')
      --last;
    span(base + 1, last);
  }

  // The year-comma rules from position base + 1 on.
  // `given`: a missing date written as a word that stands for the year.
  void year_comma_fields(int base, int given = 0) {
    int y = given != 0 ? given : first_year(base + 1);
    int colon = 0;
    for (int p = base + 7; p <= n && colon == 0; ++p)
      if (at(p) == ':' && !link_colon(p)) colon = p;
    int title_start = base + 1;
    if (colon != 0 && (y == 0 || colon < y)) {
      out += kSeparator;
    } else if (y == 0) {
      out += kSeparator;
      colon = 0;
    } else {
      year_taken = true;
      year_comma_author(base, y);
      out += kSeparator;
      int comma = 0, year_colon = 0;
      for (int q = y + 4; q <= n && comma == 0; ++q)
        if (at(q) == ',') comma = q;
      for (int q = std::max(y + 3, base + 7); q <= n && year_colon == 0; ++q)
        if (at(q) == ':' && !link_colon(q)) year_colon = q;
      colon = year_colon;
      if (year_colon != 0 && (comma == 0 || year_colon < comma)) {
        int last = year_colon - 1;
        while (at(last) == ' ') --last;
        span(y, last);
        title_start = year_colon;
      } else if (comma != 0) {
        span(y, comma - 1);
        title_start = comma < n && blank(at(comma + 1)) ? comma + 2 : comma + 1;
      } else {
        span(y, at(n) == ' ' ? n - 1 : n);
        title_start = n + 1;
      }
    }
    out += kSeparator;
    if (colon != 0) {
      if (run(title_start, colon - 1, false, n) == 0) out += "\",\" ";
      out += kSeparator;
      int first = colon < n && blank(at(colon + 1)) ? colon + 2 : colon + 1;
      for (int j = first; j <= n; ++j) {
        bool dropped = at(j) == ' ' && (j == first || j == n);
        if (!dropped) put(at(j));
      }
    } else {
      int breaks = run(title_start, n, true, n);
      if (breaks == 0) out += "\",\" \",\" ";
      if (breaks == 1) out += "\",\" ";
    }
  }

  // Whether a sentence ends between positions `from` and `to` (exclusive):
  // ? or ! before a blank, or a full stop before a blank behind a word of
  // two or more characters with no full stop in it that is no abbreviation.
  bool sentence_end(int from, int to) const {
    for (int p = from; p < to; ++p) {
      char c = at(p);
      if ((c != '.' && c != '?' && c != '!') || p + 1 > n || !blank(at(p + 1))) continue;
      if (c != '.') return true;
      int w = p;
      while (w > from && !blank(at(w - 1)) && at(w - 1) != ',') --w;
      std::string_view word =
          view().substr(static_cast<std::size_t>(w - 1), static_cast<std::size_t>(p - w));
      bool one_character =
          word.size() == 1 || (!word.empty() && character_at(word, 0) == word.size());
      if (word.empty() || one_character || word.find('.') != std::string_view::npos ||
          (word_classes(word) & kAbbreviation) != 0)
        continue;
      return true;
    }
    return false;
  }
  // An opening quotation mark at the start of a word after `from` and
  // before `to`: one at the very start opens no title.
  bool opening_quote(int from, int to) const {
    for (int p = from + 1; p < to; ++p) {
      if (!blank(at(p - 1))) continue;
      std::string_view rest = view().substr(static_cast<std::size_t>(p - 1));
      for (std::string_view mark :
           {"\"", "\xE2\x80\x9C", "\xE2\x80\x98", "\xC2\xAB", "\xE2\x80\x9E"})
        if (rest.substr(0, mark.size()) == mark) return true;
    }
    return false;
  }

  // A phrase that no author list has, after `from` and before `to`: a word
  // "in" with its colon, or two small words running on, the first of them
  // all letters, neither a particle, conjunction, function or role word.
  bool phrase(int from, int to) const {
    bool previous_small = false;
    int p = from;
    while (p < to) {
      if (blank(at(p))) {
        ++p;
        continue;
      }
      int end = p;  // the piece's end, before a blank or `to`
      while (end < to && !blank(at(end))) ++end;
      int letters = 0;
      while (p + letters < end && letter(at(p + letters))) ++letters;
      std::string_view piece =
          view().substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(end - p));
      if (piece.size() >= 3 && (piece[0] == 'i' || piece[0] == 'I') &&
          (piece[1] == 'n' || piece[1] == 'N') && piece[2] == ':')
        return true;
      constexpr std::uint16_t kNameWords = kParticle | kConjunction | kFunctionWord | kRole;
      bool small =
          letters >= 2 && at(p) >= 'a' && at(p) <= 'z' &&
          (word_classes(piece.substr(0, static_cast<std::size_t>(letters))) & kNameWords) == 0;
      if (small && previous_small) return true;
      previous_small = small && letters == end - p;
      p = end;
    }
    return false;
  }

  // The year-comma form: the first year behind the list label, followed by
  // its comma (or a small letter and its comma), not in brackets, with an
  // author list in front of it.
  bool is_year_comma(int base) const {
    int y = first_year(base + 1);
    if (y == 0) return false;
    int e = y + 4;
    if (e <= n && at(e) >= 'a' && at(e) <= 'z' && (e + 1 > n || !letter(at(e + 1)))) ++e;
    if (e > n || at(e) != ',') return false;
    if (y > base + 1 && (at(y - 1) == '(' || at(y - 1) == '[')) return false;
    return !sentence_end(base + 1, y) && !opening_quote(base + 1, y) && !phrase(base + 1, y);
  }

  // The record, or nothing when the text is not of the year-comma form.
  std::string record() {
    int base = n > 0 && (digit(at(1)) || at(1) == '[') ? label() : 0;
    if (!is_year_comma(base)) return {};
    year_comma_fields(base);
    return out + "\"\r\n";
  }
};

}  // namespace

ModelSplit model_split(std::string_view text, int field_limit) {
  Model model{std::string(kBuffer, ' '), buffered_length(text), field_limit};
  std::copy_n(text.begin(), model.n, model.text.begin());
  std::string record = model.record();
  return {record, model.year_taken && !record.empty()};
}

std::string model_record(std::string_view text, int field_limit) {
  return model_split(text, field_limit).record;
}

}  // namespace quillon
