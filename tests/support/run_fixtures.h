// Small files for whole runs of the programs, with what they must give.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillon {

// Three references in the hanging indent layout (menu choice 1).
inline constexpr std::string_view kHangingIndentReferences =
    "Velliner, A. 1990, Notes on river\r\n"
    "     gravels: Journal 4.\r\n"
    "Orsk, K. 1987, Water: Notes 2.\r\n"
    "Amsel, B. 1979, Stones: Press.\r\n";
inline constexpr int kHangingIndentReferenceCount = 3;

// Two records of a database file. Field lengths, counted by hand: AUTHOR
// 9 and 16, YEAR 4 and 4, TITLE1 7 and 17, TITLE2 1 and 1, CITATION 18 and 4.
inline constexpr std::string_view kDatabaseRecords =
    "\"Smith, J.\",\"1990\",\"A title\",\" \",\"Journal of Things.\"\r\n"
    "\"Jones, Katherine\",\"1985\",\"Longer title here\",\" \",\"Cit.\"\r\n";

// MAX.DAT for those records read as "refs.dat": the longest field and the
// first reference that has it; ties stay with reference 1.
inline constexpr std::string_view kMaximaForRefsDat =
    "\r\n"
    "\r\n"
    "FOR DATABASE FILE refs.dat:\r\n"
    "--------------------------\r\n"
    "\r\n"
    "Longest AUTHOR is 16 characters  (Ref # 2)\r\n"
    "\r\n"
    "Longest YEAR is  4 characters  (Ref # 1)\r\n"
    "\r\n"
    "Longest TITLE1 (first title field) is 17 characters  (Ref # 2)\r\n"
    "\r\n"
    "Longest TITLE2 (second title field) is 1 characters  (Ref # 1)\r\n"
    "\r\n"
    "Longest CITATION is 18 characters  (Ref # 1)\r\n";

// The number of CR LF line ends in a file's text.
inline long count_line_ends(std::string_view text) {
  long count = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

}  // namespace quillon
