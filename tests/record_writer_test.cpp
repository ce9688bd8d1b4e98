#include "converter/record_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "converter/converter_dialogue.h"
#include "screen/dialogue.h"
#include "splitter/field_bounds.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/model_splitter.h"
#include "tests/support/record_checks.h"
#include "text/utf8_text.h"

namespace quillon {
namespace {

constexpr std::array<int, 2> kLimits{255, 254};

// A record line as the fields' texts joined by the separators.
std::string record_line(const std::vector<std::string>& fields) {
  std::string line = "\"";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += "\",\"";
    line += fields[i];
  }
  return line + "\"\r\n";
}

// Splits a record of a text without double quotes into its fields; empty
// when the line is not a quoted record ended by CR LF.
std::vector<std::string> fields_of(const std::string& record) {
  std::vector<std::string> fields;
  if (record.size() < 4 || record.front() != '"' || !record.ends_with("\"\r\n")) return fields;
  std::string_view inner(record.data() + 1, record.size() - 4);
  for (;;) {
    std::size_t at = inner.find("\",\"");
    fields.emplace_back(inner.substr(0, at));
    if (at == std::string_view::npos) break;
    inner.remove_prefix(at + 3);
  }
  return fields;
}

// `count` words of nine equal letters, a different letter for each word.
std::vector<std::string> words(int count, char first = 'a') {
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i) list.emplace_back(9, static_cast<char>(first + i % 26));
  return list;
}

std::string joined(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& word : list) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Each word followed by one blank, as a no-colon remainder ends.
std::string each_followed_by_blank(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& word : list) text += word + " ";
  return text;
}

const std::string kAuthor = "Velliner, A.";
const std::string kYear = "1990";
const std::string kFront = kAuthor + " " + kYear + ", ";  // the title starts at position 20

struct Example {
  std::string line;
  std::string record;  // without its CR LF
};

// A line that is not of the year-comma form goes to the labeller: its
// record is checked for five fields that keep all its text, not for the
// model's choices.
const std::string kLabelled = "labelled";

void expect_records(const std::vector<Example>& examples) {
  for (int limit : kLimits) {
    for (const Example& example : examples) {
      const std::string record = record_of(example.line, limit);
      if (example.record == kLabelled) {
        EXPECT_TRUE(model_record(example.line, limit).empty()) << example.line;
        EXPECT_EQ(record_mismatch(example.line, limit, record), "")
            << "limit " << limit << ", line [" << example.line << "]";
        continue;
      }
      EXPECT_EQ(record, example.record + "\r\n")
          << "limit " << limit << ", line [" << example.line << "]";
    }
  }
}

TEST(RecordWriter, WorkedExamplesInBothEditions) {
  expect_records({
      {"Velliner, A. 1990, Notes on river gravels: Journal of Small Streams 4: 1-10. ",
       R"("Velliner, A.","1990","Notes on river gravels"," ","Journal of Small Streams 4: 1-10.")"},
      {"Orsk, K. M., 1987, The water table: a survey. Field Notes 12:3-9. ",
       R"("Orsk, K. M.","1987","The water table"," ","a survey. Field Notes 12:3-9.")"},
      {"Velliner, R. 1885b, Letters from the coast: Harbour Society, Kettle Cove. ",
       R"("Velliner, R.","1885b","Letters from the coast"," ","Harbour Society, Kettle Cove.")"},
      {"Velliner, L. 1991, A handbook of knots. Rope Press, Kettle Cove. ",
       R"("Velliner, L.","1991","A handbook of knots. Rope Press, Kettle Cove."," "," ")"},
      {"Velliner, A. 1990, : Notes 4. ", R"("Velliner, A.","1990",""," ","Notes 4.")"},
      {"Velliner, A. 1990, Gravels :  Stream Notes 4. ",
       R"("Velliner, A.","1990","Gravels "," ","Stream Notes 4.")"},
      // A colon straight before text loses none of it.
      {"Velliner, A. 1990, Gravels:Stream Notes 4. ",
       R"("Velliner, A.","1990","Gravels"," ","Stream Notes 4.")"},
      // A full stop behind the year ends it; the title runs to the end of
      // its sentence, past a colon.
      {"Velliner, A. 1990. Gravels: Stream Notes, 4. ", kLabelled},
      // No blank before the year: the comma in front of it is dropped.
      {"Tarvo,1990, Lamps: Guild Notes 2. ", R"("Tarvo","1990","Lamps"," ","Guild Notes 2.")"},
      // A short author is still AUTHOR.
      {"Ul, 1990, Stones: Quarry Notes 3. ", R"("Ul","1990","Stones"," ","Quarry Notes 3.")"},
  });
}

