// The field splitter on references in today's citation styles: where the
// year, the title and the author list are found, one table per rule.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "converter/record_writer.h"
#include "splitter/field_bounds.h"
#include "splitter/years.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/model_splitter.h"
#include "tests/support/record_checks.h"
#include "text/text_writer.h"

namespace quillon {
namespace {

struct Row {
  std::string line;    // an intermediate line: the joined text and a blank
  std::string record;  // without its CR LF
};

// Both editions give the same record for texts this short, and the plain
// model agrees.
void expect_records(const std::vector<Row>& rows) {
  for (int limit : {255, 254}) {
    for (const Row& row : rows) {
      for (InstructionSet set : available_instruction_sets()) {
        EXPECT_EQ(record_of(row.line, limit, set), row.record + "\r\n")
            << limit << " set " << static_cast<int>(set) << " [" << row.line << "]";
      }
      EXPECT_EQ(model_record(row.line, limit), row.record + "\r\n")
          << "model " << limit << " [" << row.line << "]";
    }
  }
}

TEST(Years, OnlyFourDigitsThatStandAloneAreAYear) {
  struct Case {
    std::string_view text;
    std::size_t at;
    bool year;
  } cases[] = {
      {"1990", 0, true},
      {"2020", 0, true},
      {"1885b", 0, true},
      {"(1990)", 1, true},
      {"a 1990,", 2, true},
      {"1990s", 0, true},
      {"1790", 0, false},
      {"2190", 0, false},
      {"199", 0, false},
      {"19th", 0, false},
      {"19901", 0, false},
      {"Alpha18, A", 5, false},
      {"x1990", 1, false},
      {"01990", 1, false},
      {"\xC3\xA9"
       "1990",
       2, true},
      {"1990-1995", 0, true},
      {"p. 1981.", 3, true},
      {"20", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_year_at(c.text, c.at), c.year) << c.text;
  for (InstructionSet set : available_instruction_sets()) {
    EXPECT_EQ(first_digit_year("Alpha18, A. 1990, T", 0, set), 12u);
    EXPECT_EQ(first_digit_year("no year 19 here", 0, set), std::string_view::npos);
    // Past the first sixteen characters, where the vector search works.
    EXPECT_EQ(first_digit_year("Velliner, Anna, Orsk, Karl (1990).", 0, set), 28u);
  }
}

TEST(ListLabels, AtTheVeryStartOnly) {
  struct Case {
    std::string_view text;
    std::size_t length;
  } cases[] = {
      {"1. Velliner A", 3},
      {"12) Velliner", 4},
      {"[3] A. Velliner", 4},
      {"[1234] X", 7},
      {"1.  Two blanks", 4},
      {"9999. X", 6},
      {"[1990] X", 7},
      // Not labels: a year, five digits, no blank, nothing behind, other marks.
      {"1990. Velliner", 0},
      {"12345. X", 0},
      {"1.Velliner", 0},
      {"1. ", 0},
      {"(1) Velliner", 0},
      {"[12345] X", 0},
      {"A1. X", 0},
      {"1: X", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(list_label_length(c.text), c.length) << c.text;
}

TEST(LinkColons, NeverEndAYearOrATitle) {
  EXPECT_TRUE(is_link_colon("https://x", 5));
  EXPECT_TRUE(is_link_colon("doi:10.1/x", 3));
  EXPECT_TRUE(is_link_colon("DOI:10.1/x", 3));
  EXPECT_FALSE(is_link_colon("Notes: J", 5));
  EXPECT_FALSE(is_link_colon("4:1-10", 1));
  EXPECT_FALSE(is_link_colon("a:/b", 1));
  expect_records({
      // A year-comma reference whose only colons belong to links has no
      // title colon.
      {"Velliner, A. 1990, Notes on gravels. https://doi.org/10.1/ab ",
       R"("Velliner, A.","1990","Notes on gravels. https://doi.org/10.1/ab"," "," ")"},
      {"Velliner, A. 1990, Notes. doi:10.1/ab ",
       R"("Velliner, A.","1990","Notes. doi:10.1/ab"," "," ")"},
      // Behind them a title colon still counts.
      {"Velliner, A. 1990, See http://x.org for notes: J 4. ",
       R"("Velliner, A.","1990","See http://x.org for notes"," ","J 4.")"},
      // In front of the year they do not end the title before the year.
      {"Velliner, A. http://x.org 1990, Notes: J 4. ",
       R"("Velliner, A. http://x.org","1990","Notes"," ","J 4.")"},
  });
}

// How a year-comma reference is told from a reference that names its year
// later, behind a title (MLA, Chicago notes): its author list is followed
// straight by the year and a comma, with no sentence end and no quotation
// mark in front of the year.
TEST(YearCommaForm, TheAuthorListIsFollowedStraightByTheYearAndAComma) {
  struct Case {
    std::string_view text;
    bool year_comma;
  } cases[] = {
      {"Velliner, A. 1990, Notes on river gravels: Journal 4: 1-10. ", true},
      {"Orsk, K. M., 1987, The water table: a survey. ", true},
      {"Velliner, R. 1885b, Letters from the coast: Harbour Society. ", true},
      {"Tarvo,1990, Lamps: Guild Notes 2. ", true},
      {"Velliner, A., and Orsk, K.M., 1990, Notes: J 4. ", true},
      {"U.S. Geological Survey, 1990, Water: Open-File Report 4. ", true},
      {"Orsk, K., Jr., 1990, Water: Notes. ", true},
      {"1. Velliner, A. 1990, Notes: Journal 4. ", true},
      {"Velliner, A. http://x.org 1990, Notes: J 4. ", true},
      // A quotation mark at the very start opens no title; an initial may be
      // one byte of an old code page.
      {"\"Anon\", B. 1990, A title: J 4. ", true},
      {"Vell, \xe9. 1990, Notes: J 4. ", true},
      // A sentence in front of the year: names, then a title.
      {"Amert, Kay. The Scythe and the Rabbit. Press, 2012, p. 288. ", false},
      {"Amert, K. The Scythe and the Rabbit. Press, 2012, p. 288. ", false},
      {"Orsk, K. Why water? Press, 2012, p. 3. ", false},
      // A quoted title in front of the year.
      {"Velliner, Anna, \xE2\x80\x9CNotes on River Gravels,\xE2\x80\x9D 1990, pp. 1-10. ", false},
      {"Velliner, A. \"Notes\" 1990, pp. 1-10. ", false},
      // Small words running on, or "in:" in front of the year: a title and
      // a book, with the year late (many humanities styles).
      {"Rizzo, A., Glaucoma and mortgages in nonlinear settings, in G. Durand (ed.), Lentils, "
       "Press, Seoul 1897, pp. 830. ",
       false},
      {"Conti, S., Impose, in: Z. Nakamura (Eds.), Bookbinding, Press, 1998, pp. 651. ", false},
      {"Choi, S., The landscapes of southern compliance, Press, 1981, 80-117. ", false},
      // Small words of names, one at a time or off the lists' words.
      {"Velliner, A., van der Meer, B., and Orsk, K., 1990, Notes: J 4. ", true},
      {"Department of the Interior, 1990, Water: J 4. ", true},
      {"Orsk, K. (ed.), 1990, Notes: J 4. ", true},
      {"Velliner, A., et al., 1990, Notes: J 4. ", true},
      // The year in brackets, or not followed by its comma.
      {"Velliner, A. (1990), Notes: J 4. ", false},
      {"Velliner, A. 1990. Notes: J 4. ", false},
      {"Velliner, A. 1990 Notes, J 4. ", false},
      {"Velliner, A. 1990ab, Notes. ", false},
      // The year's letter is a small one.
      {"Orsk, K. 1990A, Notes: Journal 4. ", false},
      {"Orsk, K. 1990Ab, Notes: Journal 4. ", false},
      // No year at all.
      {"Velliner, A. Notes on river gravels. J 4. ", false},
  };
  for (const Case& c : cases) {
    for (InstructionSet set : available_instruction_sets()) {
      const std::size_t label = list_label_length(c.text);
      EXPECT_EQ(year_comma_year(c.text, label, set) != std::string_view::npos, c.year_comma)
          << c.text;
    }
    // The plain model of the year-comma rules takes the same references.
    EXPECT_EQ(!model_record(c.text, 255).empty(), c.year_comma) << "model: " << c.text;
  }
}

}  // namespace
}  // namespace quillon
