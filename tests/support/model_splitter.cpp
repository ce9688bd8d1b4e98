#include "tests/support/model_splitter.h"

#include <algorithm>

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

struct Model {
  std::string text;  // the buffer: the text, then blanks to position 1020
  int n;
  int limit;
  std::string out = "\"";
  bool year_taken = false;

  char at(int p) const { return text[static_cast<std::size_t>(p - 1)]; }
  void put(char c) {
    out += c;
    if (c == '"') out += '"';
  }
  void span(int first, int last) {
    for (int p = first; p <= last; ++p) put(at(p));
  }
  // 18, 19 or 20 at p and p + 1.
  bool marker(int p) const {
    return (at(p) == '1' && (at(p + 1) == '8' || at(p + 1) == '9')) ||
           (at(p) == '2' && at(p + 1) == '0');
  }

  // A run by the break rule; returns the number of breaks.
  int run(int first, int last, bool remainder) {
    int k = 0, breaks = 0;
    for (int j = first; j <= last; ++j) {
      ++k;
      bool may_break = breaks < (remainder ? 2 : 1) && k >= 236 && k <= limit + 1;
      if (may_break && at(j) == ' ') {
        int f = 1;
        while (j + f <= kBuffer && at(j + f) != ' ') ++f;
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

  std::string record() {
    bool author_done = false, year_found = false, colon_found = false;
    int marker_at = 0, title_start = 1, colon = 0;
    for (int p = 1; p <= n && !colon_found; ++p) {
      if (!author_done && p >= 2 && marker(p - 1)) {
        int m = p - 1, last = m - 1;
        if (m >= 2 && at(m - 1) == ' ')
          last = (m >= 3 && at(m - 2) == ',') ? m - 3 : m - 2;
        else if (last >= 1 && at(last) == ',')
          --last;
        span(1, last);
        out += kSeparator;
        author_done = true;
        marker_at = m;
      }
      if (!year_found && p >= 4 && marker(p - 3)) {
        int m = p - 3, comma = 0, first_colon = 0;
        for (int q = m + 4; q <= n && comma == 0; ++q)
          if (at(q) == ',') comma = q;
        for (int q = std::max(m + 3, 7); q <= n && first_colon == 0; ++q)
          if (at(q) == ':') first_colon = q;
        if (first_colon != 0 && (comma == 0 || first_colon < comma)) {
          int last = first_colon - 1;
          while (at(last) == ' ') --last;
          span(m, last);
          title_start = first_colon;
        } else if (comma != 0) {
          span(m, comma - 1);
          title_start = comma < n && at(comma + 1) == ' ' ? comma + 2 : comma + 1;
        } else {
          span(m, at(n) == ' ' ? n - 1 : n);
          title_start = n + 1;
        }
        out += kSeparator;
        year_found = true;
      }
      if (p >= 7 && at(p) == ':') {
        colon_found = true;
        colon = p;
      }
    }
    // Without a year the empty fields are closed, and the rest starts at
    // the marker that ended AUTHOR, or at position 1.
    year_taken = year_found;
    if (!year_found) {
      if (!author_done) out += kSeparator;
      out += kSeparator;
      title_start = author_done ? marker_at : 1;
    }
    if (colon_found) {
      if (run(title_start, colon - 1, false) == 0) out += "\",\" ";
      out += kSeparator;
      int first = colon < n && at(colon + 1) == ' ' ? colon + 2 : colon + 1;
      for (int j = first; j <= n; ++j) {
        bool dropped = at(j) == ' ' && (j == first || j == n);
        if (!dropped) put(at(j));
      }
    } else {
      int breaks = run(title_start, n, true);
      if (breaks == 0) out += "\",\" \",\" ";
      if (breaks == 1) out += "\",\" ";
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
