#include "splitter/field_bounds.h"

#include <algorithm>
#include <cstring>

#include "splitter/character_search.h"
#include "splitter/labelled_fields.h"
#include "splitter/word_lexicon.h"
#include "splitter/years.h"
#include "text/character_predicates.h"
#include "text/utf8_text.h"

namespace quillon {

namespace {

constexpr std::size_t kNone = std::string_view::npos;
// A colon ends the year-comma title only from the seventh character on.
constexpr std::size_t kFirstTitleColon = 6;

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

// The year-comma AUTHOR: everything in front of the year, less the blank (not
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

// The year-comma rules: AUTHOR in front of the first year, YEAR to the next
// comma (or to a colon before it), the title to the first colon, CITATION
// behind it; without a colon the rest of the text is broken into fields.
FieldBounds year_comma_fields(std::string_view text, std::size_t base, std::size_t year) {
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
    bounds.colon = colon;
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
    bounds.colon = colon;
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
    bounds.colon = colon;
  } else {
    bounds.title = {title, n};
  }
  return bounds;
}

// Whether the full stop at `at` ends a sentence: it stands before a blank,
// behind a word that is not an initial (one character: of UTF-8, or one
// byte of an old code page), a word with full stops inside (U.S.) or an
// abbreviation.
bool ends_sentence(std::string_view text, std::size_t from, std::size_t at) {
  std::size_t word = at;
  while (word > from && !is_blank(text[word - 1]) && text[word - 1] != ',') --word;
  const std::string_view before = text.substr(word, at - word);
  return !(before.empty() || before.size() == 1 || utf8_character_length(before) == before.size() ||
           before.find('.') != std::string_view::npos || (word_classes(before) & kAbbreviation));
}

// Whether an opening quotation mark (" “ ‘ « „) begins a word at `at`.
bool opens_quote(std::string_view text, std::size_t at) {
  if (text[at] == '"') return true;
  static constexpr std::string_view kOpeningQuotes[] = {"\xE2\x80\x9C", "\xE2\x80\x98", "\xC2\xAB",
                                                        "\xE2\x80\x9E"};
  for (std::string_view mark : kOpeningQuotes) {
    if (text.substr(at, mark.size()) == mark) return true;
  }
  return false;
}

// Whether [from, to) is no author list: a sentence ends in it (a ? or !
// before a blank, or a full stop that ends a sentence), or a quotation mark
// opens a word in it behind its first character (a mark at the very start,
// with no author list in front of it, opens no title: "Anon", B. 1990).
// Only the characters that may matter are looked at, many at a time.
bool holds_more_than_names(std::string_view text, std::size_t from, std::size_t to,
                           InstructionSet instructions) {
  const std::string_view head = text.substr(0, to);
  for (std::size_t at = first_of<'.', '?', '!', '"', '\xE2', '\xC2'>(head, from, instructions);
       at < to; at = first_of<'.', '?', '!', '"', '\xE2', '\xC2'>(head, at + 1, instructions)) {
    const char c = text[at];
    if (c == '"' || c == '\xE2' || c == '\xC2') {
      if (at > from && is_blank(text[at - 1]) && opens_quote(text, at)) return true;
      continue;
    }
    if (at + 1 >= text.size() || !is_blank(text[at + 1])) continue;
    if (c != '.' || ends_sentence(text, from, at)) return true;
  }
  return false;
}

// Whether [from, to) holds a phrase that no author list has: two small
// words in a row, neither of them a particle, a conjunction or a function
// word (Glaucoma and mortgages in nonlinear settings), or a word "in" with
// its colon (in: Z. Nakamura (Eds.)). Names have small words only one at a
// time (van der Meer, and, et al.).
bool holds_a_phrase(std::string_view text, std::size_t from, std::size_t to) {
  constexpr std::uint16_t kNameWords = kParticle | kConjunction | kFunctionWord | kRole;
  bool small_before = false;  // the word before was a small one, off the lists
  std::size_t at = from;
  while (at < to) {
    while (at < to && is_blank(text[at])) ++at;
    const std::size_t word = at;
    while (at < to && is_letter(text[at])) ++at;
    const std::size_t letters_end = at;
    const bool small = letters_end - word >= 2 && is_lower(text[word]);
    const bool closed = letters_end < to && !is_blank(text[letters_end]);
    if (letters_end - word == 2 && closed && text[letters_end] == ':' &&
        to_lower(text[word]) == 'i' && to_lower(text[word + 1]) == 'n') {
      return true;
    }
    const bool listed =
        small && (word_classes(text.substr(word, letters_end - word)) & kNameWords) != 0;
    const bool counts = small && !listed;
    if (counts && small_before) return true;
    small_before = counts && !closed;
    // The rest of a word that is not all letters (Kato-Kalinowski, 2.5,).
    while (at < to && !is_blank(text[at])) ++at;
  }
  return false;
}

}  // namespace

bool is_link_colon(std::string_view text, std::size_t at) {
  if (at + 2 < text.size() && text[at + 1] == '/' && text[at + 2] == '/') return true;
  return at >= 3 && to_lower(text[at - 3]) == 'd' && to_lower(text[at - 2]) == 'o' &&
         to_lower(text[at - 1]) == 'i';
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

std::size_t year_comma_year(std::string_view text, std::size_t from, InstructionSet instructions) {
  const std::size_t year = first_digit_year(text, from, instructions);
  if (year == kNone) return kNone;
  const std::size_t end = year_end(text, year);
  if (end >= text.size() || text[end] != ',') return kNone;
  if (year > from && (text[year - 1] == '(' || text[year - 1] == '[')) return kNone;
  if (holds_more_than_names(text, from, year, instructions)) return kNone;
  if (holds_a_phrase(text, from, year)) return kNone;
  return year;
}

FieldBounds find_field_bounds(std::string_view text, InstructionSet instructions,
                              ReferenceLabels& labels) {
  const std::size_t label =
      !text.empty() && (is_digit(text[0]) || text[0] == '[') ? list_label_length(text) : 0;
  const std::size_t year = year_comma_year(text, label, instructions);
  if (year != kNone) return year_comma_fields(text, label, year);
  // The model is looked up only for a reference that needs it: most are
  // year-comma.
  label_reference(text, built_in_labeller_model(), instructions, labels);
  bool found = false;
  const FieldBounds bounds = fields_from_labels(text, labels, found);
  if (found) return bounds;
  // A text in which the model sees neither a date nor a title is all title,
  // broken at the field limit as any title is.
  FieldBounds all;
  std::size_t end = text.size();
  while (end > 0 && is_blank(text[end - 1])) --end;
  all.title = {0, end};
  all.end = TitleEnd::kSentence;
  all.citation_first = text.size();
  return all;
}

}  // namespace quillon
