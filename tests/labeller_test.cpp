// The labeller's parts that are rules, not learned: how a reference is cut
// into tokens, the word lists, and how the five fields are read off the
// labels. The learned part is measured on whole reference lists
// (citation_style_lists).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "splitter/field_bounds.h"
#include "splitter/labelled_fields.h"
#include "splitter/reference_labeller.h"
#include "splitter/reference_tokens.h"
#include "splitter/word_lexicon.h"
#include "tests/support/record_checks.h"
#include "tests/support/shown_tokens.h"

namespace quillon {
namespace {

TEST(ReferenceTokens, WordsNumbersMarksAndLinks) {
  struct Case {
    std::string_view text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"Velliner, A. (1990a).", {"wVelliner", "m,", " wA", "m.", " m(", "n1990", "wa", "m)", "m."}},
      // An apostrophe between letters is the word's; a closing one is not.
      {"O\xE2\x80\x99"
       "Brien farmers\xE2\x80\x99 barns",
       {"wO\xE2\x80\x99"
        "Brien",
        " wfarmers", "m\xE2\x80\x99", " wbarns"}},
      // Curly quotation marks, dashes and guillemets are marks; accented
      // letters are letters.
      {"\xE2\x80\x9C\xC3\x89t\xC3\xA9\xE2\x80\x9D 1\xE2\x80\x93"
       "10 \xC2\xAB"
       "x\xC2\xBB",
       {"m\xE2\x80\x9C", "w\xC3\x89t\xC3\xA9", "m\xE2\x80\x9D", " n1", "m\xE2\x80\x93", "n10",
        " m\xC2\xAB", "wx", "m\xC2\xBB"}},
      // A link runs to the blank, less the marks that close the sentence
      // or a bracket around it.
      {"(https://doi.org/10.1/a(b)c). doi:10.5/x, 10.1234/abc.",
       {"m(", "lhttps://doi.org/10.1/a(b)c", "m)", "m.", " ldoi:10.5/x", "m,", " l10.1234/abc",
        "m."}},
      // Every prefix a link begins with, in any case; a near miss is none.
      {"HTTP://a.b Https://c www.d WWW.e ftp://f urn:g Doi:h htt://i",
       {"lHTTP://a.b", " lHttps://c", " lwww.d", " lWWW.e", " lftp://f", " lurn:g", " lDoi:h",
        " whtt", "m:", "m/", "m/", "wi"}},
      // No bare DOI without its four digits; a no-break blank parts tokens.
      {"10.12/x 12\xC2\xA0pp.", {"n10", "m.", "n12", "m/", "wx", " n12", " wpp", "m."}},
      // "In:" run on to a title's last word is a word of its own; a word
      // that ends in "In" with no colon, with a capital in front of it or
      // with nothing, is one.
      {"a trialIn: X. Admin: BeIn: TIn: aIn:",
       {"wa", " wtrial", "wIn", "m:", " wX", "m.", " wAdmin", "m:", " wBe", "wIn", "m:", " wTIn",
        "m:", " waIn", "m:"}},
      {"trialIn", {"wtrialIn"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_tokens(c.text), c.tokens) << c.text;
}

TEST(ReferenceTokens, AReferenceAtTheBufferSizeFitsAndNoMore) {
  // One token a byte, far past the capacity: the tokens stop at it.
  const std::string marks(3000, ',');
  ReferenceTokens tokens;
  tokenize(marks, tokens);
  EXPECT_EQ(tokens.count, kMaxTokens);
  EXPECT_EQ(tokens.items[kMaxTokens - 1].last, kMaxTokens);
}

TEST(WordLexicon, OneTableOfClasses) {
  EXPECT_TRUE(word_classes("van") & kParticle);
  EXPECT_TRUE(word_classes("VAN") & kParticle);
  EXPECT_TRUE(word_classes("Oktober") & kMonth);
  EXPECT_TRUE(word_classes("d\xC3\xA9"
                           "cembre") &
              kMonth);
  EXPECT_TRUE(word_classes("Hrsg") & kRole);
  EXPECT_TRUE(word_classes("eds") & kRole);
  EXPECT_TRUE(word_classes("pp") & kNumberCue);
  EXPECT_TRUE(word_classes("Verlag") & kPublisherCue);
  EXPECT_TRUE(word_classes("Jr") & kAbbreviation);
  EXPECT_TRUE(word_classes("abgerufen") & kAccessCue);
  // A word on several lists has every bit.
  EXPECT_TRUE((word_classes("ed") & kRole) && (word_classes("ed") & kNoteCue));
  for (std::string_view word : {"gravel", "river", "Velliner", "", "vanx", "va"}) {
    EXPECT_EQ(word_classes(word), 0) << word;
  }
}

// Labels given by hand, one letter a token (as in the training data), and
// the fields read off them.
struct Fields {
  std::string author, year, title, citation;
  bool found;
  bool operator==(const Fields&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << "[" << f.author << "] [" << f.year << "] [" << f.title << "] [" << f.citation
             << "] " << f.found;
}

Fields fields_of(std::string_view text, std::string_view letters) {
  ReferenceLabels labels;
  tokenize(text, labels.tokens);
  EXPECT_EQ(labels.tokens.count, letters.size()) << text;
  for (std::size_t i = 0; i < labels.tokens.count && i < letters.size(); ++i) {
    labels.labels[i] = static_cast<TokenLabel>(kLabelLetters.find(letters[i]));
  }
  look_up_classes(text, labels);
  bool found = false;
  const FieldBounds b = fields_from_labels(text, labels, found);
  const auto span = [&](TextSpan s) { return std::string(text.substr(s.first, s.last - s.first)); };
  return {span(b.author), span(b.year), span(b.title), std::string(text.substr(b.citation_first)),
          found};
}

TEST(LabelledFields, TheFieldsAsTheLabelsMarkThem) {
  struct Case {
    std::string_view text;
    std::string_view letters;
    Fields fields;
  } cases[] = {
      // The date first: AUTHOR to the names' end (an initial keeps its full
      // stop), YEAR the year and its letter, CITATION behind the title's
      // full stop.
      {"Orsk, K. M. (1990a). Water. Notes, 4.",
       "AAAAAAODDOOTOCOVO",
       {"Orsk, K. M.", "1990a", "Water", "Notes, 4.", true}},
      // A date in front of the title is YEAR whole: a month and day, a
      // range whose second year the labels left out.
      {"Orsk, K. (2020, March 3). Water. Blog.",
       "AAAAODODDOOTOCO",
       {"Orsk, K.", "2020, March 3", "Water", "Blog.", true}},
      {"Orsk, K. (1988\xE2\x80\x93"
       "2009). Water.",
       "AAAAODOOOOTO",
       {"Orsk, K.",
        "1988\xE2\x80\x93"
        "2009",
        "Water", "", true}},
      // A numbered list: no label in AUTHOR, the year behind the title.
      {"[3] Orsk KM. Water. Notes. 1990;4.",
       "LLLAAOTOCODOVO",
       {"Orsk KM", "1990", "Water", "Notes. 1990;4.", true}},
      // One number is a list label; a second one the labels gave it is not.
      {"1 2 Orsk. Water. Notes.", "LLAOTOCO", {"2 Orsk", "", "Water", "Notes.", true}},
      // A quoted title: the marks around it belong to no field.
      {"Orsk, K. \xE2\x80\x9CWater,\xE2\x80\x9D Notes 4.",
       "AAAAOTOOCVO",
       {"Orsk, K.", "", "Water", "Notes 4.", true}},
      // The names behind the title.
      {"Water. By Orsk. Notes.", "TOOAOCO", {"Orsk", "", "Water", "By Orsk. Notes.", true}},
      // An undated reference of words: n.d. is YEAR.
      {"Orsk, K. (n.d.). Water. Notes.",
       "AAAAODDDDOOTOCO",
       {"Orsk, K.", "n.d.", "Water", "Notes.", true}},
      // No title: CITATION behind the date's bracket.
      {"Orsk, K. (1990). Notes 4.", "AAAAODOOCVO", {"Orsk, K.", "1990", "", "Notes 4.", true}},
      // An initial's full stop is the name's even when labelled a mark of
      // its own; a full stop behind a longer word is not.
      {"Orsk, K. (1990). Water.", "AAAOODOOTO", {"Orsk, K.", "1990", "Water", "", true}},
      {"Orsk et al. (1990). Water.", "AAAOODOOTO", {"Orsk et al.", "1990", "Water", "", true}},
      {"Orsk KM. Water. 1990.", "AAOTODO", {"Orsk KM", "1990", "Water", "1990.", true}},
      {"Amert, Kay. Water. 1990.", "AAAATODO", {"Amert, Kay", "1990", "Water", "1990.", true}},
      // A word between the date and the title is the title's: no word is
      // lost.
      {"Orsk (1990) see Water. Notes.", "AODOOTOCO", {"Orsk", "1990", "see Water", "Notes.", true}},
      // A word in front of the date that is no name is AUTHOR's too.
      {"Orsk, K., editor. 1990. Water.",
       "AAAAOOODOTO",
       {"Orsk, K., editor", "1990", "Water", "", true}},
      // A bracket that AUTHOR opens is closed in it, the full stop inside
      // with it, whatever the labels gave them; one AUTHOR has not opened
      // stays out.
      {"Orsk, K. (Edd.), Water, 1990.",
       "AAAAAAOOOTODO",
       {"Orsk, K. (Edd.)", "1990", "Water", "1990.", true}},
      {"Orsk (eds)Water. 1990.", "AAAOTODO", {"Orsk (eds)", "1990", "Water", "1990.", true}},
      {"Orsk, K. (ed.). Water.", "AAAAAAOOOTO", {"Orsk, K. (ed.)", "", "Water", "", true}},
      {"Orsk) Water. 1990.", "AOTODO", {"Orsk", "1990", "Water", "1990.", true}},
      // A year behind the title that the labels gave no date: YEAR, unless
      // it is a page, a volume, a link or an access note.
      {"ORSK, K.: Water. Berlin : Press, 1993",
       "AAAAOTOWOUOD",
       {"ORSK, K.", "1993", "Water", "Berlin : Press, 1993", true}},
      {"ORSK, K.: Water. Berlin : Press, 1993",
       "AAAAOTOWOUOO",
       {"ORSK, K.", "1993", "Water", "Berlin : Press, 1993", true}},
      {"ORSK, K.: Water. J 2004, 1993",
       "AAAAOTOCVOP",
       {"ORSK, K.", "", "Water", "J 2004, 1993", true}},
      {"Orsk. Water. Site (accessed May 07, 2024).",
       "AOTOCOOOOOOOO",
       {"Orsk", "", "Water", "Site (accessed May 07, 2024).", true}},
      // No title but two containers behind the date: the first is the
      // title; one container alone is none.
      {"Orsk (1994). Fonto 4. Macworld, 11.",
       "AODOOCCOCOVO",
       {"Orsk", "1994", "Fonto 4", "Macworld, 11.", true}},
      {"Orsk (1994). Macworld, 11.", "AODOOCOVO", {"Orsk", "1994", "", "Macworld, 11.", true}},
      // A container first behind the names and the date, followed by its
      // publisher or place and by no volume or pages: an edited book's
      // title.
      {"Orsk (ed.) (2001). Ithake. Ergon-Verlag.",
       "AAAAAODOOCOUUUO",
       {"Orsk (ed.)", "2001", "Ithake", "Ergon-Verlag.", true}},
      {"Orsk, ed. Ithake. Berlin, 2001.",
       "AAAOCOWODO",
       {"Orsk, ed.", "2001", "Ithake", "Berlin, 2001.", true}},
      {"Orsk 2001. Ithake.", "ADOCO", {"Orsk", "2001", "Ithake", "", true}},
      // Not where pages or a volume follow, a container word stands in
      // front of it or in it, or something else stands before it.
      {"Orsk 2001. Ithake. Berlin: 4-9.",
       "ADOCOWOPPPO",
       {"Orsk", "2001", "", "Ithake. Berlin: 4-9.", true}},
      {"Orsk 2001. Ithake. Berlin, 12.",
       "ADOCOWOVO",
       {"Orsk", "2001", "", "Ithake. Berlin, 12.", true}},
      {"Orsk 2001. In Ithake. Berlin.",
       "ADOOCOWO",
       {"Orsk", "2001", "", "In Ithake. Berlin.", true}},
      {"Orsk 2001. Proceedings 7. Berlin.",
       "ADOCCOWO",
       {"Orsk", "2001", "", "Proceedings 7. Berlin.", true}},
      {"Orsk 2001. Ithake. Orsk, ed.",
       "ADOCOEEEO",
       {"Orsk", "2001", "", "Ithake. Orsk, ed.", true}},
      {"Orsk 2001. Report. Ithake. Berlin.",
       "ADONOCOWO",
       {"Orsk", "2001", "", "Report. Ithake. Berlin.", true}},
      // Neither a date nor a title: nothing found.
      {"Orsk. Notes.", "AOCO", {"", "", "", "Orsk. Notes.", false}},
  };
  for (const Case& c : cases) EXPECT_EQ(fields_of(c.text, c.letters), c.fields) << c.text;
}

TEST(LabelledFields, TheTitleRunsOverAGapOfTwoTokensAndNoMore) {
  EXPECT_EQ(fields_of("Orsk 1990 A - B C D", "ADTOTOO").title, "A - B");
  EXPECT_EQ(fields_of("Orsk 1990 A , B", "ADTOT").title, "A , B");
  EXPECT_EQ(fields_of("Orsk 1990 A x y z B", "ADTOOOT").title, "A");
}

TEST(Labeller, TheBuiltInModelIsValidAndKeepsTheLabelsOfALabelledReference) {
  const LabellerModel model = built_in_labeller_model();
  ASSERT_TRUE(model.valid());
  ReferenceLabels labels;
  labels.tokens.count = 7;
  // A year-comma reference leaves the labels alone.
  find_field_bounds("Velliner, A. 1990, Notes: J 4. ", InstructionSet::kPortable, labels);
  EXPECT_EQ(labels.tokens.count, 7u);
  // Any other is labelled, every token.
  const std::string_view text = "Velliner, A. (1990). Notes on gravels. J Streams, 4, 1-10. ";
  find_field_bounds(text, InstructionSet::kPortable, labels);
  EXPECT_EQ(labels.tokens.count, 21u);
  for (std::size_t i = 0; i < labels.tokens.count; ++i) {
    EXPECT_LT(static_cast<std::size_t>(labels.labels[i]), kLabelCount);
  }
}

// The word classes handed on with the labels: every class of each word
// (those the features leave out too), nothing for numbers, marks and
// links, with the model and without one.
TEST(Labeller, HandsOnEachWordsClasses) {
  const std::string_view text =
      "Velliner, A., Jr. & van Orsk, B. (eds.) 1990. In: Notes, vol. 4. Accessed May 7, "
      "https://x.org/a. ";
  struct Expected {
    std::string_view word;
    std::uint16_t classes;  // at least these
  } expected[] = {{"Jr", kAbbreviation}, {"van", kParticle},  {"eds", kRole},
                  {"In", kContainerCue}, {"vol", kNumberCue}, {"Accessed", kAccessCue},
                  {"May", kMonth}};
  for (const bool with_model : {true, false}) {
    LabellerModel model = built_in_labeller_model();
    if (!with_model) model = LabellerModel{};
    for (const InstructionSet set : {InstructionSet::kPortable, fastest_instruction_set()}) {
      ReferenceLabels labels;
      labels.classes.fill(0xFFFF);
      label_reference(text, model, set, labels);
      std::size_t found = 0;
      for (std::size_t i = 0; i < labels.tokens.count; ++i) {
        const Token& token = labels.tokens.items[i];
        const std::string_view word = text.substr(token.first, token.size());
        SCOPED_TRACE(std::string(word));
        if (token.kind != TokenKind::kWord) {
          EXPECT_EQ(labels.classes[i], 0);
          continue;
        }
        EXPECT_EQ(labels.classes[i], word_classes(word));
        for (const Expected& e : expected) {
          if (e.word != word) continue;
          EXPECT_EQ(labels.classes[i] & e.classes, e.classes);
          ++found;
        }
      }
      EXPECT_EQ(found, std::size(expected));
    }
  }
}

// Every instruction set gives the same labels, on references of every
// style the committed lists hold.
TEST(Labeller, EveryInstructionSetGivesTheSameLabels) {
  const LabellerModel model = built_in_labeller_model();
  ASSERT_TRUE(model.valid());
  const std::vector<std::string> references = committed_references(QUILLON_SOURCE_DIR);
  for (const std::string& line : references) {
    ReferenceLabels first;
    label_reference(line, model, InstructionSet::kPortable, first);
    for (InstructionSet set : available_instruction_sets()) {
      ReferenceLabels other;
      label_reference(line, model, set, other);
      ASSERT_EQ(other.tokens.count, first.tokens.count) << line;
      for (std::size_t i = 0; i < first.tokens.count; ++i) {
        ASSERT_EQ(other.labels[i], first.labels[i]) << static_cast<int>(set) << " " << line;
      }
    }
  }
  EXPECT_GT(references.size(), 300u);
}

}  // namespace
}  // namespace quillon
