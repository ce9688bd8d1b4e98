// Items read off a reference's labels: names split in every order lists
// print them, and the parts a reference manager keeps. The labels are
// written by hand (tests/support/labelled_text.h): these tests check the
// reading of labels, not the labeller.
#include "items/reference_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/labelled_text.h"

namespace quillon {
namespace {

std::string span_of(const std::string& text, TextSpan span) {
  return span.empty() ? std::string() : text.substr(span.first, span.last - span.first);
}

// family|given|suffix, =literal, ^ printed in capitals; names parted by " ; ".
std::string describe(const std::string& text, const NameList& names) {
  std::string out;
  for (std::size_t i = 0; i < names.count; ++i) {
    const PersonName& name = names.names[i];
    if (i > 0) out += " ; ";
    if (name.literal) {
      out += "=" + span_of(text, name.family);
      continue;
    }
    out += span_of(text, name.family) + "|" + span_of(text, name.given);
    if (!name.suffix.empty()) out += "|" + span_of(text, name.suffix);
    if (name.capitals) out += "^";
  }
  return out;
}

struct Labelled {
  std::unique_ptr<ReferenceLabels> labels = std::make_unique<ReferenceLabels>();
  std::unique_ptr<ReferenceItem> item = std::make_unique<ReferenceItem>();
  std::string text;
  explicit Labelled(std::string_view marked) {
    text = labelled_text(marked, *labels);
    build_item(text, *labels, *item);
  }
  std::string part(TextSpan span) const { return span_of(text, span); }
};

TEST(NameSplitting, EveryOrderOfNames) {
  struct Case {
    std::string names;  // an author list as printed
    std::string split;
  };
  const std::vector<Case> cases = {
      // Inverted, with initials or given names.
      {"Smith, J. R., & Jones, K.", "Smith|J. R. ; Jones|K."},
      {"Smith, J.R., Jones, K. and Brown, L.", "Smith|J.R. ; Jones|K. ; Brown|L."},
      {"Smith, John, Jones, Kay", "Smith|John ; Jones|Kay"},
      {"Smith, J. R.; Jones, K.", "Smith|J. R. ; Jones|K."},
      // A. is an initial, not the role word a (a cura).
      {"Novák, A., & Esposito, A.", "Novák|A. ; Esposito|A."},
      // Given names first.
      {"J. R. Smith, K. Jones, and L. Brown", "Smith|J. R. ; Jones|K. ; Brown|L."},
      {"John Ronald Smith and Kay Jones", "Smith|John Ronald ; Jones|Kay"},
      // The first inverted, the rest not.
      {"Smith, John, and Kay Jones", "Smith|John ; Jones|Kay"},
      {"Smith, John, Kay Jones, and Lou Brown", "Smith|John ; Jones|Kay ; Brown|Lou"},
      // Initials behind, no comma: a family name of several words, hyphens,
      // letters of other alphabets.
      {"Smith JR, Jones K, Brown L", "Smith|JR ; Jones|K ; Brown|L"},
      {"Mac Giolla Phádraig P, Savebel E-M, dal Bosco ÖF",
       "Mac Giolla Phádraig|P ; Savebel|E-M ; dal Bosco|ÖF"},
      // Particles stay with the family name; one printed behind the
      // initials goes with them.
      {"van der Berg, Jan, and A. van Rijn", "van der Berg|Jan ; van Rijn|A."},
      {"lo Presti, J., Richthofen S von", "lo Presti|J. ; Richthofen|S von"},
      // Suffixes, behind the given name or behind the initials.
      {"King, Martin Luther, Jr., and Beaumont F Jr.", "King|Martin Luther|Jr. ; Beaumont|F|Jr."},
      {"Martin Luther King Jr.", "King|Martin Luther|Jr."},
      // Bodies and single names are literal.
      {"World Health Organization", "=World Health Organization"},
      {"Food and Agriculture Council", "=Food and Agriculture Council"},
      {"Lapland Transport Research Laboratory", "=Lapland Transport Research Laboratory"},
      {"Adobe Systems, Inc.", "=Adobe Systems, Inc."},
      {"Homer", "=Homer"},
      // Capitals are told apart from initials.
      {"SMITH, John ; DE GROOT, Jing", "SMITH|John^ ; DE GROOT|Jing^"},
      // et al. ends what is printed; an ellipsis parts names.
      {"Smith, J., et al.", "Smith|J."},
      {"Smith, J., Jones, K., … Brown, L.", "Smith|J. ; Jones|K. ; Brown|L."},
  };
  for (const Case& c : cases) {
    const Labelled reference("[A:" + c.names + "] [D:1990]. [T:A title].");
    EXPECT_EQ(describe(reference.text, reference.item->author), c.split) << c.names;
  }
}

TEST(NameSplitting, RoleWordsMakeEditorsAndAreNoNames) {
  struct Case {
    std::string marked;
    std::string authors;
    std::string editors;
  };
  const std::vector<Case> cases = {
      // An edited book: the names at the head are its editors.
      {"[A:Becker, J. R., & Chevalier, Ł. (Eds.)]. ([D:1893]). [T:Seals].", "",
       "Becker|J. R. ; Chevalier|Ł."},
      {"[A:BECKER, J. R. ; ANTONELLI, Y. (Hrsg.)]: [T:Seals]. [W:Toronto] : [U:House], [D:1893]",
       "", "BECKER|J. R.^ ; ANTONELLI|Y.^"},
      {"[A:Kay Jones, ed.] [T:Seals]. [D:1990].", "", "Jones|Kay"},
      // A chapter: In and the role words around a book's editors.
      {"[A:Esposito, A.] ([D:2015]). [T:Coal]. In [E:C. Brennan & F. Fuchs (Eds.)], "
       "[C:Proceedings] "
       "(pp. [P:695–716]).",
       "Esposito|A.", "Brennan|C. ; Fuchs|F."},
      {"[A:Esposito A]. [T:Coal]. In: [E:Felvik B, Tanaka S, editors]. [C:Scurvy]. [D:1983].",
       "Esposito|A", "Felvik|B ; Tanaka|S"},
      {"[A:Esposito, Astrid]. [T:Coal]. [E:Edited by Kay Jones]. [D:1990].", "Esposito|Astrid",
       "Jones|Kay"},
      // A translator is no editor.
      {"[A:Homer]. [T:Odyssey]. [A:Trans. R. Fagles]. [D:1996].", "=Homer", ""},
  };
  for (const Case& c : cases) {
    const Labelled reference(c.marked);
    EXPECT_EQ(describe(reference.text, reference.item->author), c.authors) << c.marked;
    EXPECT_EQ(describe(reference.text, reference.item->editor), c.editors) << c.marked;
  }
}

TEST(ReferenceItem, PartsWithoutTheirCueWordsAndMarks) {
  const Labelled article(
      "[L:[12]] [A:Velliner, A.], “[T:Notes on river gravels],” [C:J. Small Streams], vol. [V:4], "
      "no. [I:2], pp. [P:239–65], [D:May 3, 1990], doi: [K:10.1000/xyz.123]. "
      "[K:https://example.org/gravels].");
  const ReferenceItem& item = *article.item;
  EXPECT_EQ(describe(article.text, item.author), "Velliner|A.");
  EXPECT_EQ(article.part(item.title), "Notes on river gravels");
  EXPECT_EQ(article.part(item.container), "J. Small Streams");
  EXPECT_EQ(article.part(item.volume), "4");
  EXPECT_EQ(article.part(item.issue), "2");
  EXPECT_EQ(article.part(item.page_first), "239");
  EXPECT_EQ(article.part(item.page_last), "65");
  EXPECT_EQ(article.part(item.year), "1990");
  EXPECT_EQ(item.month, 5);
  EXPECT_EQ(item.day, 3);
  EXPECT_EQ(article.part(item.doi), "10.1000/xyz.123");
  EXPECT_EQ(article.part(item.url), "https://example.org/gravels");
  EXPECT_EQ(item.type, ItemType::kArticleJournal);
  EXPECT_EQ(item.note_count, 0u) << article.part(item.notes[0]);
}

TEST(ReferenceItem, DoiLinksAreBare) {
  for (const std::string link :
       {"https://doi.org/10.1000/x", "http://dx.doi.org/10.1000/x", "doi:10.1000/x", "10.1000/x"}) {
    const Labelled reference("[A:Orsk, K.] ([D:1987]). [T:Water]. [K:" + link + "]");
    EXPECT_EQ(reference.part(reference.item->doi), "10.1000/x") << link;
    EXPECT_TRUE(reference.item->url.empty()) << link;
  }
}

TEST(ReferenceItem, BooksReportsAndTheses) {
  const Labelled book(
      "[A:Orsk, K.] ([D:1987]). [T:The water table] ([N:2nd ed.]). [W:Berlin and Boston]: "
      "[U:Taylor & Francis]. [N:ISBN 2-715-35470-7] ([C:Field Studies], [V:12]).");
  EXPECT_EQ(book.part(book.item->edition), "2");
  EXPECT_EQ(book.part(book.item->place), "Berlin and Boston");
  EXPECT_EQ(book.part(book.item->publisher), "Taylor & Francis");
  EXPECT_EQ(book.part(book.item->isbn), "2-715-35470-7");
  EXPECT_EQ(book.part(book.item->series), "Field Studies");
  EXPECT_TRUE(book.item->container.empty());
  EXPECT_EQ(book.item->type, ItemType::kBook);

  // A container behind the title of a book (no In, issue or pages) is its
  // series.
  const Labelled series(
      "[A:Knuth, D. E.] [T:Fundamental Algorithms]; [C:The art of computer programming]; "
      "[U:Addison-Wesley]: [W:Reading], [D:1973]; Vol. [V:1].");
  EXPECT_EQ(series.part(series.item->series), "The art of computer programming");
  EXPECT_TRUE(series.item->container.empty());
  EXPECT_EQ(series.item->type, ItemType::kBook);

  const Labelled report(
      "[A:Oslo Institute of Public Health]. ([D:1875]). [T:Lorries] ([N:Research Report No. "
      "EPA-475-R-1994]). [U:World Health Organization].");
  EXPECT_EQ(report.part(report.item->number), "EPA-475-R-1994");
  EXPECT_EQ(report.part(report.item->genre), "Research Report");
  EXPECT_EQ(report.item->type, ItemType::kReport);

  const Labelled thesis(
      "[A:Das, H.] ([D:1936]). [T:Twelve markets] [[N:Dissertation]]. "
      "[U:University of Samoa].");
  EXPECT_EQ(thesis.part(thesis.item->genre), "Dissertation");
  EXPECT_EQ(thesis.item->type, ItemType::kThesis);
}

TEST(ReferenceItem, TypeFromTheParts) {
  struct Case {
    std::string marked;
    ItemType type;
  };
  const std::vector<Case> cases = {
      {"[A:A, B.] [D:1990]. [T:T]. [C:Journal] [V:4]: [P:1–10].", ItemType::kArticleJournal},
      // DIN's In: stands before journals too.
      {"[A:A, B.]: [T:T]. In: [C:Journal] Bd. [V:4] ([D:1990]), Nr. [I:2]",
       ItemType::kArticleJournal},
      {"[A:A, B.] [D:1990]. [T:T]. In [E:C. D (Ed.)], [C:Book] (pp. [P:1–10]). [U:Press].",
       ItemType::kChapter},
      {"[A:A, B.] [D:1990]. [T:T]. In [C:Proceedings of the Tenth Symposium] (pp. [P:1–10]).",
       ItemType::kPaperConference},
      {"[A:A, B.] [D:1990]. [T:T]. [W:Paris]: [U:Press].", ItemType::kBook},
      {"[A:A, B.] ([D:1990, March 3]). [T:T]. [C:Daily Nation], [P:A12].",
       ItemType::kArticleNewspaper},
      {"[A:A, B.] ([D:1990]). [T:T]. [C:Site]. [K:https://example.org/t]", ItemType::kWebpage},
      {"[A:A, B.] ([D:1990]). [T:T]. [K:https://example.org/t]", ItemType::kWebpage},
      {"[A:A, B.] ([D:1990]). [T:T].", ItemType::kDocument},
  };
  for (const Case& c : cases) {
    const Labelled reference(c.marked);
    EXPECT_EQ(reference.item->type, c.type) << c.marked;
  }
}

TEST(ReferenceItem, WhatNoPartTakesIsNoted) {
  // Words the labels gave to none: in the note, in order; the joining
  // words (In, pp., Retrieved from) and marks are not.
  const Labelled reference(
      "[A:Orsk, K.] ([D:1987]). [T:Water]. Unpublished manuscript, Field Office. Retrieved from "
      "[K:https://example.org/w]. [N:Accessed 3 May 2024].");
  const ReferenceItem& item = *reference.item;
  ASSERT_EQ(item.note_count, 2u) << reference.part(item.notes[0]) << "|"
                                 << reference.part(item.notes[1]) << "|"
                                 << reference.part(item.notes[2]);
  EXPECT_EQ(reference.part(item.notes[0]), "Unpublished manuscript, Field Office");
  EXPECT_EQ(reference.part(item.notes[1]), "Accessed 3 May 2024");
  // A second date or title is noted, not dropped.
  const Labelled twice("[A:Orsk, K.] ([D:1987]). [T:Water]. [C:J] [V:4]. [D:Reprint 1990].");
  ASSERT_EQ(twice.item->note_count, 1u);
  EXPECT_EQ(twice.part(twice.item->notes[0]), "Reprint 1990");
}

TEST(ReferenceItem, UndatedAndInPress) {
  const Labelled undated("[A:Orsk, K.] ([D:n.d.]). [T:Water].");
  EXPECT_TRUE(undated.item->year.empty());
  EXPECT_EQ(undated.item->note_count, 0u) << undated.part(undated.item->notes[0]);
  const Labelled press("[A:Orsk, K.] ([D:in press]). [T:Water].");
  EXPECT_TRUE(press.item->year.empty());
  ASSERT_EQ(press.item->note_count, 1u);
  EXPECT_EQ(press.part(press.item->notes[0]), "in press");
}

TEST(ReferenceItem, ReusedItemKeepsNothingOfTheLast) {
  auto labels = std::make_unique<ReferenceLabels>();
  auto item = std::make_unique<ReferenceItem>();
  const std::string full = labelled_text(
      "[A:Smith, J.] ([D:May 1990]). [T:T]. [C:J] [V:4]([I:2]): [P:1–2]. [K:https://x.org/y] "
      "[N:3rd ed.] Extra words.",
      *labels);
  build_item(full, *labels, *item);
  ASSERT_EQ(item->month, 5);
  const std::string bare = labelled_text("[T:Only a title]", *labels);
  build_item(bare, *labels, *item);
  EXPECT_EQ(item->author.count, 0u);
  EXPECT_EQ(item->month, 0);
  for (TextSpan span : {item->year, item->container, item->volume, item->issue, item->page_first,
                        item->url, item->edition}) {
    EXPECT_TRUE(span.empty());
  }
  EXPECT_EQ(item->note_count, 0u);
  EXPECT_EQ(span_of(bare, item->title), "Only a title");
}

}  // namespace
}  // namespace quillon