TEST(RecordWriter, YearsOfEveryCenturyAndNoUsableYear) {
  expect_records({
      {"Velliner, A. 2004, Notes: J 4. ", R"("Velliner, A.","2004","Notes"," ","J 4.")"},
      {"Velliner, A. 1990,Gravels: Notes 4. ", R"("Velliner, A.","1990","Gravels"," ","Notes 4.")"},
      // Without a year the title or the remainder starts at position 1.
      {"Anonymous. Notes on gravels: Field Notes 2. ", kLabelled},
      {"Anonymous. Field notes. ", kLabelled},
      {"", R"("","",""," "," ")"},
      {"Ab. ", kLabelled},
      // No comma behind the year: YEAR takes the rest of the text.
      {"Velliner, A. 1990 Notes ", kLabelled},
      {"Velliner, A. 1990 Notes: J 4. ", kLabelled},
      // Fewer than four digits are no year: the text is all title.
      {"Velliner, A. 199 ", kLabelled},
      {"Velliner, A. 19 ", kLabelled},
      {"Velliner, A. 19:Notes ", kLabelled},
      {"Orsk, K. 18: Notes ", kLabelled},
      // The same at the first place a colon counts (position 7), also with
      // a year behind that colon.
      {"Abc 19:Notes ", kLabelled},
      {"Abc 20: Notes, 1990 ", kLabelled},
  });
}

TEST(RecordWriter, AuthorYearAndTitleBoundaries) {
  expect_records({
      // The year at position 1: AUTHOR is empty.
      {"1990, Notes: J 4. ", R"("","1990","Notes"," ","J 4.")"},
      {"Ul 1990, X: Y. ", R"("Ul","1990","X"," ","Y.")"},
      // A colon before position 7 is text.
      {"A: B, 1990, T: C. ", R"("A: B","1990","T"," ","C.")"},
      {"1990:a, T: C. ", kLabelled},
      {"Orske: 1990, T: C. ", R"("Orske:","1990","T"," ","C.")"},
      {"Orskes: 1990, T: C. ", R"("","","Orskes"," ","1990, T: C.")"},
      // Only the first year counts, and YEAR's comma is sought from the
      // year's fifth character on. Digits that are not a year are text.
      {"Group 20, 1999, Notes: J 4. ", R"("Group 20","1999","Notes"," ","J 4.")"},
      {"Orsk, K. 1987, Digging 1990-1995: J 4. ",
       R"("Orsk, K.","1987","Digging 1990-1995"," ","J 4.")"},
      // A colon inside the author ends the title before any year is seen.
      {"Orsk, K.: 1987, Notes: J 4. ", R"("","","Orsk, K."," ","1987, Notes: J 4.")"},
      // A tab in front of the year stays in AUTHOR.
      {"Velliner, A.\t1990, Notes: J 4. ", "\"Velliner, A.\t\",\"1990\",\"Notes\",\" \",\"J 4.\""},
      // A tab after YEAR's comma or the title's colon is passed over like
      // the blank there; a second one is text.
      {"Velliner, A. 1990,\tNotes: J 4. ", R"("Velliner, A.","1990","Notes"," ","J 4.")"},
      {"Velliner, A. 1990, Notes:\tJ 4. ", R"("Velliner, A.","1990","Notes"," ","J 4.")"},
      {"Velliner, A. 1990,\t\tNotes:\t\tJ 4. ",
       "\"Velliner, A.\",\"1990\",\"\tNotes\",\" \",\"\tJ 4.\""},
      {"Velliner, A. 1990,", R"("Velliner, A.","1990",""," "," ")"},
      {"Velliner, A. 1990, ", R"("Velliner, A.","1990",""," "," ")"},
      {"Velliner, A. 1990, Notes:", R"("Velliner, A.","1990","Notes"," ","")"},
      {"Velliner, A. 1990, Notes: ", R"("Velliner, A.","1990","Notes"," ","")"},
      // A text that does not end in a blank loses nothing at its end.
      {"Velliner, A. 1990, Notes: J 4.", R"("Velliner, A.","1990","Notes"," ","J 4.")"},
      {"Velliner, A. 1990, Notes.", R"("Velliner, A.","1990","Notes."," "," ")"},
      // Each quote of the text is written twice; commas are written as they are.
      {"Velliner, A. 1990, The \"quoted\" word: J \"4\". ",
       R"("Velliner, A.","1990","The ""quoted"" word"," ","J ""4"".")"},
      {"Velliner, A. 1990, Notes: a\",\"b. ", R"("Velliner, A.","1990","Notes"," ","a"",""b.")"},
  });
}

