/*
 * Scans a reference for the first thing that reads as its date. Both searches hop between the
 * positions next_candidate() reports and leave the decision to is_year_at(), missing_date_length()
 * and opening_mark_length(). first_digit_year() accepts digits alone, while first_year() also
 * stops at a bracketed word and remembers a quotation mark passed on the way. Nothing is kept
 * between calls, and a search that finds no date gives npos.
 */
#include "converter/years.h"

#include <array>
#include <cstring>

#include "converter/character_search.h"
#include "converter/sentences.h"

namespace quillon {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_alnum(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only `text`, so `word` must already be in lower case. `at` may equal the text's size but
// not exceed it, or the unsigned subtraction would wrap.
bool starts_with_folded(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(text[at + i]) != word[i]) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 4> kMissingDates{"n.d.", "no date", "in press",
                                                        "forthcoming"};

}  // namespace

bool is_year_at(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return false;
  const char first = text[at];
  const char second = text[at + 1];
  if (!((first == '1' && (second == '8' || second == '9')) || (first == '2' && second == '0'))) {
    return false;
  }
  if (!is_digit(text[at + 2]) || !is_digit(text[at + 3])) return false;
  // Without this, the search would find 2018 inside 12018 once it moved on to the second digit.
  if (at > 0 && is_ascii_alnum(text[at - 1])) return false;
  return at + 4 == text.size() || !is_digit(text[at + 4]);
}

std::size_t missing_date_length(std::string_view text, std::size_t bracket) {
  const char open = text[bracket];
  if (open != '(' && open != '[') return 0;
  const char close = open == '(' ? ')' : ']';
  for (std::string_view words : kMissingDates) {
    const std::size_t inside = bracket + 1;
    // The closing bracket must follow at once: (In Press) gives 8, while (in press, 2020) gives 0
    // and leaves the year to the digits.
    if (starts_with_folded(text, inside, words) && inside + words.size() < text.size() &&
        text[inside + words.size()] == close) {
      return words.size();
    }
  }
  return 0;
}

namespace {

// The first position from `at` on where a year, a missing date or a
// quotation mark may begin, or the text's size.
std::size_t next_candidate(std::string_view text, std::size_t at, InstructionSet instructions) {
  // \xE2 is the first byte of the curly quotation marks but also of other characters, so a hit
  // still needs checking.
  return first_of<'1', '2', '(', '[', '"', '\xE2'>(text, at, instructions);
}

}  // namespace

std::size_t first_digit_year(std::string_view text, std::size_t from, InstructionSet instructions) {
  for (std::size_t at = next_candidate(text, from, instructions); at < text.size();
       at = next_candidate(text, at + 1, instructions)) {
    if (is_year_at(text, at)) return at;
  }
  return std::string_view::npos;
}

FoundYear first_year(std::string_view text, std::size_t from, InstructionSet instructions) {
  FoundYear year;
  for (std::size_t at = next_candidate(text, from, instructions); at < text.size();
       at = next_candidate(text, at + 1, instructions)) {
    const char c = text[at];
    if (c == '1' || c == '2') {
      if (is_year_at(text, at)) {
        year.at = at;
        return year;
      }
    } else if (c == '(' || c == '[') {
      if (missing_date_length(text, at) != 0) {
        // Past the bracket, so that `at` is the first character of the words themselves.
        year.at = at + 1;
        year.missing_date = true;
        return year;
      }
    } else if (year.quote == std::string_view::npos && at > 0 &&
               (text[at - 1] == ' ' || text[at - 1] == '\t') &&
               opening_mark_length(text, at) != 0) {
      // A mark inside a word (O"Brien) or at the very start of the
      // reference, with no author list in front of it, opens no title.
      year.quote = at;
    }
  }
  return year;
}

}  // namespace quillon
