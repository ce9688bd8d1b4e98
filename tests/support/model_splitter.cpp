#include "tests/support/model_splitter.h"

#include <algorithm>
#include <string_view>

#include "converter/sentences.h"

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

// Positions are 1-based, as in the reference buffer. The sentence ends of
// titles and author lists are the converter's own (they have tests of
// their own); everything else is decided here, one position at a time.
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
  // A bracketed word for no date whose bracket is at p: its length, or 0.
  int missing_date(int p) const {
    if (at(p) != '(' && at(p) != '[') return 0;
    char close = at(p) == '(' ? ')' : ']';
    for (std::string_view words : {"n.d.", "no date", "in press", "forthcoming"}) {
      int length = static_cast<int>(words.size());
      if (p + length + 1 > n) continue;
      bool same = at(p + length + 1) == close;
      for (int k = 0; k < length && same; ++k) {
        char c = at(p + 1 + k), w = words[static_cast<std::size_t>(k)];
        same = letter(c) ? (c | 0x20) == w : c == w;
      }
      if (same) return length;
    }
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
  void classic_author(int base, int y) {
    int last = y - 1;
    if (last > base && at(last) == ' ')
      last = (last - 1 > base && at(last - 1) == ',') ? last - 2 : last - 1;
    else if (last > base && at(last) == ',')
      --last;
    span(base + 1, last);
  }

  // The classic rules from position base + 1 on.
  // `given`: a missing date written as a word that stands for the year.
  void classic(int base, int given = 0) {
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
      classic_author(base, y);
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

  // Title from position `from`, then CITATION; the sentence rule gives
  // 0-based bounds.
  void title_and_citation(int from) {
    Sentence title =
        title_at(view(), static_cast<std::size_t>(from - 1), InstructionSet::kPortable);
    int first = static_cast<int>(title.first) + 1, last = static_cast<int>(title.last);
    if (run(first, last, false, last) == 0) out += "\",\" ";
    out += kSeparator;
    int c = static_cast<int>(title.rest) + 1, e = n;
    while (c <= e && blank(at(c))) ++c;
    while (e >= c && blank(at(e))) --e;
    if (c > e) out += ' ';
    span(c, e);
  }

  // The year in brackets or before a full stop, or the classic rules.
  void year_first(int base) {
    int y = first_year(base + 1);
    int bracket = 0, date = 0;
    for (int p = base + 1; p <= n && p < (y == 0 ? n + 1 : y); ++p) {
      if ((date = missing_date(p)) != 0) {
        bracket = p;
        break;
      }
    }
    if (bracket == 0 && y > base + 1 && (at(y - 1) == '(' || at(y - 1) == '[')) bracket = y - 1;
    if (bracket != 0) {
      char close = at(bracket) == '(' ? ')' : ']';
      int c = bracket + 1;
      while (c <= n && at(c) != close) ++c;
      if (c <= n) {
        int author_last = bracket - 1;
        if (author_last > base && blank(at(author_last))) --author_last;
        span(base + 1, author_last);
        out += kSeparator;
        year_taken = true;
        span(bracket + 1, c - 1);
        out += kSeparator;
        int rest = c + 1;
        if (rest <= n && (at(rest) == '.' || at(rest) == ',' || at(rest) == ':')) ++rest;
        if (rest <= n && blank(at(rest))) ++rest;
        title_and_citation(rest);
        return;
      }
    }
    if (y != 0 && date == 0) {
      int e = y + 4;
      if (e <= n && at(e) >= 'a' && at(e) <= 'z' && (e + 1 > n || !letter(at(e + 1)))) ++e;
      // A month and a day may follow: 2019 Nov 10.
      if (e + 4 <= n && at(e) == ' ') {
        std::string month{at(e + 1), at(e + 2), at(e + 3)};
        if (std::string_view("JanFebMarAprMayJunJulAugSepOctNovDec").find(month) % 3 == 0 &&
            std::string_view("JanFebMarAprMayJunJulAugSepOctNovDec").find(month) !=
                std::string_view::npos) {
          int q = e + 4;
          while (q <= n && letter(at(q))) ++q;
          if (q + 1 <= n && at(q) == ' ' && digit(at(q + 1))) {
            ++q;
            while (q <= n && digit(at(q))) ++q;
          }
          if (q <= n && at(q) == '.') e = q;
        }
      }
      if (e <= n && at(e) == '.' && (e == n || blank(at(e + 1)))) {
        classic_author(base, y);
        out += kSeparator;
        year_taken = true;
        span(y, e - 1);
        out += kSeparator;
        int rest = e + 1;
        if (rest <= n && blank(at(rest))) ++rest;
        title_and_citation(rest);
        return;
      }
    }
    classic(base);
  }

  // An opening mark that begins a word, from `from` to before `to`.
  int opening_mark(int from, int to) const {
    for (int p = std::max(from, 2); p < to; ++p)
      if (blank(at(p - 1)) && opening_mark_length(view(), static_cast<std::size_t>(p - 1)) != 0)
        return p;
    return 0;
  }

  // A year in a clause that begins "accessed", "cited", "retrieved" or
  // "viewed", counted back to a full stop or bracket.
  bool access_date(int from, int y) const {
    int start = y;
    while (start > from && at(start - 1) != '(' && at(start - 1) != '[' &&
           !(at(start - 1) == '.' && start <= n && blank(at(start)) && start + 1 <= n &&
             !digit(at(start + 1))))
      --start;
    while (start < y && blank(at(start))) ++start;
    for (std::string_view word : {"accessed", "cited", "retrieved", "viewed"}) {
      int length = static_cast<int>(word.size());
      if (y - start < length) continue;
      bool same = (at(start) | 0x20) == word[0];
      for (int k = 1; k < length && same; ++k)
        same = at(start + k) == word[static_cast<std::size_t>(k)];
      if (same) return true;
    }
    return false;
  }

  // A year inside a word that has a / or : in front of it.
  bool in_link(int y) const {
    for (int p = y - 1; p >= 1 && !blank(at(p)); --p)
      if (at(p) == '/' || at(p) == ':') return true;
    return false;
  }

  // A missing date as a word after ", " or ". ", before position `to`:
  // its position and length, or 0.
  int bare_date(int to, int& length) const {
    for (int p = 3; p < to; ++p) {
      if (!blank(at(p - 1)) || (at(p - 2) != ',' && at(p - 2) != '.')) continue;
      for (std::string_view words : {"n.d.", "no date", "in press", "forthcoming"}) {
        int w = static_cast<int>(words.size());
        if (p + w - 1 > n) continue;
        bool same = true;
        for (int k = 0; k < w && same; ++k) same = at(p + k) == words[static_cast<std::size_t>(k)];
        if (!same) continue;
        bool own = words.back() == '.';
        bool ok = p + w > n ? own
                            : (own ? blank(at(p + w)) || at(p + w) == ','
                                   : at(p + w) == '.' || at(p + w) == ',');
        if (ok) {
          length = w;
          return p;
        }
      }
    }
    return 0;
  }

  // Numbered styles and quoted titles before the year: the author list,
  // the title, YEAR the first year behind it, the rest.
  void year_after_title(int base, int quote, const Sentence& authors) {
    int title_from;
    if (authors.rest != std::string_view::npos) {
      span(static_cast<int>(authors.first) + 1, static_cast<int>(authors.last));
      title_from = static_cast<int>(authors.rest) + 1;
    } else if (quote != 0) {
      int e = quote - 1;
      while (e > base && blank(at(e))) --e;
      if (e > base && (at(e) == ',' || at(e) == ':')) --e;
      span(base + 1, e);
      title_from = quote;
    } else {
      title_from = base + 1;
    }
    out += kSeparator;
    Sentence title =
        title_at(view(), static_cast<std::size_t>(title_from - 1), InstructionSet::kPortable);
    int y = first_year(static_cast<int>(title.rest) + 1);
    while (y != 0 && (access_date(static_cast<int>(title.rest) + 1, y) || in_link(y)))
      y = first_year(y + 4);
    if (y != 0) {
      int e = y + 4;
      if (e <= n && at(e) >= 'a' && at(e) <= 'z' && (e + 1 > n || !letter(at(e + 1)))) ++e;
      year_taken = true;
      span(y, e - 1);
    }
    out += kSeparator;
    title_and_citation(title_from);
  }

  std::string record() {
    int base = label();
    if (base > 0) {
      int quote = opening_mark(base + 1, n + 1);
      Sentence authors = author_list_at(
          view(), static_cast<std::size_t>(base),
          quote != 0 ? static_cast<std::size_t>(quote - 1) : static_cast<std::size_t>(n));
      int end =
          static_cast<int>(authors.rest != std::string_view::npos ? authors.rest : authors.last);
      // The first year or bracketed missing date, 0-based like `end`.
      int y = first_year(base + 1);
      for (int p = base + 1; p <= n && p < (y == 0 ? n + 1 : y); ++p) {
        if (missing_date(p) != 0) {
          y = p + 1;
          break;
        }
      }
      bool follows = y != 0 && (y - 1 <= end ||
                                (y - 1 == end + 1 && (at(end + 1) == '(' || at(end + 1) == '[')));
      if (follows)
        year_first(base);
      else
        year_after_title(base, quote, authors);
    } else {
      int y = first_year(1);
      for (int p = 1; p <= n && p < (y == 0 ? n + 1 : y); ++p) {
        if (missing_date(p) != 0) {
          y = p + 1;
          break;
        }
      }
      int quote = y != 0 ? opening_mark(1, y) : 0;
      int digits = first_year(1);
      bool year_comma = false;
      if (digits != 0 && digits == y) {
        int e = digits + 4;
        if (e <= n && at(e) >= 'a' && at(e) <= 'z' && (e + 1 > n || !letter(at(e + 1)))) ++e;
        year_comma = e <= n && at(e) == ',';
      }
      int length = 0;
      int to = quote != 0 ? quote : (y != 0 ? y : n + 1);
      int date = year_comma ? 0 : bare_date(to, length);
      if (date != 0 && date + length <= n && at(date + length) == ',') {
        classic(0, date);
      } else if (date != 0) {
        classic_author(0, date);
        out += kSeparator;
        year_taken = true;
        span(date, date + length - 1);
        out += kSeparator;
        int rest = date + length;
        if (rest <= n && (at(rest) == '.' || at(rest) == ',')) ++rest;
        if (rest <= n && blank(at(rest))) ++rest;
        title_and_citation(rest);
      } else if (quote != 0)
        year_after_title(0, quote, author_list_at(view(), 0, static_cast<std::size_t>(quote - 1)));
      else
        year_first(0);
    }
    return out + "\"\r\n";
  }
};

}  // namespace

ModelSplit model_split(std::string_view text, int field_limit) {
  Model model{std::string(kBuffer, ' '), buffered_length(text), field_limit};
  std::copy_n(text.begin(), model.n, model.text.begin());
  std::string record = model.record();
  return {record, model.year_taken};
}

std::string model_record(std::string_view text, int field_limit) {
  return model_split(text, field_limit).record;
}

}  // namespace quillon