TEST(RecordWriter, YearEndsAtAColonBeforeItsComma) {
  expect_records({
      {"Velliner, A. 1990: Notes 4. ", kLabelled},
      {"Velliner, A. 1990: Notes, J 4. ", kLabelled},
      {"Velliner, A. 1990 Notes: J 4. ", kLabelled},
      // The blanks in front of the colon are dropped; a character straight
      // behind it is citation text.
      {"Velliner, A. 1990 Notes  : J 4. ", R"("Velliner, A.","1990 Notes",""," ","J 4.")"},
      {"Velliner, A. 1990:Notes 4. ", kLabelled},
      {"Velliner, A. 1990:", kLabelled},
      // Without a four-digit year the colon ends the title of the whole text.
      {"Velliner, A. 199: Notes 4. ", kLabelled},
      {"Velliner, A. 199 : Notes 4. ", kLabelled},
      {"Ul, 1990: Stones 3. ", kLabelled},
      {"1990 ab: Notes, T: C. ", kLabelled},
      {"1990 a: B, C. ", kLabelled},
      // A colon before position 7 is text, so YEAR runs on to its comma.
      {"1990: Notes, T: C. ", kLabelled},
      // A comma first: YEAR ends there as before.
      {"Velliner, A. 1990, Notes: J 4. ", R"("Velliner, A.","1990","Notes"," ","J 4.")"},
      {"Velliner, A. 1990,: J 4. ", R"("Velliner, A.","1990",""," ","J 4.")"},
      {"Velliner, A. 1990 a, b: J 4. ", kLabelled},
  });
}

TEST(RecordWriter, QuotesAreWrittenTwice) {
  expect_records({
      {"Velliner, A. 1990, The \"Big One\" of the basin: Notes 4. ",
       R"("Velliner, A.","1990","The ""Big One"" of the basin"," ","Notes 4.")"},
      // In every field and at every edge of one.
      {"O\"Brien, A. 1990\"a\", \"Notes\": \"J\" 4\" ", kLabelled},
      {"Velliner, A. 1990, \"A handbook\" of knots \" ",
       R"("Velliner, A.","1990","""A handbook"" of knots """," "," ")"},
      {"Velliner, A. 1990, Knots\"", R"("Velliner, A.","1990","Knots"""," "," ")"},
      {"Velliner, A. 1990: \"Notes\" 4. ", kLabelled},
      {"Velliner, A. 1990, Notes:\"4\"", R"("Velliner, A.","1990","Notes"," ","""4""")"},
      {"\"", R"("","",""""," "," ")"},
      {"\"\"\" ", kLabelled},
  });
}

// The rules see a quote as one character of the text: a text with quotes is
// split exactly as the same text with a letter in their place, and only the
// file holds them twice.
TEST(RecordWriter, QuotesCountOnceInEveryRule) {
  const std::string journal = ": Journal 4. ";
  const std::string t269 = joined(words(27));
  const std::string t254 = joined(words(25)) + " kkkk";
  const std::string r300 = each_followed_by_blank(words(30));
  const std::string r509 = each_followed_by_blank(words(50)) + "hhhhhhhh ";
  struct Case {
    const char* name;
    std::string text;  // with Q where a quote goes
  } cases[] = {
      {"title broken once", kFront + t269 + journal},
      {"title of 254", kFront + t254 + journal},
      {"remainder of 300", kFront + r300},
      {"remainder of 509", kFront + r509},
  };
  // Counts of the title or remainder at which a letter becomes a quote:
  // before the window, in it, at its ends and past the first break.
  const std::size_t counts[] = {1, 9, 120, 235, 237, 245, 249, 251, 254, 255, 259, 261, 300, 480};
  for (int limit : kLimits) {
    for (const Case& c : cases) {
      std::string lettered = c.text;
      for (std::size_t count : counts) {
        std::size_t at = kFront.size() + count - 1;
        if (at < lettered.size() && lettered[at] != ' ') lettered[at] = 'Q';
      }
      lettered[0] = 'Q';  // in AUTHOR too
      std::string quoted = lettered;
      std::replace(quoted.begin(), quoted.end(), 'Q', '"');
      std::string expected;
      for (char ch : record_of(lettered, limit))
        expected += ch == 'Q' ? std::string(2, '"') : std::string(1, ch);
      EXPECT_EQ(record_of(quoted, limit), expected) << c.name << ", limit " << limit;
      EXPECT_NE(record_of(lettered, limit), record_of(c.text, limit)) << c.name;
    }
  }
}

struct LongRun {
  const char* name;
  std::string line;
  std::vector<std::string> fields255;
  std::vector<std::string> fields254;
};

void expect_long_runs(const std::vector<LongRun>& runs) {
  for (const LongRun& run : runs) {
    EXPECT_EQ(record_of(run.line, 255), record_line(run.fields255)) << run.name << ", limit 255";
    EXPECT_EQ(record_of(run.line, 254), record_line(run.fields254)) << run.name << ", limit 254";
  }
}

