#include "converter/field_bounds.h"

#include <algorithm>
#include <cstring>

#include "converter/sentences.h"
#include "converter/years.h"

namespace quillon {

namespace {

constexpr std::size_t kNone = std::string_view::npos;
// A colon ends the classic title only from the seventh character on.
constexpr std::size_t kFirstTitleColon = 6;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_letter(char c) { return is_lower(c) || (c >= 'A' && c <= 'Z'); }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t skip_one_blank(std::string_view text, std::size_t at) {
  return at < text.size() && is_blank(text[at]) ? at + 1 : at;
}

// The first colon from `from` on that may end a year or a title.
std::size_t title_colon(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    const void* found = std::memchr(text.data() + at, ':', text.size() - at);
    if (found == nullptr) return kNone;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    if (!is_link_colon(text, at)) return at;
  }
  return kNone;
}

// The classic AUTHOR: everything in front of the year, less the blank (not
// a tab) just before it and a comma before that blank, or less a comma
// straight before it.
TextSpan author_before(std::string_view text, std::size_t base, std::size_t year) {
  std::size_t end = year;
  if (end > base && text[end - 1] == ' ') {
    --end;
    if (end > base && text[end - 1] == ',') --end;
  } else if (end > base && text[end - 1] == ',') {
    --end;
  }
  return {base, end};
}

// The year's four digits and a letter that belongs to them (1990a).
std::size_t year_end(std::string_view text, std::size_t year) {
  std::size_t end = year + 4;
  if (end < text.size() && is_lower(text[end]) &&
      (end + 1 == text.size() || !is_letter(text[end + 1]))) {
    ++end;
  }
  return end;
}

// The year and a month and day behind it (2019 Nov 10), as CSE writes a
// date before its full stop.
std::size_t date_end(std::string_view text, std::size_t year) {
  std::size_t end = year_end(text, year);
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (end + 4 < text.size() && text[end] == ' ' &&
      std::find(std::begin(kMonths), std::end(kMonths), text.substr(end + 1, 3)) !=
          std::end(kMonths)) {
    std::size_t at = end + 4;
    while (at < text.size() && is_letter(text[at])) ++at;
    if (at + 1 < text.size() && text[at] == ' ' && is_digit(text[at + 1])) {
      std::size_t day = at + 1;
      while (day < text.size() && is_digit(text[day])) ++day;
      at = day;
    }
    if (at < text.size() && text[at] == '.') end = at;
  }
  return end;
}

FieldBounds with_title_sentence(std::string_view text, InstructionSet instructions, TextSpan author,
                                TextSpan year, std::size_t title_from) {
  const Sentence title = title_at(text, title_from, instructions);
  FieldBounds bounds;
  bounds.author = author;
  bounds.year = year;
  bounds.title = {title.first, title.last};
  bounds.end = TitleEnd::kSentence;
  bounds.citation = title.rest;
  bounds.year_found = true;
  return bounds;
}

// The classic rules: AUTHOR in front of the first year, YEAR to the next
// comma (or to a colon before it), the title to the first colon, CITATION
// behind it; without a colon the rest of the text is broken into fields.
FieldBounds classic(std::string_view text, std::size_t base, std::size_t year) {
  const std::size_t n = text.size();
  FieldBounds bounds;
  bounds.author = bounds.year = {base, base};
  // The first colon from the seventh character on: in front of the year it
  // ends the title before any year is seen; behind it (past the year's
  // digits) it is the title's colon.
  const std::size_t colon = title_colon(text, base + kFirstTitleColon);
  if (colon != kNone && (year == kNone || colon < year)) {
    bounds.title = {base, colon};
    bounds.end = TitleEnd::kColon;
    bounds.citation = colon;
    return bounds;
  }
  if (year == kNone) {
    bounds.title = {base, n};
    return bounds;
  }
  bounds.year_found = true;
  bounds.author = author_before(text, base, year);
  // Mostly the comma follows the year at once.
  std::size_t comma = year + 4;
  if (comma >= n || text[comma] != ',') {
    const void* found = comma < n ? std::memchr(text.data() + comma, ',', n - comma) : nullptr;
    comma = found != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                : kNone;
  }
  if (colon != kNone && (comma == kNone || colon < comma)) {
    // YEAR ends at the colon, less the blanks in front of it; the title is
    // empty.
    std::size_t last = colon;
    while (last > year && text[last - 1] == ' ') --last;
    bounds.year = {year, last};
    bounds.title = {colon, colon};
    bounds.end = TitleEnd::kColon;
    bounds.citation = colon;
    return bounds;
  }
  if (comma == kNone) {
    bounds.year = {year, text.back() == ' ' ? n - 1 : n};
    bounds.title = {n, n};
    return bounds;
  }
  bounds.year = {year, comma};
  // A blank or a tab behind the comma parts YEAR from the title.
  const std::size_t title = comma + 1 < n && is_blank(text[comma + 1]) ? comma + 2 : comma + 1;
  if (colon != kNone) {
    bounds.title = {title, colon};
    bounds.end = TitleEnd::kColon;
    bounds.citation = colon;
  } else {
    bounds.title = {title, n};
  }
  return bounds;
}

// The year in brackets: AUTHOR ends in front of the bracket, YEAR is what
// the brackets hold, and the title follows the closing bracket and one
// full stop, comma or colon behind it.
bool year_in_brackets(std::string_view text, InstructionSet instructions, std::size_t base,
                      FoundYear year, FieldBounds& bounds) {
  if (year.at <= base) return false;
  const char open = text[year.at - 1];
  if (open != '(' && open != '[') return false;
  const std::size_t close = text.find(open == '(' ? ')' : ']', year.at);
  if (close == kNone) return false;
  std::size_t author_end = year.at - 1;
  if (author_end > base && is_blank(text[author_end - 1])) --author_end;
  std::size_t rest = close + 1;
  if (rest < text.size() && (text[rest] == '.' || text[rest] == ',' || text[rest] == ':')) ++rest;
  bounds = with_title_sentence(text, instructions, {base, author_end}, {year.at, close},
                               skip_one_blank(text, rest));
  return true;
}

// The year before a full stop: AUTHOR as in the classic form, YEAR the year
// with its letter, the title behind the full stop.
bool year_before_full_stop(std::string_view text, InstructionSet instructions, std::size_t base,
                           std::size_t year, FieldBounds& bounds) {
  const std::size_t end = date_end(text, year);
  if (end >= text.size() || text[end] != '.' ||
      (end + 1 < text.size() && !is_blank(text[end + 1]))) {
    return false;
  }
  bounds = with_title_sentence(text, instructions, author_before(text, base, year), {year, end},
                               skip_one_blank(text, end + 1));
  return true;
}

// A reference that names its year, the first from `base` on, in front of
// its title.
FieldBounds year_first(std::string_view text, InstructionSet instructions, std::size_t base,
                       FoundYear year) {
  FieldBounds bounds;
  if (year.found()) {
    if (year_in_brackets(text, instructions, base, year, bounds)) return bounds;
    if (!year.missing_date && year_before_full_stop(text, instructions, base, year.at, bounds)) {
      return bounds;
    }
  }
  // A missing date is always in brackets that close, so this is a year of
  // digits or none.
  return classic(text, base, year.at);
}

// Whether the year at `year` dates a visit to a web page, not the work:
// its clause, from the last full stop or bracket in front of it, begins
// with "accessed", "cited", "retrieved" or "viewed".
bool is_access_date(std::string_view text, std::size_t from, std::size_t year) {
  // Back to a bracket or a full stop that ends a sentence (not the one of
  // "Jul. 28").
  std::size_t start = year;
  while (start > from && text[start - 1] != '(' && text[start - 1] != '[' &&
         !(text[start - 1] == '.' && start < text.size() && is_blank(text[start]) &&
           start + 1 < text.size() && !is_digit(text[start + 1]))) {
    --start;
  }
  while (start < year && is_blank(text[start])) ++start;
  for (std::string_view word : {"accessed", "cited", "retrieved", "viewed"}) {
    if (year - start >= word.size() && folded(text[start]) == word[0] &&
        text.substr(start + 1, word.size() - 1) == word.substr(1)) {
      return true;
    }
  }
  return false;
}

// Whether the year at `year` is part of a link or DOI (10.4898/1921JB63):
// its word has a / or : in front of it.
bool is_in_link(std::string_view text, std::size_t year) {
  for (std::size_t at = year; at > 0 && !is_blank(text[at - 1]); --at) {
    if (text[at - 1] == '/' || text[at - 1] == ':') return true;
  }
  return false;
}

// A missing date written as a word in the place of a year (", n.d. ",
// ". in press. ", ", forthcoming. "): where it begins and its length, or
// npos, in [from, to).
struct BareDate {
  std::size_t at = kNone;
  std::size_t length = 0;
};
BareDate bare_missing_date(std::string_view text, std::size_t from, std::size_t to) {
  for (std::size_t at = from + 2; at < to; ++at) {
    if (!is_blank(text[at - 1]) || (text[at - 2] != ',' && text[at - 2] != '.')) continue;
    for (std::string_view words : {"n.d.", "no date", "in press", "forthcoming"}) {
      const std::size_t end = at + words.size();
      if (text.substr(at, words.size()) != words) continue;
      // n.d. brings its own full stop; the others are followed by one or by
      // a comma.
      const bool own_stop = words.back() == '.';
      if (end == text.size() ? own_stop
                             : (own_stop ? is_blank(text[end]) || text[end] == ','
                                         : text[end] == '.' || text[end] == ',')) {
        return {at, words.size()};
      }
    }
  }
  return {};
}

// The first opening quotation mark from `from` on that begins a word, or
// npos.
std::size_t first_opening_mark(std::string_view text, std::size_t from) {
  for (std::size_t at = std::max<std::size_t>(from, 1); at < text.size(); ++at) {
    if (is_blank(text[at - 1]) && opening_mark_length(text, at) != 0) return at;
  }
  return kNone;
}

// The styles that put the year after the title: the author list, the title
// (the next sentence, or the quoted title), YEAR the first year behind the
// title, which also stays in CITATION, the rest of the text.
FieldBounds year_after_title(std::string_view text, InstructionSet instructions, std::size_t base,
                             std::size_t quote, const Sentence& authors) {
  FieldBounds bounds;
  std::size_t title_from = authors.rest;
  bounds.author = {authors.first, authors.last};
  if (authors.rest == kNone) {
    if (quote != kNone) {
      // IEEE: the names end at a comma in front of the quoted title.
      std::size_t end = quote;
      while (end > base && is_blank(text[end - 1])) --end;
      if (end > base && (text[end - 1] == ',' || text[end - 1] == ':')) --end;
      bounds.author = {base, end};
      title_from = quote;
    } else {
      bounds.author = {base, base};
      title_from = base;
    }
  }
  const Sentence title = title_at(text, title_from, instructions);
  bounds.title = {title.first, title.last};
  bounds.end = TitleEnd::kSentence;
  bounds.citation = title.rest;
  std::size_t year = first_digit_year(text, title.rest, instructions);
  while (year != kNone && (is_access_date(text, title.rest, year) || is_in_link(text, year))) {
    year = first_digit_year(text, year + 4, instructions);
  }
  if (year != kNone) {
    bounds.year = {year, year_end(text, year)};
    bounds.year_found = true;
  } else {
    bounds.year = {title.rest, title.rest};
  }
  return bounds;
}

}  // namespace

