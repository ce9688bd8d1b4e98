// The byte classes against the C library's in the "C" locale, which knows
// ASCII only: every byte, taken as char and as unsigned char.
#include "text/character_predicates.h"

#include <gtest/gtest.h>

#include <cctype>

namespace quillon {
namespace {

TEST(CharacterPredicates, AgreeWithTheCLocaleOnEveryByte) {
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    const auto c = static_cast<char>(byte);
    SCOPED_TRACE(value);
    EXPECT_EQ(is_digit(byte), std::isdigit(value) != 0);
    EXPECT_EQ(is_lower(byte), std::islower(value) != 0);
    EXPECT_EQ(is_upper(byte), std::isupper(value) != 0);
    EXPECT_EQ(is_letter(byte), std::isalpha(value) != 0);
    EXPECT_EQ(is_letter_or_digit(byte), std::isalnum(value) != 0);
    EXPECT_EQ(is_blank(byte), std::isblank(value) != 0);
    EXPECT_EQ(to_lower(byte), static_cast<unsigned char>(std::tolower(value)));
    EXPECT_EQ(to_upper(byte), static_cast<unsigned char>(std::toupper(value)));
    // A char above 0x7F is negative: the answers must not change with it.
    EXPECT_EQ(is_digit(c), is_digit(byte));
    EXPECT_EQ(is_lower(c), is_lower(byte));
    EXPECT_EQ(is_upper(c), is_upper(byte));
    EXPECT_EQ(is_letter(c), is_letter(byte));
    EXPECT_EQ(is_letter_or_digit(c), is_letter_or_digit(byte));
    EXPECT_EQ(is_blank(c), is_blank(byte));
    EXPECT_EQ(static_cast<unsigned char>(to_lower(c)), to_lower(byte));
    EXPECT_EQ(static_cast<unsigned char>(to_upper(c)), to_upper(byte));
  }
}

// What the header can be asked at compile time, it answers there.
static_assert(is_letter('Z') && !is_letter('[') && !is_letter('@') && to_upper('q') == 'Q');

}  // namespace
}  // namespace quillon