TEST(RecordWriter, LongTitles) {
  const std::string journal = ": Journal 4. ";
  // 27 words: blanks at the title's counts 10, 20 ... 260. The one at 250 is
  // the last in the window; its word ends at 259, past L.
  const std::string t269 = joined(words(27));
  ASSERT_EQ(t269.size(), 269u);
  const std::vector<std::string> broken269{kAuthor, kYear, t269.substr(0, 249), t269.substr(249),
                                           "Journal 4."};
  // 25 words and four letters: the blank at count 250 has its next blank at
  // 256, the one after the colon.
  const std::string t254 = joined(words(25)) + " wxyz";
  ASSERT_EQ(t254.size(), 254u);
  // A title shorter than L whose colon is followed by text: the word behind
  // the blank at count 250 runs on into the citation.
  const std::string t253 = joined(words(25)) + " abc";
  // No blank at counts 236 to L + 1: never broken, however long.
  const std::string wide = std::string(100, 'x') + " " + std::string(200, 'y');
  const std::string solid(300, 'z');
  auto with = [](std::vector<std::string> front, const std::vector<std::string>& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
  };
  const std::vector<std::string> ay{kAuthor, kYear};
  expect_long_runs({
      {"title of 269", kFront + t269 + journal, broken269, broken269},
      {"title of 254", kFront + t254 + journal, with(ay, {t254, " ", "Journal 4."}),
       with(ay, {t254.substr(0, 249), " wxyz", "Journal 4."})},
      {"title of 253 broken past the colon", kFront + t253 + ":Journal 4. ",
       with(ay, {t253.substr(0, 249), " abc", "Journal 4."}),
       with(ay, {t253.substr(0, 249), " abc", "Journal 4."})},
      {"title of 253, blank after the colon", kFront + t253 + journal,
       with(ay, {t253, " ", "Journal 4."}), with(ay, {t253, " ", "Journal 4."})},
      {"title without a window blank", kFront + wide + journal, with(ay, {wide, " ", "Journal 4."}),
       with(ay, {wide, " ", "Journal 4."})},
      {"title of one word", kFront + solid + journal, with(ay, {solid, " ", "Journal 4."}),
       with(ay, {solid, " ", "Journal 4."})},
  });
}

TEST(RecordWriter, LongCitationIsNeverBroken) {
  const std::string citation = joined(words(80));
  const std::string line = kFront + "Notes: " + citation + " ";
  for (int limit : kLimits) {
    EXPECT_EQ(record_of(line, limit), record_line({kAuthor, kYear, "Notes", " ", citation}));
  }
}

TEST(RecordWriter, LongRemainders) {
  const std::vector<std::string> ay{kAuthor, kYear};
  auto with = [&ay](const std::vector<std::string>& back) {
    std::vector<std::string> all = ay;
    all.insert(all.end(), back.begin(), back.end());
    return all;
  };
  const std::string r300 = each_followed_by_blank(words(30));
  ASSERT_EQ(r300.size(), 300u);
  const std::vector<std::string> broken300 = with({r300.substr(0, 249), r300.substr(249, 50), " "});
  // 50 words and an eight-letter word, each followed by a blank.
  const std::string r509 = each_followed_by_blank(words(50)) + "abcdefgh ";
  ASSERT_EQ(r509.size(), 509u);
  const std::vector<std::string> broken509 =
      with({r509.substr(0, 249), r509.substr(249, 250), r509.substr(499, 9)});
  // Enough for three breaks: the third field takes the rest unbroken.
  const std::string r800 = each_followed_by_blank(words(80));
  const std::vector<std::string> broken800 =
      with({r800.substr(0, 249), r800.substr(249, 250), r800.substr(499, 300)});
  const std::string solid = std::string(300, 'q') + " ";

  // Broken once, then no blank in the second field's window.
  const std::string once = each_followed_by_blank(words(25)) + std::string(600, 'q') + " ";

  expect_long_runs({
      {"remainder of 300", kFront + r300, broken300, broken300},
      {"remainder of 509", kFront + r509, broken509, broken509},
      {"remainder of 800", kFront + r800, broken800, broken800},
      {"remainder broken once", kFront + once,
       with({once.substr(0, 249), once.substr(249, 601), " "}),
       with({once.substr(0, 249), once.substr(249, 601), " "})},
      {"remainder without a window blank", kFront + solid, with({solid.substr(0, 300), " ", " "}),
       with({solid.substr(0, 300), " ", " "})},
  });
  for (int limit : kLimits) {
    // Exactly L characters ending in a blank are not broken. With one
    // letter more the final blank stands at count L + 1 with its next blank
    // past it: the break there writes it as TITLE2, which reads the same.
    for (int extra : {0, 1}) {
      std::string remainder = each_followed_by_blank(words(25)) +
                              std::string(static_cast<std::size_t>(limit - 251 + extra), 'k') + " ";
      ASSERT_EQ(remainder.size(), static_cast<std::size_t>(limit + extra));
      EXPECT_EQ(record_of(kFront + remainder, limit),
                record_line({kAuthor, kYear, remainder.substr(0, remainder.size() - 1), " ", " "}))
          << limit << " " << extra;
    }
  }
}

