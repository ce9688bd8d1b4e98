#include "splitter/years.h"

#include <array>
#include <cstring>

#include "splitter/character_search.h"
#include "text/character_predicates.h"

namespace quillon {

bool is_year_at(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return false;
  const char first = text[at];
  const char second = text[at + 1];
  if (!((first == '1' && (second == '8' || second == '9')) || (first == '2' && second == '0'))) {
    return false;
  }
  if (!is_digit(text[at + 2]) || !is_digit(text[at + 3])) return false;
  if (at > 0 && is_letter_or_digit(text[at - 1])) return false;
  return at + 4 == text.size() || !is_digit(text[at + 4]);
}

namespace {

// The first position from `at` on where a year may begin, or the text's
// size.
std::size_t next_candidate(std::string_view text, std::size_t at, InstructionSet instructions) {
  return first_of<'1', '2'>(text, at, instructions);
}

}  // namespace

std::size_t first_digit_year(std::string_view text, std::size_t from, InstructionSet instructions) {
  for (std::size_t at = next_candidate(text, from, instructions); at < text.size();
       at = next_candidate(text, at + 1, instructions)) {
    if (is_year_at(text, at)) return at;
  }
  return std::string_view::npos;
}

}  // namespace quillon
