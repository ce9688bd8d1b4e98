// Counting the characters of UTF-8 text, as a database that stores it counts
// them: one for each well-formed character, and one for each byte that is
// not part of one (text in an old code page, a character cut short), so
// that text that is not UTF-8 is never counted shorter than it may be read.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillon {

std::size_t utf8_characters(std::string_view text);

}  // namespace quillon