TEST(RecordWriter, BreakWindowEdges) {
  // A blank whose next blank is far away breaks only at counts 236 to L + 1.
  const std::string far(100, 'b');
  for (int limit : kLimits) {
    const auto count = static_cast<std::size_t>(limit);
    struct Edge {
      std::size_t blank_count;
      bool breaks;
    } edges[] = {{235, false}, {236, true}, {count + 1, true}, {count + 2, false}};
    for (const Edge& edge : edges) {
      const std::string front(edge.blank_count - 1, 'a');
      const std::string text = front + " " + far;
      const std::vector<std::string> remainder_fields =
          edge.breaks ? std::vector<std::string>{kAuthor, kYear, front, " " + far, " "}
                      : std::vector<std::string>{kAuthor, kYear, text, " ", " "};
      EXPECT_EQ(record_of(kFront + text + " ", limit), record_line(remainder_fields))
          << limit << " remainder, blank at " << edge.blank_count;
      const std::vector<std::string> title_fields =
          edge.breaks ? std::vector<std::string>{kAuthor, kYear, front, " " + far, "J 4."}
                      : std::vector<std::string>{kAuthor, kYear, text, " ", "J 4."};
      EXPECT_EQ(record_of(kFront + text + ": J 4. ", limit), record_line(title_fields))
          << limit << " title, blank at " << edge.blank_count;
      // A remainder's second break counts from the first one: its blank
      // there is not counted, the character behind it is count 1.
      const std::string first(249, 'a');
      const std::string second = " " + front;
      const std::string twice = first + second + " " + far;
      const std::vector<std::string> twice_fields =
          edge.breaks ? std::vector<std::string>{kAuthor, kYear, first, second, " " + far}
                      : std::vector<std::string>{kAuthor, kYear, first, second + " " + far, " "};
      EXPECT_EQ(record_of(kFront + twice + " ", limit), record_line(twice_fields))
          << limit << " second remainder break, blank at " << edge.blank_count;
    }
  }
}

TEST(RecordWriter, RemainderBreakDependsOnTheEdition) {
  // The blank at count 250 has its next blank at 256: past L + 1 only in
  // quillon254. quillon255 breaks at count 256 instead, whose word ends at 265.
  const std::string text = each_followed_by_blank(words(25)) + "kkkkk kkkkkkkkk ";
  EXPECT_EQ(record_of(kFront + text, 255),
            record_line({kAuthor, kYear, text.substr(0, 255), text.substr(255, 10), " "}));
  EXPECT_EQ(record_of(kFront + text, 254),
            record_line({kAuthor, kYear, text.substr(0, 249), text.substr(249, 16), " "}));
}

TEST(RecordWriter, LookAheadAtTheBufferEnd) {
  // A remainder whose window blank at count 250 is followed by letters up to
  // position 1020: the distance is taken as if position 1021 held a blank.
  for (int limit : kLimits) {
    for (int past : {0, 1}) {
      // f = 1021 - j; with past == 0, k + f = L + 2 (a break), else L + 1.
      int blank_at = 1021 - (limit + 2 - 250) + past;
      int title_start = blank_at - 249;
      std::string line = std::string(static_cast<std::size_t>(title_start - 8), 'v') + " 1990, " +
                         std::string(249, 'a') + " " +
                         std::string(static_cast<std::size_t>(1020 - blank_at), 'b');
      ASSERT_EQ(line.size(), kReferenceLength);
      std::string author = line.substr(0, static_cast<std::size_t>(title_start - 8));
      std::string remainder = line.substr(static_cast<std::size_t>(title_start - 1));
      std::vector<std::string> expected =
          past == 0 ? std::vector<std::string>{author, kYear, remainder.substr(0, 249),
                                               remainder.substr(249), " "}
                    : std::vector<std::string>{author, kYear, remainder, " ", " "};
      EXPECT_EQ(record_of(line, limit), record_line(expected)) << limit << " " << past;
    }
    // A blank at position 1020 itself is found: the last word ends at count
    // L, the blank behind it is count L + 1, and k + f = L + 1 breaks nothing.
    int title_start = 1020 - limit;
    std::string line = std::string(static_cast<std::size_t>(title_start - 8), 'v') + " 1990, " +
                       std::string(249, 'a') + " " +
                       std::string(static_cast<std::size_t>(1020 - (title_start + 249) - 1), 'b') +
                       " ";
    ASSERT_EQ(line.size(), kReferenceLength);
    std::string remainder = line.substr(static_cast<std::size_t>(title_start - 1));
    EXPECT_EQ(record_of(line, limit),
              record_line({line.substr(0, static_cast<std::size_t>(title_start - 8)), kYear,
                           remainder.substr(0, remainder.size() - 1), " ", " "}))
        << limit << " blank at 1020";
  }
}

