// The tests' RIS reader refuses what the format does not allow: if it took
// anything, the checks of the converter's RIS would check nothing.
#include "tests/support/ris_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

TEST(RisReader, ReadsRecordsInOrder) {
  const RisReading reading = read_ris(
      "TY  - JOUR\r\nAU  - Smith, J.\r\nAU  - Jones, K.\r\nPY  - 1990\r\nDA  - 1990/05//\r\n"
      "TI  - Notes\r\nER  - \r\n\r\nTY  - BOOK\r\nTI  - B\r\nER  - \r\n");
  ASSERT_EQ(reading.error, "");
  ASSERT_EQ(reading.records.size(), 2u);
  EXPECT_EQ(reading.records[0].type, "JOUR");
  EXPECT_EQ(reading.records[0].values("AU"), (std::vector<std::string>{"Smith, J.", "Jones, K."}));
  EXPECT_EQ(reading.records[1].values("TI"), std::vector<std::string>{"B"});
  EXPECT_EQ(read_ris("").records.size(), 0u);
}

TEST(RisReader, RefusesWhatTheFormatDoesNotAllow) {
  struct Case {
    std::string file;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"TY  - JOUR\nER  - \n", "line 1: no CR LF at the end"},
      {"TY  - JOUR\r\nTI  - T\r\n", "line 2: the last record has no ER"},
      {"TI  - T\r\n", "line 1: TI outside a record"},
      {"TY  - JOURNAL\r\nER  - \r\n", "line 1: unknown type JOURNAL"},
      {"TY  - JOUR\r\nXX  - x\r\nER  - \r\n", "line 2: unknown tag XX"},
      {"TY  - JOUR\r\nTI - T\r\nER  - \r\n", "line 2: not TAG  - value"},
      {"TY  - JOUR\r\nTI  - \r\nER  - \r\n", "line 2: TI without a value"},
      {"TY  - JOUR\r\nTI  - T \r\nER  - \r\n", "line 2: TI with blanks around it"},
      {"TY  - JOUR\r\nTY  - BOOK\r\n", "line 2: TY inside a record"},
      {"TY  - JOUR\r\nER  - x\r\n", "line 2: ER with a value"},
      {"TY  - JOUR\r\n\r\nER  - \r\n", "line 2: an empty line inside a record"},
      {"TY  - JOUR\r\nPY  - 1990a\r\nER  - \r\n", "line 2: PY is no year"},
      {"TY  - JOUR\r\nDA  - 1990/13/01/\r\nER  - \r\n", "line 2: DA is no YYYY/MM/DD/ date"},
      {"TY  - JOUR\r\nTI  - a\tb\r\nER  - \r\n",
       "line 2: a control character or a byte that is not UTF-8"},
      {"TY  - JOUR\r\nTI  - Caf\xE9\r\nER  - \r\n",
       "line 2: a control character or a byte that is not UTF-8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_ris(c.file).error, c.error) << ::testing::PrintToString(c.file);
  }
}

}  // namespace
}  // namespace quillon
