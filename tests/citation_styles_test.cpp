// The field splitter on references in today's citation styles: where the
// year, the title and the author list are found, one table per rule.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/memory_file_system.h"
#include "console/text_writer.h"
#include "converter/field_bounds.h"
#include "converter/record_writer.h"
#include "converter/sentences.h"
#include "converter/years.h"
#include "tests/support/model_splitter.h"
#include "tests/support/record_checks.h"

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

TEST(Years, MissingDatesInBrackets) {
  for (std::string_view text :
       {"(n.d.)", "(N.D.)", "[n.d.]", "(no date)", "(in press)", "(In press)", "(forthcoming)"}) {
    EXPECT_NE(missing_date_length(text, 0), 0u) << text;
  }
  for (std::string_view text : {"(n.d.", "(n.d.]", "(nd)", "(in pressure)", "n.d.", "(press)"}) {
    EXPECT_EQ(missing_date_length(text, 0), 0u) << text;
  }
  // Only in front of the first digit year.
  for (InstructionSet set : available_instruction_sets()) {
    EXPECT_TRUE(first_year("A. (n.d.). T 1990.", 0, set).missing_date);
    EXPECT_FALSE(first_year("A. 1990. T (n.d.).", 0, set).missing_date);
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

TEST(CitationStyles, YearInBrackets) {
  expect_records({
      // APA, AGU.
      {"Velliner, A., & Orsk, K. M. (1990). Notes on river gravels. Journal of Small Streams, "
       "4(2), 1\xE2\x80\x93"
       "10. https://doi.org/10.1234/abcd ",
       "\"Velliner, A., & Orsk, K. M.\",\"1990\",\"Notes on river gravels\",\" \",\"Journal of "
       "Small Streams, 4(2), 1\xE2\x80\x93"
       "10. https://doi.org/10.1234/abcd\""},
      // Harvard: no full stop behind the bracket, a quoted title and a comma.
      {"Velliner, A. and Orsk, K.M. (1990) \xE2\x80\x98Notes on river gravels\xE2\x80\x99, "
       "Journal of Small Streams, 4(2), pp. 1-10. Available at: https://doi.org/10.1/a. ",
       R"("Velliner, A. and Orsk, K.M.","1990","Notes on river gravels"," ","Journal of Small Streams, 4(2), pp. 1-10. Available at: https://doi.org/10.1/a.")"},
      // Springer: initials without full stops.
      {"Velliner A, Orsk KM (1990) Notes on river gravels. J Small Streams 4:1-10 ",
       R"("Velliner A, Orsk KM","1990","Notes on river gravels"," ","J Small Streams 4:1-10")"},
      // A letter, a date, square brackets, a comma or colon behind.
      {"Orsk, K. (1990a). Water. Notes 2. ", R"("Orsk, K.","1990a","Water"," ","Notes 2.")"},
      {"Orsk, K. (2020, March 3). Water. Blog. ",
       R"("Orsk, K.","2020, March 3","Water"," ","Blog.")"},
      {"Orsk, K. [1990], Water. Notes 2. ", R"("Orsk, K.","1990","Water"," ","Notes 2.")"},
      {"Orsk, K. (1990): Water. Notes 2. ", R"("Orsk, K.","1990","Water"," ","Notes 2.")"},
      // Missing dates are years in that place.
      {"World Health Organization. (n.d.). Water quality. WHO. ",
       R"("World Health Organization.","n.d.","Water quality"," ","WHO.")"},
      {"Orsk, K. (in press). Water. Notes. ", R"("Orsk, K.","in press","Water"," ","Notes.")"},
      // No author: the bracket starts the reference.
      {"(1990). Water. Notes. ", R"("","1990","Water"," ","Notes.")"},
      // An unclosed bracket is no bracketed year: the classic rules.
      {"Orsk, K. (1990, Water: Notes. ", R"("Orsk, K. (","1990","Water"," ","Notes.")"},
      // A title that is all the rest: CITATION is one blank.
      {"Orsk, K. (1990). A handbook of knots. ",
       R"("Orsk, K.","1990","A handbook of knots"," "," ")"},
  });
}

TEST(CitationStyles, YearBeforeAFullStop) {
  expect_records({
      // Chicago author-date: the quoted title ends at its closing mark.
      {"Velliner, Anna, and Karl M. Orsk. 1990. \xE2\x80\x9CNotes on River Gravels.\xE2\x80\x9D "
       "Journal of Small Streams 4 (2): 1-10. ",
       R"("Velliner, Anna, and Karl M. Orsk.","1990","Notes on River Gravels"," ","Journal of Small Streams 4 (2): 1-10.")"},
      // Elsevier Harvard: a comma before the year is dropped as in the
      // classic form.
      {"Orsk, K.M., 1990. Notes on river gravels. J. Small Streams 4, 1-10. ",
       R"("Orsk, K.M.","1990","Notes on river gravels"," ","J. Small Streams 4, 1-10.")"},
      // CSE: a subtitle behind a colon stays in the title.
      {"Orsk KM. 1990b. Gravels: a survey of the U.S. coast. J Streams. 4(2):1-10. ",
       R"("Orsk KM.","1990b","Gravels: a survey of the U.S. coast"," ","J Streams. 4(2):1-10.")"},
      // A full stop that does not end the text's sentence is no year's end.
      {"Orsk, K. 1990.5 Notes: J 4. ", R"("Orsk, K.","1990.5 Notes",""," ","J 4.")"},
  });
}

TEST(CitationStyles, TitlesEndAtTheirSentence) {
  const std::string front = "Orsk, K. (1990). ";
  const std::string head = R"("Orsk, K.","1990",")";
  struct Case {
    std::string rest;
    std::string title;
    std::string citation;
  } cases[] = {
      {"Floods in St. Louis and Mt. Hood. J 4.", "Floods in St. Louis and Mt. Hood", "J 4."},
      {"The letters of T. S. Eliot. Faber.", "The letters of T. S. Eliot", "Faber."},
      {"Water in the U.S. and e.g. Canada. J 4.", "Water in the U.S. and e.g. Canada", "J 4."},
      {"Atlas, Vol. 2, No. 3. Press.", "Atlas, Vol. 2, No. 3", "Press."},
      {"Is it a river? J 4.", "Is it a river?", "J 4."},
      {"Stop! Press 2.", "Stop!", "Press 2."},
      {"Floods of 1993. J 4.", "Floods of 1993", "J 4."},
      {"Gravels: Notes. J 4.", "Gravels: Notes", "J 4."},
      // Quoted: the closing mark ends it, with a full stop or comma inside.
      {"\xE2\x80\x9CIs it? A river.\xE2\x80\x9D J 4.", "Is it? A river", "J 4."},
      {"\"Notes on rivers,\" J 4.", "Notes on rivers", "J 4."},
      {"\xE2\x80\x98The river\xE2\x80\x99s edge\xE2\x80\x99. J 4.", "The river\xE2\x80\x99s edge",
       "J 4."},
      // A quotation at the title's start that does not end it.
      {"\xE2\x80\x9C"
       "Big One\xE2\x80\x9D of the basin. J 4.",
       "\xE2\x80\x9C"
       "Big One\xE2\x80\x9D of the basin",
       "J 4."},
      // An unclosed quotation mark is text.
      {"\xE2\x80\x9CNotes on rivers. J 4.", "\xE2\x80\x9CNotes on rivers", "J 4."},
  };
  for (const Case& c : cases) {
    expect_records({{front + c.rest + " ", head + c.title + "\",\" \",\"" + c.citation + "\""}});
  }
}

TEST(CitationStyles, NumberedListsTakeTheYearBehindTheTitle) {
  expect_records({
      // Vancouver, AMA: the year also stays in CITATION.
      {"1. Velliner A, Orsk KM. Notes on river gravels. J Small Streams. 1990;4(2):1-10. ",
       R"("Velliner A, Orsk KM","1990","Notes on river gravels"," ","J Small Streams. 1990;4(2):1-10.")"},
      {"12. Velliner A, Orsk KM, Tarn B, et al. Notes. J Streams. 2001;4:1. ",
       R"("Velliner A, Orsk KM, Tarn B, et al.","2001","Notes"," ","J Streams. 2001;4:1.")"},
      {"3) Velliner A. Notes on gravels. J Streams. 2001;4:1. ",
       R"("Velliner A.","2001","Notes on gravels"," ","J Streams. 2001;4:1.")"},
      // Nature: initials with full stops, the year at the end.
      {"1. Velliner, A. & Orsk, K. M. Notes on river gravels. J. Small Streams 4, 1-10 (1990). ",
       R"("Velliner, A. & Orsk, K. M.","1990","Notes on river gravels"," ","J. Small Streams 4, 1-10 (1990).")"},
      // IEEE: the names end at the comma in front of the quoted title.
      {"[1] A. Velliner and K. M. Orsk, \xE2\x80\x9CNotes on river gravels,\xE2\x80\x9D J. "
       "Small Streams, vol. 4, pp. 1-10, 1990. ",
       R"("A. Velliner and K. M. Orsk","1990","Notes on river gravels"," ","J. Small Streams, vol. 4, pp. 1-10, 1990.")"},
      // A corporate author; no year at all.
      {"2. World Health Organization. Water quality. Geneva: WHO. ",
       R"("World Health Organization","","Water quality"," ","Geneva: WHO.")"},
      // A numbered list of a year-first style keeps that style's rules.
      {"1. Orsk, K. (1990). Water. Notes 2. ", R"("Orsk, K.","1990","Water"," ","Notes 2.")"},
      {"1. Orsk, Karl. 1990. Water. Notes 2. ", R"("Orsk, Karl.","1990","Water"," ","Notes 2.")"},
      {"1. Orsk, K. 1990, Water: Notes 2. ", R"("Orsk, K.","1990","Water"," ","Notes 2.")"},
      {"[2] Orsk, K., 1990, Water: Notes 2. ", R"("Orsk, K.","1990","Water"," ","Notes 2.")"},
  });
}

TEST(CitationStyles, AQuotedTitleInFrontOfTheYear) {
  expect_records({
      // MLA: the author list ends with a full stop before the title.
      {"Velliner, Anna, and Karl M. Orsk. \xE2\x80\x9CNotes on River Gravels.\xE2\x80\x9D "
       "Journal of Small Streams, vol. 4, no. 2, 1990, pp. 1-10. ",
       R"("Velliner, Anna, and Karl M. Orsk","1990","Notes on River Gravels"," ","Journal of Small Streams, vol. 4, no. 2, 1990, pp. 1-10.")"},
      // IEEE without its label.
      {"A. Velliner, \"Notes,\" J. Streams, vol. 4, 1990. ",
       R"("A. Velliner","1990","Notes"," ","J. Streams, vol. 4, 1990.")"},
      // Not opening marks: an apostrophe, a quote inside a word, a quote at
      // the very start; these keep the classic rules.
      {"O\xE2\x80\x99"
       "Brien, A. 1990, Notes: J 4. ",
       "\"O\xE2\x80\x99"
       "Brien, A.\",\"1990\",\"Notes\",\" \",\"J 4.\""},
      {"O\"Brien, A. 1990, Notes: J 4. ", R"("O""Brien, A.","1990","Notes"," ","J 4.")"},
      {"\"Anon\", B. 1990, Notes: J 4. ", R"("""Anon"", B.","1990","Notes"," ","J 4.")"},
      // A quotation behind the year is the year-first styles' business.
      {"Orsk, K. 1990, The \"Big One\": J 4. ",
       R"("Orsk, K.","1990","The ""Big One"""," ","J 4.")"},
  });
}

TEST(CitationStyles, WhatFollowsATitle) {
  expect_records({
      // A descriptor in brackets and an edition go with the rest.
      {"Orsk, K. (1990). Water (2nd ed.). Press. ",
       R"("Orsk, K.","1990","Water"," ","(2nd ed.). Press.")"},
      {"Orsk, K. (1990). Water [Doctoral dissertation]. University. ",
       R"("Orsk, K.","1990","Water"," ","[Doctoral dissertation]. University.")"},
      {"Orsk, K., 1990. Water, 4th ed. Press. ",
       R"("Orsk, K.","1990","Water"," ","4th ed. Press.")"},
      // A chapter's ", in:" ends the title; so does a quotation's closing
      // punctuation.
      {"Orsk, K., 1990. Water, in: Tarn, B. (Ed.), Book. Press. ",
       R"("Orsk, K.","1990","Water"," ","in: Tarn, B. (Ed.), Book. Press.")"},
      {"Orsk, K. (1990). The \xE2\x80\x9C"
       "big one.\xE2\x80\x9D In B. Tarn (Ed.), Book. ",
       "\"Orsk, K.\",\"1990\",\"The \xE2\x80\x9C"
       "big one.\xE2\x80\x9D\",\" \",\"In B. Tarn (Ed.), Book.\""},
      // A subtitle behind ? goes with the title; a journal does not.
      {"Orsk, K. (1990). Why? A field study. Journal, 4, 1-10. ",
       R"("Orsk, K.","1990","Why? A field study"," ","Journal, 4, 1-10.")"},
      {"Orsk, K. (1990). Why? Journal of Streams, 4, 1-10. ",
       R"("Orsk, K.","1990","Why?"," ","Journal of Streams, 4, 1-10.")"},
      {"Orsk KM. 1990. Why? Journal of Streams. 4(2):1-10. ",
       R"("Orsk KM.","1990","Why?"," ","Journal of Streams. 4(2):1-10.")"},
      // Nor does a web page's site name, which its link or its date of
      // publication follows.
      {"Orsk, K. (2013). Why are dams moving? Dams Guild. https://example.org/p ",
       R"("Orsk, K.","2013","Why are dams moving?"," ","Dams Guild. https://example.org/p")"},
      {"1. Orsk K. Dams at last! The Dams Project. Published 2012. Accessed May 6, 2024. ",
       R"("Orsk K.","2012","Dams at last!"," ","The Dams Project. Published 2012. Accessed May 6, 2024.")"},
      // A title of one word with a subtitle behind it.
      {"Orsk, K. (1990). Maps. A natural history. Press. ",
       R"("Orsk, K.","1990","Maps. A natural history"," ","Press.")"},
      // U.S. ends a title before a citation with numbers, not before more
      // title.
      {"Orsk, K. (1990). Water in the U.S. Journal, 4, 1-10. ",
       R"("Orsk, K.","1990","Water in the U.S."," ","Journal, 4, 1-10.")"},
      {"Orsk, K. (1990). Water in the U.S. Midwest and Ohio. Press. ",
       R"("Orsk, K.","1990","Water in the U.S. Midwest and Ohio"," ","Press.")"},
      // Harvard's web page: the site's name goes with the rest.
      {"Orsk, K. (2013) Water, Lake Watch. Available at: https://x.org ",
       R"("Orsk, K.","2013","Water"," ","Lake Watch. Available at: https://x.org")"},
      // CSE dates; missing dates written as words.
      {"Orsk KM. 2019 Nov 10. Water. Lake Watch. ",
       R"("Orsk KM.","2019 Nov 10","Water"," ","Lake Watch.")"},
      {"Orsk, K., n.d. Water. Lake Watch. ", R"("Orsk, K.","n.d.","Water"," ","Lake Watch.")"},
      // Before a comma such a word is the year of the year-comma form.
      {"Orsk, K., in press, Water: a survey: Notes 4. ",
       R"("Orsk, K.","in press","Water"," ","a survey: Notes 4.")"},
      {"Orsk, K., n.d., Water: Notes 4. ", R"("Orsk, K.","n.d.","Water"," ","Notes 4.")"},
      {"Orsk, Karl. in press. Water. Lake Watch. ",
       R"("Orsk, Karl.","in press","Water"," ","Lake Watch.")"},
      // The year behind the title is not an access date nor part of a DOI.
      {"1. Orsk K. Water. Lake Watch. Accessed May 2, 2024. ",
       R"("Orsk K.","","Water"," ","Lake Watch. Accessed May 2, 2024.")"},
      {"1. Orsk K. Water [Internet]. Watch. [cited 2024 May 2]. ",
       R"("Orsk K.","","Water"," ","[Internet]. Watch. [cited 2024 May 2].")"},
      {"[1] K. Orsk, \"Water,\" J. Lakes, in press, doi: 10.1/1999JB6. ",
       R"("K. Orsk","","Water"," ","J. Lakes, in press, doi: 10.1/1999JB6.")"},
  });
}

TEST(CitationStyles, AuthorListsOfNumberedStyles) {
  expect_records({
      // Initials without full stops: the first full stop ends the list.
      {"1. Forsberg A, Ripe L. Tariffs. A natural history. J. 2019;5:1. ",
       R"("Forsberg A, Ripe L","2019","Tariffs. A natural history"," ","J. 2019;5:1.")"},
      // Editors stand for the authors; an institution may begin with U.S.
      {"2. Carvalho O, Kapeku MC, eds. Springs. Press; 2001. ",
       R"("Carvalho O, Kapeku MC, eds.","2001","Springs"," ","Press; 2001.")"},
      {"3. U.S. Geological Survey. Why do floods matter? Press; 1944. ",
       R"("U.S. Geological Survey","1944","Why do floods matter?"," ","Press; 1944.")"},
      // A particle behind the initials.
      {"4. Humboldt, E. von. Bridges. J. Streams 4, 1-10 (2013). ",
       R"("Humboldt, E. von","2013","Bridges"," ","J. Streams 4, 1-10 (2013).")"},
      // Names with their initials first, a wide initial, suffixes, et al.
      {"[5] \xC3\x81. Giordano et al., Rocky dams, 4th ed. Uppsala: Press, 1982. ",
       "\"\xC3\x81. Giordano et al.\",\"1982\",\"Rocky dams\",\" \",\"4th ed. Uppsala: Press, "
       "1982.\""},
      {"[6] J. Osei Sr., I. Zou, and K. M. de la Cruz, \"Water,\" J. Lakes, 1990. ",
       R"("J. Osei Sr., I. Zou, and K. M. de la Cruz","1990","Water"," ","J. Lakes, 1990.")"},
  });
}

TEST(Sentences, AuthorListsOfNumberedStyles) {
  struct Case {
    std::string_view text;
    std::string_view authors;
  } cases[] = {
      {"Velliner A, Orsk KM. Notes on gravels. J 4.", "Velliner A, Orsk KM"},
      {"Velliner A. Notes on gravels. J 4.", "Velliner A."},
      {"Velliner, A. & Orsk, K. M. Notes on gravels. J 4.", "Velliner, A. & Orsk, K. M."},
      {"Velliner, A., Orsk, K. M. and Tarn, B. Notes on gravels.",
       "Velliner, A., Orsk, K. M. and Tarn, B."},
      {"Velliner, J.-P. & van der Berg, A. Notes on gravels.",
       "Velliner, J.-P. & van der Berg, A."},
      {"Velliner A, et al. Notes on gravels.", "Velliner A, et al."},
      {"Velliner, Anna, and Karl M. Orsk. Notes.", "Velliner, Anna, and Karl M. Orsk"},
      {"Orsk Jr, K. Notes on gravels.", "Orsk Jr, K."},
      // Particles in lower case behind an initial carry the names on.
      {"Dohna, M. zu & Tarn, B. Notes on gravels.", "Dohna, M. zu & Tarn, B."},
      {"Velliner, A. ten Brink, K. Notes.", "Velliner, A. ten Brink, K."},
  };
  for (const Case& c : cases) {
    const Sentence authors = author_list_at(c.text, 0, c.text.size());
    EXPECT_EQ(c.text.substr(authors.first, authors.last - authors.first), c.authors) << c.text;
  }
  // Names that begin with their initials end at the comma behind the last.
  struct Names {
    std::string_view text;
    std::string_view names;
  } lists[] = {
      {"A. Velliner and K. M. Orsk, \xE2\x80\x9CNotes", "A. Velliner and K. M. Orsk"},
      {"A. Velliner, K. M. de la Orsk Jr., and B. Tarn, A book.",
       "A. Velliner, K. M. de la Orsk Jr., and B. Tarn"},
      {"A. Velliner et al., \"Notes", "A. Velliner et al."},
      {"I. ten Brink, \"Notes", "I. ten Brink"},
      {"J.-W. \xC3\x93 S\xC3\xBAilleabh\xC3\xA1in, M. zu Dohna, and B. dos Santos, A book.",
       "J.-W. \xC3\x93 S\xC3\xBAilleabh\xC3\xA1in, M. zu Dohna, and B. dos Santos"},
  };
  for (const Names& list : lists) {
    const Sentence authors = author_list_at(list.text, 0, list.text.size());
    EXPECT_EQ(list.text.substr(0, authors.last), list.names) << list.text;
  }
  // No sentence end before the bound.
  EXPECT_EQ(author_list_at("Velliner A and Orsk KM, x", 0, 23).rest, std::string_view::npos);
}

TEST(Sentences, AbbreviationsAndInitials) {
  for (std::string_view word :
       {"A", "U.S", "e.g", "St", "Vol", "vol", "No", "pp", "Jr", "Dr", "al", "Ed", "eds"}) {
    EXPECT_TRUE(is_abbreviation(word)) << word;
  }
  for (std::string_view word : {"Gravels", "1993", "KM", "river", "", "Stones"}) {
    EXPECT_FALSE(is_abbreviation(word)) << word;
  }
}

}  // namespace
}  // namespace quillon