TEST(RecordWriter, TextFillingTheBuffer) {
  // 1020 characters, the last one not a blank: nothing is dropped at the
  // end, and no rule looks behind position 1020.
  const std::string citation(1020 - kFront.size() - 7, 'c');
  const std::string title(1020 - kFront.size() - 1, 'x');
  const std::string year = "1990" + std::string(1002, 'y');
  const std::vector<LongRun> runs{
      {"citation to the end",
       kFront + "Notes: " + citation,
       {kAuthor, kYear, "Notes", " ", citation},
       {kAuthor, kYear, "Notes", " ", citation}},
      {"colon at 1020",
       kFront + title + ":",
       {kAuthor, kYear, title, " ", ""},
       {kAuthor, kYear, title, " ", ""}},
      {"YEAR's comma at 1020",
       "Velliner, A. " + year + ",",
       {kAuthor, year, "", " ", " "},
       {kAuthor, year, "", " ", " "}},
  };
  for (const LongRun& run : runs) ASSERT_EQ(run.line.size(), kReferenceLength) << run.name;
  expect_long_runs(runs);
}

// --- Invariants over generated references ----------------------------------

std::string non_blanks(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

// Whether `text`, less at most two commas (before and behind the year) and
// one colon (the title's end), is a subsequence of `written`.
bool covers(const std::string& written, const std::string& text) {
  constexpr std::size_t kNone = std::string::npos;
  // reach[a][b]: the least position in `written` after matching the text so
  // far with at most a commas and b colons left out.
  std::size_t reach[3][2] = {{0, 0}, {0, 0}, {0, 0}};
  for (char c : text) {
    std::size_t next[3][2];
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 2; ++b) {
        std::size_t best = kNone;
        if (reach[a][b] != kNone) {
          std::size_t at = written.find(c, reach[a][b]);
          if (at != kNone) best = at + 1;
        }
        if (c == ',' && a > 0) best = std::min(best, reach[a - 1][b]);
        if (c == ':' && b > 0) best = std::min(best, reach[a][b - 1]);
        next[a][b] = best;
      }
    }
    std::copy(&next[0][0], &next[0][0] + 6, &reach[0][0]);
  }
  return reach[2][1] != kNone;
}

bool is_subsequence(const std::string& part, const std::string& whole) {
  std::size_t at = 0;
  for (char c : part) {
    at = whole.find(c, at);
    if (at == std::string::npos) return false;
    ++at;
  }
  return true;
}

// Checks one record against the reference text it was made of.
void check_record(const std::string& text, const std::string& record) {
  SCOPED_TRACE("text [" + text + "]");
  ASSERT_TRUE(record.ends_with("\r\n"));
  ASSERT_EQ(std::count(record.begin(), record.end(), '\n'), 1);
  std::vector<std::string> fields = fields_of(record);
  ASSERT_EQ(fields.size(), 5u) << record;
  std::string written;
  for (const std::string& field : fields) {
    EXPECT_EQ(field.find('"'), std::string::npos) << record;
    written += non_blanks(field);
  }
  // The writer keeps a UTF-8 character whole at the buffer's end.
  const std::string_view cut =
      std::string_view(text).substr(0, whole_character_cut(text, kReferenceLength));
  std::string source = non_blanks(cut.substr(list_label_length(cut)));
  if (!model_record(text, 255).empty()) {
    EXPECT_TRUE(covers(written, source)) << record;
    // Only a colon inside YEAR's text makes CITATION repeat text; otherwise
    // nothing is written that the text does not hold, in its order.
    if (fields[1].find(':') == std::string::npos) {
      EXPECT_TRUE(is_subsequence(written, source)) << record;
    }
    return;
  }
  // A labelled reference: five fields that keep every letter and digit
  // (record_mismatch), each field a piece of the text.
  EXPECT_EQ(record_mismatch(text, 255, record), "");
  for (const std::string& field : fields) {
    EXPECT_TRUE(field == " " || cut.find(field) != std::string_view::npos) << field;
  }
}

