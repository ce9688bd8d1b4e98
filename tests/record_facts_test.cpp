// What the record writer tells of a reference besides its record: that it
// was cut at 1020 characters (never inside a UTF-8 character), that a field
// came out longer than the field limit, that no YEAR was found.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "converter/record_writer.h"
#include "splitter/reference_buffer.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/model_splitter.h"
#include "tests/support/record_checks.h"
#include "text/text_writer.h"
#include "text/utf8_text.h"

namespace quillon {
namespace {

constexpr std::array<int, 2> kLimits{255, 254};

struct Written {
  std::string record;
  RecordFacts facts;
};

Written write(std::string_view text, int limit) {
  MemoryFileSystem files;
  TextWriter database;
  database.create(files, "DB");
  Written written;
  written.facts = write_record_of(text, limit, fastest_instruction_set(), database);
  database.close();
  written.record = files.contents("DB");
  return written;
}

// The fields of a record, each "" taken as one quote of the text.
std::vector<std::string> fields_of(std::string_view record) {
  EXPECT_TRUE(record.size() >= 4 && record.ends_with("\"\r\n")) << record;
  std::string_view body = record.substr(1, record.size() - 4);
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body.substr(i, 3) == "\",\"") {
      fields.emplace_back();
      i += 2;
    } else {
      fields.back() += body[i];
      if (body[i] == '"' && i + 1 < body.size() && body[i + 1] == '"') ++i;
    }
  }
  return fields;
}

bool valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_character_length(text.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// `count` words of nine letters, one blank between them.
std::string nine_letter_words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += (i > 0 ? " " : "") + std::string(9, static_cast<char>('a' + i % 26));
  return text;
}

const std::string kFront = "Velliner, A. 1990, Notes: ";  // CITATION from position 27

TEST(RecordCut, NeverInsideAWholeCharacter) {
  struct Character {
    const char* name;
    std::string bytes;
    bool whole;  // a well-formed UTF-8 character
  } characters[] = {
      {"two bytes", "\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9D\x84\x9E", true},
      // Not UTF-8: the cut falls where the count does.
      {"Latin-1 letters", "\xE9\xE8\xE0", false},
      {"a character cut short", "\xE2\x82", false},
      {"a surrogate's form", "\xED\xA0\x80", false},
  };
  for (const Character& c : characters) {
    // The character's first byte at positions 1016 to 1021: wholly in front
    // of the cut, across it, or behind it.
    for (std::size_t first = 1016; first <= 1021; ++first) {
      const std::string text =
          kFront + std::string(first - 1 - kFront.size(), 'c') + c.bytes + "tail end";
      const std::size_t last = first + c.bytes.size() - 1;
      const std::size_t kept = !c.whole || last <= 1020 || first > 1020 ? 1020 : first - 1;
      for (int limit : kLimits) {
        const Written written = write(text, limit);
        const std::string citation = text.substr(kFront.size(), kept - kFront.size());
        EXPECT_EQ(written.record,
                  "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"" + citation + "\"\r\n")
            << c.name << " from " << first;
        EXPECT_EQ(valid_utf8(written.record), c.whole || first > 1020)
            << c.name << " from " << first;
        EXPECT_TRUE(written.facts.cut);
        EXPECT_EQ(written.record, model_record(text, limit)) << c.name << " from " << first;
      }
    }
  }
}

TEST(RecordCut, TheReadLengthHoldsEveryCharacterThatCrossesTheCut) {
  // A four-byte character whose first byte is the 1020th: the reader's
  // three bytes behind the buffer show it whole, so it is left out.
  static_assert(kReferenceReadLength == kReferenceLength + 3);
  const std::string text = kFront + std::string(1019 - kFront.size(), 'c') + "\xF0\x9D\x84\x9E";
  ASSERT_EQ(text.size(), kReferenceReadLength);
  EXPECT_EQ(write(text, 255).record.find('\xF0'), std::string::npos);
  // Cut short behind the buffer, it is no whole character, and its first
  // byte stays.
  EXPECT_NE(write(text.substr(0, 1022), 255).record.find('\xF0'), std::string::npos);
}

