#include "evaluator/record_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "console/memory_file_system.h"
#include "console/text_reader.h"
#include "converter/record_writer.h"

namespace quillon {
namespace {

// Reads the first record of a database file holding `contents` and measures it.
FieldLengths measure_first(const std::string& contents) {
  MemoryFileSystem files;
  files.set_file("db", contents);
  TextReader database;
  database.open(files, "db");
  RecordBuffer spill;
  FieldLengths lengths{};
  measure_fields(database.read_filled_line(spill), lengths);
  return lengths;
}

TEST(RecordScanner, MeasuresByTheSeparatorRule) {
  struct Case {
    const char* name;
    std::string contents;
    FieldLengths lengths;
  } cases[] = {
      // Records as the converter writes them: the one-blank TITLE2 measures 1.
      {"five fields",
       "\"Velliner, A.\",\"1990\",\"Notes on river gravels\",\" \",\"Journal of Small Streams 4: "
       "1-10.\"\r\n",
       {12, 4, 22, 1, 33}},
      {"no colon, two placeholders",
       "\"Velliner, L.\",\"1991\",\"A handbook of knots. Rope Press, Kettle Cove.\",\" \",\" "
       "\"\r\n",
       {12, 4, 45, 1, 1}},
      // The four-field record: slots by position, not by meaning.
      {"four fields, YEAR first",
       "\"1990\",\"Stones\",\" \",\"Quarry Notes 3.\"\r\n",
       {4, 6, 1, 0, 15}},
      {"three fields", "\"ab\",\"cde\",\"f\"\r\n", {2, 3, 0, 0, 1}},
      // Every character after the closing quote adds one to the last field.
      {"one blank after the last quote",
       "\"ab\",\"cd\",\"ef\",\"gh\",\"ij\" \r\n",
       {2, 2, 2, 2, 3}},
      {"two blanks after the last quote",
       "\"ab\",\"cd\",\"ef\",\"gh\",\"ij\"  \r\n",
       {2, 2, 2, 2, 4}},
      {"1 character", "\"\r\n", {0, 0, 0, 0, 0}},
      {"2 characters", "\"\"\r\n", {0, 0, 0, 0, 0}},
      {"3 characters", "\",\"\r\n", {0, 0, 0, 0, 0}},
      {"4 characters", "\"ab\"\r\n", {0, 0, 0, 0, 2}},
      {"4 characters, no quotes", "abcd\r\n", {0, 0, 0, 0, 2}},
      {"no separator, a comma inside", "\"some text, here\"\r\n", {0, 0, 0, 0, 15}},
      {"quote and comma without the second quote", "\"a\", \"b\"\r\n", {0, 0, 0, 0, 6}},
      {"empty first field", "\"\",\"1990\",\"x\",\" \",\" \"\r\n", {0, 4, 1, 1, 1}},
      {"six fields: the fifth is not measured",
       "\"a\",\"bb\",\"ccc\",\"dddd\",\"eeeee\",\"ffffff\"\r\n",
       {1, 2, 3, 4, 6}},
      {"seven fields",
       "\"a\",\"bb\",\"ccc\",\"dddd\",\"eeeee\",\"ffffff\",\"ggggggg\"\r\n",
       {1, 2, 3, 4, 7}},
      // Quote, comma, quote, comma, quote: the middle quote serves twice.
      {"overlapping separators", "\"ab\",\",\" x\"\r\n", {2, -1, 0, 0, 2}},
      // A separator needs its opening quote before the last character.
      {"separator ending the line", "\"ab\",\"\r\n", {0, 0, 0, 0, 4}},
      {"Ctrl-Z inside the line", "\"ab\",\"cd\"\x1a\",\"ef\"\r\n", {2, 0, 0, 0, 2}},
      // An LF alone ends a record as CR LF does: never a character of it.
      {"LF alone ends the record",
       "\"a\",\"b\",\"c\",\"d\",\"e\"\n\"f\",\"g\",\"h\",\"i\",\"j\"\n",
       {1, 1, 1, 1, 1}},
      {"CR alone ends the record", "\"ab\",\"c\"\r\"xyz\"\r", {2, 0, 0, 0, 1}},
      {"last line without a line end", "\"ab\",\"c\"", {2, 0, 0, 0, 1}},
      {"empty lines before the record", "\r\n\r\n\"ab\",\"c\"\r\n", {2, 0, 0, 0, 1}},
      {"LF after a CR LF ends an empty line", "\r\n\n\"ab\"\r\n", {0, 0, 0, 0, 2}},
      {"empty lines of every kind before the record", "\n\r\r\n\n\"ab\"\n", {0, 0, 0, 0, 2}},
      {"empty file", "", {0, 0, 0, 0, 0}},
      {"only empty lines", "\r\n\r\n\r\n", {0, 0, 0, 0, 0}},
      // A doubled quote is one character of the text.
      {"doubled quotes in the title",
       R"("Velliner, A.","1990","The ""Big One"" of the basin"," ","Notes 4.")"
       "\r\n",
       {12, 4, 26, 1, 8}},
      {"doubled quotes at the edges of every field",
       R"("O""Brien, A.","1990""a""","""Notes"""," ","""J"" 4""")"
       "\r\n",
       {11, 7, 7, 1, 6}},
      {"a doubled quote alone",
       R"("""","""""","x","""",""")"
       "\r\n",
       {1, 2, 1, 1, 1}},
      // Taken left to right without overlap: three quotes are a pair and one.
      {"three quotes",
       R"("a"""b","c")"
       "\r\n",
       {4, 0, 0, 0, 1}},
      {"pair right after the opening quote",
       R"("""ab")"
       "\r\n",
       {0, 0, 0, 0, 3}},
      {"lone quote right after the opening quote",
       R"(""ab")"
       "\r\n",
       {0, 0, 0, 0, 3}},
      {"pair that reaches the closing quote",
       R"("ab""")"
       "\r\n",
       {0, 0, 0, 0, 3}},
      // A quote that ends a field pairs with nothing behind the field.
      {"lone quote before a separator",
       R"("a"b"","c")"
       "\r\n",
       {4, 0, 0, 0, 1}},
      {"lone quote before the closing quote",
       R"("a"b"")"
       "\r\n",
       {0, 0, 0, 0, 4}},
      // The separators are found as before, doubled quotes around them or not.
      {"text holding a separator",
       R"("a"",""b","c")"
       "\r\n",
       {2, 2, 0, 0, 1}},
      // The opening quote and a comma and quote behind it are no separator:
      // a separator's last quote stands at position 4 or later.
      {"record beginning with a separator",
       R"(","ab","c")"
       "\r\n",
       {4, 0, 0, 0, 1}},
      {"title ending at a colon right after the year",
       R"("Velliner, A.","1990",""," ","Notes 4.")"
       "\r\n",
       {12, 4, 0, 1, 8}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(measure_first(c.contents), c.lengths) << c.name;
  }
}

// What the converter writes, in both editions, measures the characters of
// the reference that each field holds, a quote once.
TEST(RecordScanner, WriterRecordsMeasureTheirTextCharacters) {
  struct Case {
    std::string text;
    FieldLengths lengths;
  } cases[] = {
      {"Velliner, A. 1990, The \"Big One\" of the basin: Notes 4. ", {12, 4, 26, 1, 8}},
      {"Velliner, A. 1990: Notes 4. ", {12, 4, 0, 1, 8}},
      {"Velliner, A. 1990 Notes: J \"4\". ", {12, 10, 0, 1, 6}},
      {"Velliner, A. 1990: Notes, J 4. ", {12, 4, 0, 1, 11}},
      {"O\"Brien, A. 1990, \"" + std::string(300, 'q') + "\" ", {11, 4, 302, 1, 1}},
  };
  for (int limit : {255, 254}) {
    for (const Case& c : cases) {
      MemoryFileSystem files;
      TextWriter database;
      database.create(files, "db");
      write_record(c.text, limit, database);
      database.close();
      EXPECT_EQ(measure_first(files.contents("db")), c.lengths) << limit << " " << c.text;
    }
  }
}

TEST(RecordScanner, LinesOver1275CharactersAreCut) {
  // Quote, 1271 letters, then a separator whose opening quote is the 1275th
  // character: after the cut it is the last character, so it closes the one
  // field instead of starting a separator.
  std::string cut = "\"" + std::string(1271, 'x') + "\",\"abc\"";
  EXPECT_EQ(measure_first(cut + "\r\n"), (FieldLengths{0, 0, 0, 0, 1273}));
  // Two letters less and the separator lies inside the first 1275
  // characters; of the last field only "a" and "b" are left, the "b" taken
  // as its closing quote.
  std::string kept = "\"" + std::string(1269, 'x') + "\",\"abc\"";
  EXPECT_EQ(measure_first(kept + "\r\n"), (FieldLengths{1269, 0, 0, 0, 1}));
  // Exactly 1275 characters are read whole.
  std::string exact = "\"" + std::string(1273, 'y') + "\"";
  EXPECT_EQ(measure_first(exact + "\r\n"), (FieldLengths{0, 0, 0, 0, 1273}));
}

// The measuring sees the record's characters only: nothing behind them.
TEST(RecordScanner, MeasuresOnlyTheRecordsCharacters) {
  const std::string first =
      "\"Orsk, K. M.\",\"1987\",\"The water table\",\" \",\"a survey. Field Notes "
      "12:3-9.\"";
  const std::string records = first + ",\"x\",\"y\"";
  FieldLengths lengths{};
  measure_fields(std::string_view(records).substr(0, first.size()), lengths);
  EXPECT_EQ(lengths, (FieldLengths{11, 4, 15, 1, 29}));
  // A record too short to measure leaves the caller's slots alone.
  lengths = {7, 7, 7, 7, 7};
  measure_fields("\"a\"", lengths);
  EXPECT_EQ(lengths, (FieldLengths{7, 7, 7, 7, 7}));
  lengths = {};
  measure_fields(
      "\"Velliner, R.\",\"1885b\",\"Letters from the coast\",\" \",\"Harbour Society, "
      "Kettle Cove.\"",
      lengths);
  EXPECT_EQ(lengths, (FieldLengths{12, 5, 22, 1, 29}));
}

}  // namespace
}  // namespace quillon