// Random reference texts in the shape of intermediate lines: tokens that
// look like authors, years, titles and citations, joined by single blanks,
// with stray years, colons and commas, and now and then a very long word.
class ReferenceMaker {
 public:
  explicit ReferenceMaker(unsigned seed) : random_(seed) {}

  // A reference as tokens; the text is the tokens joined by blanks.
  std::vector<std::string> tokens(int longest_word) {
    std::vector<std::string> list;
    if (pick(0, 5) == 0)
      list.push_back(pick(0, 1) == 0 ? std::to_string(pick(1, 99)) + "." : "[7]");
    for (int i = 0, authors = pick(0, 3); i < authors; ++i) {
      list.push_back(name() + (pick(0, 2) == 0 ? "." : ","));
      if (pick(0, 1) == 0) list.push_back(std::string(1, letter('A')) + ".");
    }
    static constexpr const char* kYears[] = {
        "1990,", "1976,", "1923,", "2004,",   "2011,",  "1885b,",  "1850,",  "1987.",
        "1999",  "19,",   "20",    "(1990).", "(2001)", "(n.d.).", "2003a.", "[1999],"};
    if (pick(0, 5) > 0) list.push_back(kYears[pick(0, 15)]);
    for (int i = 0, title = pick(0, pick(0, 1) == 0 ? 8 : 120); i < title; ++i) {
      list.push_back(word(longest_word, 60));
    }
    if (!list.empty() && pick(0, 2) > 0) list.back() += ":";
    for (int i = 0, citation = pick(0, 12); i < citation; ++i) {
      list.push_back(word(longest_word, 4));
    }
    return list;
  }

  static std::string text_of(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& token : list) text += token + " ";
    return text;
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  char letter(char first) { return static_cast<char>(first + pick(0, 25)); }
  std::string name() {
    std::string text(1, letter('A'));
    for (int i = 0, length = pick(1, 9); i < length; ++i) text += letter('a');
    return text;
  }
  // Colons and volume:page tokens come about once in `colon_odds` words.
  std::string word(int longest, int colon_odds) {
    if (pick(1, colon_odds) == 1) {
      return pick(0, 1) == 0 ? ":"
                             : std::to_string(pick(1, 99)) + ":" + std::to_string(pick(1, 999));
    }
    switch (pick(0, 19)) {
      case 0:
        return std::to_string(pick(1700, 2099));
      case 18:
        return name() + (pick(0, 1) == 0 ? "." : "?");
      case 19:
        return pick(0, 1) == 0 ? "\xE2\x80\x9C" + name() : name() + ".\xE2\x80\x9D";
      case 1:
        return name() + ",";
      case 2:
        return std::string(static_cast<std::size_t>(pick(20, longest)), letter('a'));
      case 3:
        return name() + "\t" + name();
      default:
        std::string text;
        for (int i = 0, length = pick(1, 12); i < length; ++i) text += letter('a');
        return text;
    }
  }

  std::mt19937 random_;
};

TEST(RecordWriterInvariants, GeneratedTexts) {
  ReferenceMaker maker(20240611);
  for (int i = 0; i < 3000; ++i) {
    std::string text = ReferenceMaker::text_of(maker.tokens(400));
    // Now and then a text cut anywhere, with no final blank.
    if (maker.pick(0, 9) == 0) text.resize(static_cast<std::size_t>(maker.pick(0, 40)));
    for (int limit : kLimits) {
      std::string record = record_of(text, limit);
      check_record(text, record);
      EXPECT_EQ(record_mismatch(text, limit, record), "")
          << "limit " << limit << ", text [" << text << "]";
    }
  }
}

// Texts of the characters the rules look at, in every mix: year digits,
// commas, colons, blanks, quotes. The words are short and long alike, so
// that blanks fall at every count of the break windows, and the texts run
// from empty to past the buffer's end.
TEST(RecordWriterModel, RandomTextsGiveTheRecordsOfThePlainRules) {
  std::mt19937 random(4711);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  static constexpr char kCharacters[] = " ,:\"1890a.\t2()[]?";
  const int lengths[] = {0, 3, 7, 20, 240, 300, 520, 760, 1019, 1020, 1030};
  for (int i = 0; i < 6000; ++i) {
    std::string text;
    const auto length = static_cast<std::size_t>(lengths[pick(0, 10)] + pick(0, 12));
    // Mostly letters with a few significant characters, sometimes dense.
    const int odds = pick(0, 1) == 0 ? 3 : 40;
    const int word = pick(1, 40);
    while (text.size() < length) {
      if (pick(1, odds) == 1) {
        text += kCharacters[pick(0, static_cast<int>(sizeof kCharacters) - 2)];
      } else {
        text += pick(1, word) == 1 ? ' ' : 'w';
      }
    }
    static constexpr const char* kFronts[] = {
        "Orsk, K. 1990, ", "Ul 1987: ",           "Orsk, K. (1990). ",
        "Orsk, K. 1990. ", "12. Orsk K. Notes. ", "Orsk, K. \xE2\x80\x9CNotes."};
    if (pick(0, 1) == 0) text.insert(0, kFronts[pick(0, 5)]);
    // Every instruction set the machine has gives the plain rules' record.
    for (int limit : kLimits) {
      const std::string first = record_of(text, limit, InstructionSet::kPortable);
      EXPECT_EQ(record_mismatch(text, limit, first), "")
          << "limit " << limit << ", text [" << text << "]";
      for (InstructionSet set : available_instruction_sets()) {
        EXPECT_EQ(record_of(text, limit, set), first)
            << "limit " << limit << ", set " << static_cast<int>(set) << ", text [" << text << "]";
      }
    }
  }
}