TEST(RecordFacts, WhatEachReferenceTells) {
  struct Case {
    const char* name;
    std::string text;
    // Per edition, 255 then 254.
    std::array<bool, 2> over_limit;
    bool no_year;
  } cases[] = {
      {"a regular reference",
       "Velliner, A. 1990, Notes on gravels: Journal 4: 1-10. ",
       {false, false},
       false},
      // A title with no blank in the break window stays whole.
      {"a title of 301 characters without blanks",
       "Velliner, A. 1990, " + std::string(301, 't') + ": Journal 4. ",
       {true, true},
       false},
      {"a title of exactly 255 characters without blanks",
       "Velliner, A. 1990, " + std::string(255, 't') + ": Journal 4. ",
       {false, true},
       false},
      {"a title of 254 characters without blanks",
       "Velliner, A. 1990, " + std::string(254, 't') + ": Journal 4. ",
       {false, false},
       false},
      // Written twice, a double quote is still one character of the field.
      {"a title of 255 characters with quotes",
       "Velliner, A. 1990, \"" + std::string(253, 't') + "\": Journal 4. ",
       {false, true},
       false},
      {"a long title broken at a blank",
       "Velliner, A. 1990, " + nine_letter_words(30) + ": J 4. ",
       {false, false},
       false},
      // The blank that opens the field behind a break is a character of it.
      {"a title broken in front of 255 letters",
       "Velliner, A. 1990, " + std::string(240, 'a') + " " + std::string(255, 'b') + ": J 4. ",
       {true, true},
       false},
      {"a title broken in front of 254 letters",
       "Velliner, A. 1990, " + std::string(240, 'a') + " " + std::string(254, 'b') + ": J 4. ",
       {false, true},
       false},
      {"a remainder broken in front of 255 letters",
       "Velliner, A. 1990, " + std::string(240, 'a') + " " + std::string(255, 'b') + " ",
       {true, true},
       false},
      {"a long remainder broken at blanks",
       "Velliner, A. 1990, " + nine_letter_words(60) + " ",
       {false, false},
       false},
      // Blanks only before the break window: nothing to break at.
      {"a long title with blanks early on",
       "Velliner, A. 1990, " + std::string(200, 't') + " " + std::string(200, 'u') + ": J 4. ",
       {true, true},
       false},
      {"a remainder of 300 characters without blanks",
       "Velliner, A. 1990, " + std::string(300, 'r') + " ",
       {true, true},
       false},
      {"a long citation",
       "Velliner, A. 1990, Notes: " + std::string(300, 'c') + " ",
       {true, true},
       false},
      {"a long author", std::string(300, 'a') + " 1990, Notes: J 4. ", {true, true}, false},
      {"a long year",
       "Velliner, A. 1990. " + std::string(300, 'y') + ", Notes ",
       {true, true},
       false},
      {"no year", "Anonymous. Notes on gravels: Field Notes 2. ", {false, false}, true},
      // A text of one word, no year and no colon: all of it is TITLE1.
      {"one word of 256 characters", std::string(256, 'x'), {true, true}, true},
      {"one word of 255 characters", std::string(255, 'x'), {false, true}, true},
      {"an empty reference", "", {false, false}, true},
      {"a colon before the year", "Velliner: Notes of 1990, 4. ", {false, false}, true},
      {"a year marker too near the end", "Velliner, A. 19 ", {false, false}, true},
      {"a year of the 2000s", "Velliner, A. 2004, Notes: J 4. ", {false, false}, false},
  };
  for (const Case& c : cases) {
    for (std::size_t edition = 0; edition < kLimits.size(); ++edition) {
      const Written written = write(c.text, kLimits[edition]);
      EXPECT_FALSE(written.facts.cut) << c.name;
      EXPECT_EQ(written.facts.over_limit, c.over_limit[edition])
          << c.name << ", " << kLimits[edition];
      EXPECT_EQ(written.facts.no_year, c.no_year) << c.name;
    }
  }
  // Cut: more than 1020 characters, however the cut falls.
  for (std::size_t length : {1019u, 1020u, 1021u, 1023u}) {
    const std::string text = kFront + std::string(length - kFront.size(), 'c');
    EXPECT_EQ(write(text, 255).facts.cut, length > 1020) << length;
  }
}

TEST(RecordFacts, AgreeWithTheRecordsWritten) {
  // Random references of words, quotes, colons, commas and years: a field
  // over the limit is one the record holds, counted as the evaluator
  // counts it; no year is where the plain rules take none.
  std::mt19937 random(18);
  const std::vector<std::string> pieces = {"1990", "2004,", "18", ":",      ",",
                                           "\"",   " ",     " ",  "gravel", "\xC3\xA9t\xC3\xA9"};
  int over = 0;
  int without_year = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int words = static_cast<int>(random() % 160);
    for (int i = 0; i < words; ++i) {
      if (random() % 9 == 0) {
        text += std::string(random() % 300, 'w');
      } else {
        text += pieces[random() % pieces.size()];
      }
    }
    text += ' ';
    for (int limit : kLimits) {
      const Written written = write(text, limit);
      const ModelSplit model = model_split(text, limit);
      ASSERT_EQ(record_mismatch(text, limit, written.record), "") << text;
      bool longer = false;
      for (const std::string& field : fields_of(written.record)) {
        longer = longer || static_cast<int>(field.size()) > limit;
      }
      EXPECT_EQ(written.facts.over_limit, longer) << text;
      // The plain rules say where a year-comma record takes its year; a
      // labelled one has no year when YEAR is empty.
      const bool no_year =
          model.record.empty() ? record_fields(written.record)[1].empty() : !model.year_taken;
      EXPECT_EQ(written.facts.no_year, no_year) << text;
      EXPECT_EQ(written.facts.cut, text.size() > 1020);
      over += longer;
      without_year += no_year;
    }
  }
  // Both kinds came up often enough to have been tested.
  EXPECT_GT(over, 300);
  EXPECT_GT(without_year, 300);
}

}  // namespace
}  // namespace quillon
