// What the year-comma rules take for a reference's year: four digits
// beginning 18, 19 or 20 that stand on their own.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/instruction_set.h"

namespace quillon {

// Whether a year begins at `at`: 18, 19 or 20 and two more digits, with no
// letter or digit in front and no fifth digit behind. A letter behind
// (1990a) does not stop it.
bool is_year_at(std::string_view text, std::size_t at);

// The first year from `from` on, digits only.
std::size_t first_digit_year(std::string_view text, std::size_t from, InstructionSet instructions);

}  // namespace quillon
