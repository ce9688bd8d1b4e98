// What the converter takes for a reference's year: four digits beginning 18,
// 19 or 20 that stand on their own, or a word for a missing date in brackets.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/instruction_set.h"

namespace quillon {

// Whether a year begins at `at`: 18, 19 or 20 and two more digits, with no
// letter or digit in front and no fifth digit behind. A letter behind
// (1990a) does not stop it.
bool is_year_at(std::string_view text, std::size_t at);

// A date that a style writes in brackets instead of a year: "(n.d.)",
// "(no date)", "(in press)", "(forthcoming)" and the same in square
// brackets. Gives the length of the words inside, or 0.
std::size_t missing_date_length(std::string_view text, std::size_t bracket);

struct FoundYear {
  std::size_t at = std::string_view::npos;  // first character, or npos
  bool missing_date = false;                // a bracketed word, not digits
  // The first opening quotation mark that begins a word in front of the
  // year (or in the whole text when there is none), or npos.
  std::size_t quote = std::string_view::npos;
  bool found() const { return at != std::string_view::npos; }
};

// The first year from `from` on: digits, or a missing date in brackets,
// whichever comes first. One pass over the text in front of it.
FoundYear first_year(std::string_view text, std::size_t from, InstructionSet instructions);

// The first year from `from` on, digits only.
std::size_t first_digit_year(std::string_view text, std::size_t from, InstructionSet instructions);

}  // namespace quillon