// Titles and remainders whose blanks stand at chosen counts around both
// windows of a remainder broken twice, with and without a colon behind.
TEST(RecordWriterModel, BlanksAtEveryCountOfTheBreakWindows) {
  for (int limit : kLimits) {
    for (int first = 230; first <= limit + 3; ++first) {
      for (int second = 228; second <= limit + 4; second += 3) {
        std::string text = kFront + std::string(static_cast<std::size_t>(first - 1), 'a') + " " +
                           std::string(static_cast<std::size_t>(second - 1), 'b') + " " +
                           std::string(300, 'c') + " ";
        EXPECT_EQ(record_of(text, limit), model_record(text, limit)) << first << " " << second;
        std::string titled = text + ": J 4. ";
        EXPECT_EQ(record_of(titled, limit), model_record(titled, limit)) << first << " " << second;
      }
    }
  }
}

// A reference file in one of the three layouts, wrapped at blanks, so that
// every reference comes back as its tokens joined by single blanks.
std::string lay_out(const std::vector<std::vector<std::string>>& references, char layout,
                    ReferenceMaker& maker) {
  std::string file;
  for (const auto& reference : references) {
    std::string line;
    auto indent = [&](bool start) {
      switch (layout) {
        case '1':
          return start ? std::string()
                       : std::string(static_cast<std::size_t>(maker.pick(2, 6)), ' ');
        case '3':
          return start ? std::string(static_cast<std::size_t>(maker.pick(2, 6)), ' ')
                       : std::string(static_cast<std::size_t>(maker.pick(0, 1)), ' ');
        default:
          return std::string(static_cast<std::size_t>(maker.pick(0, 3)), ' ');
      }
    };
    if (layout == '2') file += std::string(maker.pick(0, 2) == 0 ? "\r\n\r\n" : "\r\n");
    line = indent(true);
    for (const std::string& token : reference) {
      bool fresh = line.find_first_not_of(' ') == std::string::npos;
      if (!fresh && line.size() + 1 + token.size() > 80) {
        file += line + "\r\n";
        line = indent(false);
        fresh = true;
      }
      line += (fresh ? "" : " ") + token;
    }
    file += line + "\r\n";
  }
  return file;
}

TEST(RecordWriterInvariants, WholeConverterInEveryLayout) {
  ReferenceMaker maker(77);
  for (char layout : {'1', '2', '3'}) {
    for (int limit : kLimits) {
      std::vector<std::vector<std::string>> references;
      for (int i = 0; i < 150; ++i) {
        references.push_back(maker.tokens(60));
        // Every reference starts with a word, so its first line starts it.
        references.back().insert(references.back().begin(), "Ref" + std::to_string(i));
      }
      MemoryFileSystem files;
      files.set_file("in", lay_out(references, layout, maker));
      MemoryScreen screen;
      ScriptedKeyboard keys(std::string("in\rout\r") + layout + "ab");
      Console console(screen, keys);
      ASSERT_EQ(run_converter_dialogue(console, files, limit), 0) << screen.text();
      EXPECT_EQ(keys.remaining(), 0u);

      std::string expected;
      for (const auto& reference : references) {
        const std::string text = ReferenceMaker::text_of(reference);
        expected += record_of(text, limit);
        EXPECT_EQ(record_mismatch(text, limit, record_of(text, limit)), "")
            << "text [" << text << "]";
      }
      const std::string& database = files.contents("OUT");
      ASSERT_EQ(database, expected) << "layout " << layout << ", limit " << limit;
      std::size_t at = 0;
      for (const auto& reference : references) {
        std::size_t end = database.find("\r\n", at) + 2;
        check_record(ReferenceMaker::text_of(reference), database.substr(at, end - at));
        at = end;
      }
      EXPECT_EQ(at, database.size());
    }
  }
}

}  // namespace
}  // namespace quillon
