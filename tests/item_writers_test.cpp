// The writers of CSL-JSON, BibTeX and RIS: each part in its field, text
// escaped for the format, keys unique and stable. Items come from
// hand-written labels (tests/support/labelled_text.h).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "items/bibtex_writer.h"
#include "items/csl_json_writer.h"
#include "items/item_keys.h"
#include "items/item_text.h"
#include "items/reference_item.h"
#include "items/ris_writer.h"
#include "tests/support/labelled_text.h"

namespace quillon {
namespace {

struct Written {
  std::unique_ptr<ReferenceLabels> labels = std::make_unique<ReferenceLabels>();
  std::unique_ptr<ReferenceItem> item = std::make_unique<ReferenceItem>();
  std::string text;
  std::vector<char> room = std::vector<char>(kLongestItem);
  explicit Written(std::string_view marked) {
    text = labelled_text(marked, *labels);
    build_item(text, *labels, *item);
  }
  std::string json(std::string_view id = "k", bool first = true) {
    return {room.data(), write_csl_json_item(text, *item, id, first, room.data())};
  }
  std::string bibtex(std::string_view key = "k") {
    return {room.data(), write_bibtex_entry(text, *item, key, room.data())};
  }
  std::string ris() { return {room.data(), write_ris_record(text, *item, room.data())}; }
};

constexpr std::string_view kArticle =
    "[A:Velliner, A. B., & van der Berg, Jan, Jr.] ([D:1990, May 3]). [T:Notes on river gravels]. "
    "[C:Journal of Small Streams], [V:4]([I:2]), [P:239–65]. [K:https://doi.org/10.1000/x_1]";

TEST(CslJsonWriter, EveryPartInItsField) {
  Written article(kArticle);
  EXPECT_EQ(article.json("velliner1990a"),
            R"({"id":"velliner1990a","type":"article-journal","author":[{"family":"Velliner",)"
            R"("given":"A. B."},{"family":"van der Berg","given":"Jan","suffix":"Jr."}],)"
            R"("issued":{"date-parts":[[1990,5,3]]},"title":"Notes on river gravels",)"
            R"("container-title":"Journal of Small Streams","volume":"4","issue":"2",)"
            R"("page":"239-265","DOI":"10.1000/x_1"})");
  // Behind the first, each object follows a comma and a line end.
  EXPECT_EQ(article.json("k", false).substr(0, 3), ",\n{");
}

TEST(CslJsonWriter, LiteralsNotesAndEscapes) {
  Written report(
      "[A:World Health Organization] ([D:2001]). [T:A \"quoted\" \\ title] ([N:Report No. "
      "12-3]). [U:WHO]. Second printing.");
  EXPECT_EQ(report.json(),
            R"({"id":"k","type":"report","author":[{"literal":"World Health Organization"}],)"
            R"("issued":{"date-parts":[[2001]]},"title":"A \"quoted\" \\ title",)"
            R"("publisher":"WHO","number":"12-3","genre":"Report","note":"Second printing"})");
  Written controls("[T:Tab\there]");
  EXPECT_EQ(controls.json(), "{\"id\":\"k\",\"type\":\"document\",\"title\":\"Tab\\u0009here\"}");
  // A byte that begins no UTF-8 character becomes U+FFFD: the output is
  // UTF-8 whatever the input was.
  Written latin1("[T:Caf\xE9 \xC3\xA9t\xC3\xA9]");
  EXPECT_EQ(latin1.json(),
            "{\"id\":\"k\",\"type\":\"document\",\"title\":\"Caf\xEF\xBF\xBD \xC3\xA9t\xC3\xA9\"}");
}

TEST(CslJsonWriter, NamesInCapitalsAreWrittenSmall) {
  Written din("[A:MÜLLER-LÜDENSCHEID, ÅSA ; O'BRIEN, J.-P.]: [T:Titel]. [D:1990]");
  EXPECT_NE(din.json().find(R"("author":[{"family":"Müller-Lüdenscheid","given":"Åsa"},)"
                            R"({"family":"O'brien","given":"J.-P."}],)"),
            std::string::npos)
      << din.json();
}

TEST(BibtexWriter, EntryWithTeXEscapesAndBracedCapitals) {
  Written article(kArticle);
  EXPECT_EQ(article.bibtex("velliner1990a"),
            "@article{velliner1990a,\n"
            "  author = {Velliner, A. B. and van der Berg, Jr., Jan},\n"
            "  title = {Notes on river gravels},\n"
            "  journal = {Journal of {Small} {Streams}},\n"
            "  year = {1990},\n"
            "  month = may,\n"
            "  volume = {4},\n"
            "  number = {2},\n"
            "  pages = {239--265},\n"
            "  doi = {10.1000/x_1}\n"
            "}\n\n");
  struct Case {
    std::string title;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"50% of $5 & #1_a", "50\\% of \\$5 \\& \\#1\\_a"},
      {"{braces} \\ ~ ^",
       "\\textbraceleft{}braces\\textbraceright{} \\textbackslash{} "
       "\\textasciitilde{} \\textasciicircum{}"},
      {"The TeXbook in Paris", "The {TeXbook} in {Paris}"},
      {"DNA and RNA", "{DNA} and {RNA}"},
      {"Écoles du Québec", "Écoles du {Québec}"},
  };
  for (const Case& c : cases) {
    Written entry("[T:" + c.title + "]");
    EXPECT_EQ(entry.bibtex(), "@misc{k,\n  title = {" + c.written + "}\n}\n\n") << c.title;
  }
}

TEST(BibtexWriter, TypesAndTheirFields) {
  Written report(
      "[A:World Health Organization and World Bank] ([D:2001]). [T:Fever] ([N:Technical "
      "Report No. 12]). [W:Geneva]: [U:WHO Press].");
  EXPECT_EQ(report.bibtex(),
            "@techreport{k,\n"
            "  author = {{World Health Organization and World Bank}},\n"
            "  title = {Fever},\n"
            "  year = {2001},\n"
            "  number = {12},\n"
            "  institution = {WHO Press},\n"
            "  address = {Geneva},\n"
            "  type = {Technical Report}\n"
            "}\n\n");
  Written chapter(
      "[A:Orsk, K.] ([D:1987]). [T:Water]. In [E:L. Brown (Ed.)], [C:Wells] (pp. "
      "[P:3–9]). [U:Press]. [K:https://example.org/a{b}]");
  const std::string entry = chapter.bibtex();
  EXPECT_EQ(entry.substr(0, 16), "@incollection{k,");
  EXPECT_NE(entry.find("  editor = {Brown, L.},\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("  booktitle = {Wells},\n"), std::string::npos) << entry;
  // A link is verbatim, its braces percent-encoded so that BibTeX's
  // braces stay balanced.
  EXPECT_NE(entry.find("  url = {https://example.org/a%7Bb%7D}\n"), std::string::npos) << entry;
  Written thesis("[A:Das, H.] ([D:1936]). [T:Markets] [[N:Master's thesis]]. [U:University].");
  EXPECT_EQ(thesis.bibtex().substr(0, 17), "@mastersthesis{k,");
}

TEST(RisWriter, TaggedLinesEndedByCrLf) {
  Written article(kArticle);
  EXPECT_EQ(article.ris(),
            "TY  - JOUR\r\n"
            "AU  - Velliner, A. B.\r\n"
            "AU  - van der Berg, Jan, Jr.\r\n"
            "PY  - 1990\r\n"
            "DA  - 1990/05/03/\r\n"
            "TI  - Notes on river gravels\r\n"
            "T2  - Journal of Small Streams\r\n"
            "VL  - 4\r\n"
            "IS  - 2\r\n"
            "SP  - 239\r\n"
            "EP  - 265\r\n"
            "DO  - 10.1000/x_1\r\n"
            "ER  - \r\n");
  Written book("[A:Homer] ([D:1996, Spring]). [T:Odyssey]. [W:New York]: [U:Viking]. Reprint.");
  EXPECT_EQ(book.ris(),
            "TY  - BOOK\r\nAU  - Homer\r\nPY  - 1996\r\nTI  - Odyssey\r\nPB  - Viking\r\n"
            "CY  - New York\r\nN1  - Reprint\r\nER  - \r\n");
}

TEST(ItemText, LastPagesWrittenWhole) {
  struct Case {
    std::string pages;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"239–65", "239-265"}, {"1384–1390", "1384-1390"},
      {"98–102", "98-102"},  {"e101–e109", "e101-e109"},
      {"xi–xv", "xi-xv"},    {"A27", "A27"},
      {"5-9", "5-9"},
  };
  for (const Case& c : cases) {
    Written entry("[T:T]. [P:" + c.pages + "]");
    const std::string json = entry.json();
    EXPECT_NE(json.find("\"page\":\"" + c.written + "\""), std::string::npos) << json;
  }
}

// Plain text is copied many bytes at a time: the byte that needs more
// than a copy is found wherever it stands in a run, and the bytes behind
// a part (a quotation mark, a control character) are not taken with it,
// the part at the reference's end too.
TEST(ItemText, EscapesWhereverTheyStandInLongText) {
  // What each format makes of the text, byte by byte.
  const auto json_model = [](std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (b == '"' || b == '\\') {
        out += '\\';
        out += text[i];
      } else if (b < 0x20) {
        const char hex[] = "0123456789abcdef";
        out += "\\u00";
        out += hex[b >> 4];
        out += hex[b & 0xF];
      } else if (b == 0xFF) {
        out += "\xEF\xBF\xBD";
      } else {
        out += text[i];
      }
    }
    return out;
  };
  const auto ris_model = [](std::string_view text) {
    std::string out;
    for (char c : text) {
      const auto b = static_cast<unsigned char>(c);
      out += b < 0x20 || b == 0x7F ? std::string(" ")
             : b == 0xFF           ? "\xEF\xBF\xBD"
                                   : std::string(1, c);
    }
    return out;
  };
  const std::string_view specials[] = {"\"",       "\\",           "\t",   "\x01", "\x7F",
                                       "\xC3\xA9", "\xE2\x80\x9C", "\xFF", "ab"};
  for (std::size_t before : {1u, 14u, 15u, 16u, 17u, 31u, 32u, 33u}) {
    for (std::size_t after : {1u, 15u, 16u, 40u}) {
      for (std::string_view special : specials) {
        const std::string title =
            std::string(before, 'a') + std::string(special) + std::string(after, 'b');
        const std::string modelled_json = "\"title\":\"" + json_model(title) + "\"";
        const std::string modelled_ris = "TI  - " + ris_model(title) + "\r\n";
        // In the middle, with text to escape right behind it; at the end.
        for (const std::string& marked :
             {"[T:" + title + "]\"\x01\\. [C:J\"x\"]", "[A:Orsk, K.]. [T:" + title + "]"}) {
          Written entry(marked);
          SCOPED_TRACE(testing::Message() << before << " " << after << " " << marked);
          EXPECT_NE(entry.json().find(modelled_json), std::string::npos) << entry.json();
          EXPECT_NE(entry.ris().find(modelled_ris), std::string::npos) << entry.ris();
        }
      }
    }
  }
}

TEST(ItemKeys, FamilyYearAndALetterUniqueInTheRun) {
  ItemKeys keys;
  std::vector<std::string> got;
  for (std::string_view marked :
       {"[A:Müller, K.] ([D:1990]). [T:A].", "[A:Müller, J.] ([D:1990]). [T:B].",
        "[A:O’Brien-Smith, K.] ([D:1990]). [T:C].", "[A:Müller, K.] ([D:1991]). [T:D].",
        "[T:Anonymous works] ([D:n.d.]).", "[A:Ødegaard, R.] ([D:2001]). [T:E].",
        "[A:中村, 健]. [T:F]."}) {
    Written entry(marked);
    char key[kLongestKey];
    got.emplace_back(key, keys.next(entry.text, *entry.item, key));
  }
  EXPECT_EQ(got,
            (std::vector<std::string>{"muller1990a", "muller1990b", "obriensmith1990a",
                                      "muller1991a", "anonymousnda", "odegaard2001a", "anonnda"}));
  // Past z: aa, ab, ...; never the same key twice.
  std::set<std::string> seen;
  Written entry("[A:Orsk, K.] ([D:1987]). [T:W].");
  for (int i = 0; i < 800; ++i) {
    char key[kLongestKey];
    const std::string k(key, keys.next(entry.text, *entry.item, key));
    if (i == 26) {
      EXPECT_EQ(k, "orsk1987aa");
    }
    if (i == 701) {
      EXPECT_EQ(k, "orsk1987zz");
    }
    if (i == 702) {
      EXPECT_EQ(k, "orsk1987aaa");
    }
    EXPECT_TRUE(seen.insert(k).second) << k;
  }
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The writers write straight into the output's buffer, trusting the bound:
// the worst texts must stay inside it in every format.
TEST(ItemBound, WorstTextsStayInsideIt) {
  std::string tildes(1020, '~');
  std::string names;
  while (names.size() < 1000) names += "Q, R., ";
  std::string invalid(1020, '\xFF');
  std::string quotes(1020, '"');
  for (const std::string& marked :
       {"[T:" + tildes + "]", "[A:" + names + "]", "[N:" + invalid + "]", "[C:" + quotes + "]",
        "[A:" + tildes.substr(0, 500) + "] [P:" + std::string(250, '9') + "-" +
            std::string(1, '1') + "]"}) {
    Written entry(marked);
    const std::size_t bound = longest_item(entry.text.size(), *entry.item);
    ASSERT_LE(bound, kLongestItem);
    char key[kLongestKey];
    ItemKeys keys;
    const std::string id(key, keys.next(entry.text, *entry.item, key));
    EXPECT_LE(entry.json(id, false).size(), bound) << marked.substr(0, 20);
    EXPECT_LE(entry.bibtex(id).size(), bound) << marked.substr(0, 20);
    EXPECT_LE(entry.ris().size(), bound) << marked.substr(0, 20);
  }
}

}  // namespace
}  // namespace quillon
