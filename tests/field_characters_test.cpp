// Field lengths in characters: UTF-8 counted as a database counts it, and
// the fields found exactly where the byte measure finds them.
#include "evaluator/field_characters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "evaluator/record_scanner.h"
#include "evaluator/utf8_characters.h"

namespace quillon {
namespace {

TEST(Utf8Characters, EachCharacterCountsOnceAndEachOtherByteOnce) {
  struct Case {
    std::string text;
    std::size_t characters;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"Velliner, A.", 12},
      {"Velliner, A. and Orsk, K.", 25},     // runs of eight and the rest
      {"M\xC3\xBCller", 6},                  // ü, two bytes
      {"\xE2\x80\x9CNotes\xE2\x80\x9D", 7},  // “Notes”, three-byte quotes
      {"1\xE2\x80\x93"
       "10",
       4},                      // an en dash
      {"\xF0\x9F\x93\x9A", 1},  // a four-byte character
      {"abcdefg\xC3\xBC"
       "hijklmnop",
       17},              // one across an eight-byte run
      {"\xC5\x81.", 2},  // Ł.
      {"\x80", 1},       // a continuation byte alone
      {"\xBF\xBF", 2},
      {"\xC0\xAF", 2},          // an overlong '/': two bytes
      {"\xE0\x80\x80", 3},      // overlong
      {"\xED\xA0\x80", 3},      // a surrogate
      {"\xF4\x90\x80\x80", 4},  // past U+10FFFF
      {"\xFF", 1},
      {"\xE2\x80", 2},  // cut short: each byte one
      {"\xE2\x80"
       "a",
       3},
      {"\xF0\x9F\x93"
       "\xF0\x9F\x93\x9A",
       4},
      {"a\xC3"
       "b",
       3},
      {"caf\xE9", 4},  // Latin-1
      {std::string("\0\x01", 2), 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_characters(c.text), c.characters) << ::testing::PrintToString(c.text);
  }
}

FieldLengths bytes_of(std::string_view record) {
  FieldLengths lengths{};
  measure_fields(record, lengths);
  return lengths;
}

FieldLengths characters_of(std::string_view record) {
  FieldLengths lengths{};
  measure_field_characters(record, lengths);
  return lengths;
}

// On ASCII, a character is a byte: the two measures agree on every record,
// the odd ones too (quotes inside fields, separators that overlap or stand
// at either end, too few or too many fields, records cut at 1275).
TEST(FieldCharacters, AsciiRecordsMeasureAsInBytes) {
  const std::vector<std::string> records = {
      "\"Velliner, A.\",\"1990\",\"Notes on river gravels\",\" \",\"Journal 4: 1-10.\"",
      "\"The \"\"Big One\"\"\",\"1990\",\"a\"\"\"\"b\",\" \",\"x\"\"\"",
      "\"a\",\",\"b\",\"c\"",
      "\",\"\",\"\",\"",
      "\"\",\"\",\"\",\"\",\"\",\"\",\"\"",
      "\"a\",\"b\"",
      "abc",
      "ab\",\"c",
      "\"\"\"\"\"",
      "x,\"y\",\"z",
      "\"" + std::string(1300, 'x') + "\"",
      "\"a\",\"" + std::string(1272, 'y') + "\",\"z\"",
  };
  for (const std::string& record : records) {
    EXPECT_EQ(characters_of(record), bytes_of(record)) << record;
  }
  // And on records made at random of the characters that matter.
  std::mt19937 random(20);
  const std::string alphabet = "\"\",,a ";
  for (int trial = 0; trial < 20000; ++trial) {
    std::string record;
    const std::size_t length = random() % 40;
    for (std::size_t i = 0; i < length; ++i) record += alphabet[random() % alphabet.size()];
    ASSERT_EQ(characters_of(record), bytes_of(record)) << record;
  }
}

TEST(FieldCharacters, Utf8FieldsCountTheirCharacters) {
  // "Müller, Ł." (10 characters, 12 bytes), “Notes” quoted (7, 11), an en
  // dash in the citation (10 characters, 12 bytes).
  const std::string record =
      "\"M\xC3\xBCller, \xC5\x81.\",\"1990\",\"\xE2\x80\x9CNotes\xE2\x80\x9D\",\" \","
      "\"J 4: 1\xE2\x80\x93"
      "10.\"";
  EXPECT_EQ(bytes_of(record), (FieldLengths{12, 4, 11, 1, 12}));
  EXPECT_EQ(characters_of(record), (FieldLengths{10, 4, 7, 1, 10}));
  // A doubled quote counts once among characters too; the last field is
  // CITATION's, whatever the fields before it.
  EXPECT_EQ(characters_of("\"\xC3\xBC\"\"x\"\"\",\"y\""), (FieldLengths{4, 0, 0, 0, 1}));
}

TEST(FieldCharacters, ACharacterAcrossThe1275thByteIsWhole) {
  const std::string u_umlaut = "\xC3\xBC";
  // Whole, each ü is one character of two bytes.
  std::string record = "\"a\",\"" + std::string(1000, 'y') + u_umlaut + u_umlaut + "\"";
  EXPECT_EQ(bytes_of(record)[kCitation], 1004);
  EXPECT_EQ(characters_of(record)[kCitation], 1002);
  // The whole record is looked at: the second ü, across the 1275th byte,
  // is one character of two bytes too.
  record = "\"a\",\"" + std::string(1266, 'y') + u_umlaut + u_umlaut + "\"";
  ASSERT_EQ(record.substr(1273, 2), u_umlaut);
  EXPECT_EQ(bytes_of(record)[kCitation], 1270);
  EXPECT_EQ(characters_of(record)[kCitation], 1268);
}

TEST(FieldCharacters, SlotsWithoutAFieldKeepWhatTheyHeld) {
  FieldLengths lengths{7, 7, 7, 7, 7};
  measure_field_characters("ab", lengths);
  EXPECT_EQ(lengths, (FieldLengths{7, 7, 7, 7, 7}));
  measure_field_characters("\"a\",\"b\"", lengths);
  EXPECT_EQ(lengths, (FieldLengths{1, 7, 7, 7, 1}));
}

TEST(FieldCharacters, BothMeasuresAtOnceAsEachApart) {
  const std::vector<std::string> records = {
      "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"J 4.\"",
      "\"M\xC3\xBCller, \xC5\x81.\",\"1990\",\"\xE2\x80\x9CNotes\xE2\x80\x9D\",\" \",\"J\"",
      // Not ASCII only past the 1275th byte.
      "\"a\",\"" + std::string(1300, 'y') + "\xC3\xBC\"",
      "\"a\",\"" + std::string(1260, 'y') + "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\"",
      "\"\x80\"",
  };
  std::vector<std::string> all = records;
  // One letter of two bytes at every place of the eight-byte words and of
  // the three bytes behind them (27 in all).
  const std::string plain = "\"" + std::string(21, 'a') + "\",\"b\"";
  for (std::size_t at = 1; at + 2 < plain.size(); ++at) {
    all.push_back(plain.substr(0, at) + "\xC3\xBC" + plain.substr(at + 2));
  }
  for (const std::string& record : all) {
    FieldLengths bytes{}, characters{};
    measure_bytes_and_characters(record, bytes, characters);
    EXPECT_EQ(bytes, bytes_of(record)) << record;
    EXPECT_EQ(characters, characters_of(record)) << record;
  }
}

}  // namespace
}  // namespace quillon