bool is_link_colon(std::string_view text, std::size_t at) {
  if (at + 2 < text.size() && text[at + 1] == '/' && text[at + 2] == '/') return true;
  return at >= 3 && folded(text[at - 3]) == 'd' && folded(text[at - 2]) == 'o' &&
         folded(text[at - 1]) == 'i';
}

std::size_t list_label_length(std::string_view text) {
  const std::size_t n = text.size();
  const bool bracketed = n > 0 && text[0] == '[';
  std::size_t at = bracketed ? 1 : 0;
  const std::size_t digits = at;
  while (at < n && at - digits < 5 && is_digit(text[at])) ++at;
  const std::size_t count = at - digits;
  if (count < 1 || count > 4 || at + 1 >= n) return 0;
  if (bracketed) {
    if (text[at] != ']') return 0;
  } else if ((text[at] != '.' && text[at] != ')') || is_year_at(text, 0)) {
    return 0;
  }
  ++at;
  if (!is_blank(text[at])) return 0;
  while (at < n && is_blank(text[at])) ++at;
  // A label labels something.
  return at < n ? at : 0;
}

FieldBounds find_field_bounds(std::string_view text, InstructionSet instructions) {
  const std::size_t label =
      !text.empty() && (is_digit(text[0]) || text[0] == '[') ? list_label_length(text) : 0;
  const FoundYear year = first_year(text, label, instructions);
  if (label > 0) {
    // A numbered list: the year after the title, unless the author list is
    // followed straight by its year, as in a numbered list of another style.
    const std::size_t quote = year.quote != kNone ? year.quote : first_opening_mark(text, label);
    const Sentence authors = author_list_at(text, label, quote == kNone ? text.size() : quote);
    const std::size_t author_end = authors.rest == kNone ? authors.last : authors.rest;
    if (year.found()) {
      const bool bracketed =
          year.at == author_end + 1 && (text[author_end] == '(' || text[author_end] == '[');
      if (year.at <= author_end || bracketed) return year_first(text, instructions, label, year);
    }
    return year_after_title(text, instructions, label, quote, authors);
  }
  // A year-comma reference keeps the classic rules; any other may date
  // itself with a word instead of a year.
  const std::size_t digits_end = year.found() ? year_end(text, year.at) : text.size();
  const bool year_comma = !year.missing_date && digits_end < text.size() && text[digits_end] == ',';
  if (!year_comma) {
    const std::size_t to = year.found() ? std::min(year.at, year.quote) : text.size();
    const BareDate date = bare_missing_date(text, 0, to);
    if (date.at != kNone) {
      std::size_t rest = date.at + date.length;
      // Before a comma the word is a year of the year-comma form.
      if (rest < text.size() && text[rest] == ',') return classic(text, 0, date.at);
      if (rest < text.size() && text[rest] == '.') ++rest;
      return with_title_sentence(text, instructions, author_before(text, 0, date.at),
                                 {date.at, date.at + date.length}, skip_one_blank(text, rest));
    }
  }
  if (year.found() && year.quote != kNone) {
    return year_after_title(text, instructions, 0, year.quote, author_list_at(text, 0, year.quote));
  }
  // Most references: the year followed by its comma, not in brackets.
  if (year_comma && (year.at == 0 || (text[year.at - 1] != '(' && text[year.at - 1] != '['))) {
    return classic(text, 0, year.at);
  }
  return year_first(text, instructions, 0, year);
}

}  // namespace quillon
