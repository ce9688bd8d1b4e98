#include "evaluator/record_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "converter/record_writer.h"
#include "evaluator/max_report.h"
#include "tests/support/evaluator_runs.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/record_checks.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

namespace quillon {
namespace {

// Reads the first record of a database file holding `contents` and measures it.
FieldLengths measure_first(const std::string& contents) {
  MemoryFileSystem files;
  files.set_file("db", contents);
  TextReader database;
  database.open(files, "db", fastest_instruction_set());
  std::vector<char> spill(contents.size() + 1);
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
      // Quote, comma, quote, comma, quote: read from the left, the middle
      // quote ends the first separator and begins no second one.
      {"overlapping separators", "\"ab\",\",\" x\"\r\n", {2, 0, 0, 0, 4}},
      {"a comma alone between separators", "\"ab\",\",\",\"x\"\r\n", {2, 1, 0, 0, 1}},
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
      // A lone quote that ends a field's text right before a separator
      // pairs with the separator's first quote: the separator is none, and
      // the field goes on.
      {"lone quote before a separator",
       R"("a"b"","c")"
       "\r\n",
       {0, 0, 0, 0, 7}},
      {"the same quote written twice",
       R"("a"b""","c")"
       "\r\n",
       {4, 0, 0, 0, 1}},
      {"lone quote before the closing quote",
       R"("a"b"")"
       "\r\n",
       {0, 0, 0, 0, 4}},
      // A separator's characters in the text, written with their quotes
      // doubled, are three characters of it.
      {"text holding a separator",
       R"("a"",""b","c")"
       "\r\n",
       {5, 0, 0, 0, 1}},
      {"text made of a separator",
       R"("a",""",""","c")"
       "\r\n",
       {1, 3, 0, 0, 1}},
      // Read from the left, each quote belongs to one piece: a pair that
      // ends just in front of a comma and a quote takes the quote a
      // separator would need.
      {"pairs on both sides of separators",
       R"("a","""b",""",""c")"
       "\r\n",
       {1, 2, 0, 0, 4}},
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
      {"Velliner, A. 1990, : Notes 4. ", {12, 4, 0, 1, 8}},
      {"Velliner, A. 1990b, : J \"4\". ", {12, 5, 0, 1, 6}},
      {"Velliner, A. 1990, : Notes, J 4. ", {12, 4, 0, 1, 11}},
      {"O\"Brien, A. 1990, \"" + std::string(300, 'q') + "\" ", {11, 4, 302, 1, 1}},
      // A text holding a quote, a comma and a quote; quotes at a field's
      // end and start; a field that is a comma alone.
      {"Velliner, A. 1990, The \",\" sign: Notes \"4\". ", {12, 4, 12, 1, 10}},
      {"Velliner, A. 1990, Notes \"a\": \"J\" \",\". ", {12, 4, 9, 1, 8}},
      {"Velliner, A. 1990,,: J 4. ", {12, 4, 1, 1, 4}},
      {"\",\" 1990, \"\",\"\": \",\". ", {3, 4, 5, 1, 4}},
  };
  for (int limit : {255, 254}) {
    for (const Case& c : cases) {
      MemoryFileSystem files;
      TextWriter database;
      database.create(files, "db");
      write_record_of(c.text, limit, InstructionSet::kPortable, database);
      database.close();
      EXPECT_EQ(measure_first(files.contents("db")), c.lengths) << limit << " " << c.text;
    }
  }
}

TEST(RecordScanner, LinesOver1275CharactersAreMeasuredWhole) {
  // A separator whose opening quote is the 1275th character, and one just
  // inside: each closes the first field, and the last field is whole.
  std::string across = "\"" + std::string(1271, 'x') + "\",\"abc\"";
  EXPECT_EQ(measure_first(across + "\r\n"), (FieldLengths{1271, 0, 0, 0, 3}));
  std::string inside = "\"" + std::string(1269, 'x') + "\",\"abc\"";
  EXPECT_EQ(measure_first(inside + "\r\n"), (FieldLengths{1269, 0, 0, 0, 3}));
  std::string exact = "\"" + std::string(1273, 'y') + "\"";
  EXPECT_EQ(measure_first(exact + "\r\n"), (FieldLengths{0, 0, 0, 0, 1273}));
  // Five fields far past the 1275th character, doubled quotes among them.
  std::string quoted;
  for (int i = 0; i < 700; ++i) quoted += "a\"\"";
  std::string five = "\"" + std::string(2000, 'a') + "\",\"1990\",\"" + quoted + "\",\" \",\"" +
                     std::string(3000, 'c') + "\"";
  EXPECT_EQ(measure_first(five + "\r\n"), (FieldLengths{2000, 4, 1400, 1, 3000}));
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

// ---- Many records of the block at once, against one record at a time

// The searches this processor can run: the portable one everywhere.
std::vector<InstructionSet> available_searches() {
  std::vector<InstructionSet> searches;
  for (InstructionSet set : kInstructionSets) {
    if (instruction_set_available(set)) searches.push_back(set);
  }
  return searches;
}

// The lines of text[0, taken), each measured on its own as the record
// reader hands it over: empty lines passed over, each line whole.
RecordTally measured_one_by_one(std::string_view text) {
  RecordTally tally;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) {
      FieldLengths lengths{};
      measure_fields(text.substr(start, end - start), lengths);
      tally.take(lengths);
    }
    start = end + 1;
  }
  return tally;
}

// A record whose lengths follow from its separators' places alone: 4 to
// 1275 characters, a quote first and last, and no other quote but those of
// separators that neither overlap nor touch the first or last character.
bool is_plain(std::string_view line) {
  if (line.size() < 4 || line.size() > kRecordLength) return false;
  if (line.front() != '"' || line.back() != '"') return false;
  auto separator_at = [&](std::size_t i) {
    return i + 2 < line.size() && line[i] == '"' && line[i + 1] == ',' && line[i + 2] == '"';
  };
  if (separator_at(0)) return false;
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    if (line[i] != '"') continue;
    if (i + 2 >= line.size() - 1 || !separator_at(i) || separator_at(i + 2)) return false;
    i += 2;
  }
  return true;
}

// Checks one text with every search: the same tally as one record at a
// time for the lines taken, a stop only right behind a line end, and no
// line left that the whole chunks held (64 characters each, with the two
// behind them), unless it is too long to be a record whole or not plain
// (then measure_fields measures it).
void expect_like_one_by_one(const std::string& text, const std::string& what) {
  const std::size_t scanned = text.size() < 66 ? 0 : (text.size() - 2) / 64 * 64;
  for (InstructionSet search : available_searches()) {
    RecordTally tally;
    tally.count = 7;  // counted on from what the caller had
    tally.maxima = {3, 3, 3, 3, 3};
    tally.holders = {1, 2, 3, 4, 5};
    RecordTally expected = tally;
    const std::size_t taken = measure_records(text, search, tally);
    ASSERT_LE(taken, text.size()) << what;
    if (taken > 0) {
      const char before = text[taken - 1];
      EXPECT_TRUE(before == '\r' || before == '\n') << what;
    }
    const RecordTally alone = measured_one_by_one(std::string_view(text).substr(0, taken));
    expected.count += alone.count;
    for (std::size_t field = 0; field < kFieldCount; ++field) {
      if (alone.maxima[field] > expected.maxima[field]) {
        expected.maxima[field] = alone.maxima[field];
        expected.holders[field] = alone.holders[field] + 7;
      }
    }
    EXPECT_EQ(tally.count, expected.count) << what << " search " << static_cast<int>(search);
    EXPECT_EQ(tally.maxima, expected.maxima) << what << " search " << static_cast<int>(search);
    EXPECT_EQ(tally.holders, expected.holders) << what << " search " << static_cast<int>(search);
    const std::size_t next_end = text.find_first_of("\r\n", taken);
    const std::size_t line_end = next_end == std::string::npos ? text.size() : next_end;
    EXPECT_TRUE(line_end >= scanned || line_end - taken > kRecordLength ||
                !is_plain(std::string_view(text).substr(taken, line_end - taken)))
        << what << ": stopped at " << taken << " in front of a line ending at " << line_end << ": ["
        << text.substr(taken, line_end - taken) << "]";
  }
}

TEST(RecordsOfABlock, EachCaseAmongOrdinaryRecords) {
  // Every kind of record of the table above, with an ordinary record in
  // front and behind it, at every offset of a chunk.
  const std::string ordinary = "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"Journal 4: 1-10.\"\r\n";
  const std::vector<std::string> odd = {"\"ab\",\",\" x\"",
                                        "\"ab\",\"",
                                        "\",\"ab\",\"c\"",
                                        "\"a\"\"\",\"\"b\",\"c\"",
                                        R"("O""Brien, A.","1990""a""","""Notes"""," ","""J"" 4""")",
                                        "\"\"\"\"",
                                        "\"",
                                        "\"\"",
                                        "\",\"",
                                        "abcd",
                                        "\"a\", \"b\"",
                                        "\"a\",\"bb\",\"ccc\",\"dddd\",\"eeeee\",\"ffffff\"",
                                        "\"a\"b\"\",\"c\"",
                                        "\"ab\"  ",
                                        "x\"ab\",\"cd\"y",
                                        "\"\",\"\",\"\",\"\",\"\",\"\""};
  for (const std::string& record : odd) {
    for (const char* line_end : {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"}) {
      for (std::size_t shift = 0; shift < 64; ++shift) {
        std::string text = std::string(shift, 'p') + "\r\n" + ordinary + record + line_end +
                           ordinary + ordinary + ordinary;
        expect_like_one_by_one(text, record + " shifted " + std::to_string(shift));
      }
    }
  }
}

TEST(RecordsOfABlock, LinesAroundTheLengthOfARecord) {
  for (std::size_t length : {1272u, 1273u, 1274u, 1275u, 1276u, 1277u, 1278u, 1350u, 3000u}) {
    for (std::size_t shift = 0; shift < 64; shift += 7) {
      // A separator at every place the cut could move.
      std::string line = "\"" + std::string(length - 8, 'x') + "\",\"abc\"";
      std::string text = std::string(shift, 'p') + "\n" + line + "\r\n" + "\"a\",\"b\"\r\n" +
                         std::string(200, 'q') + "\r\n";
      expect_like_one_by_one(text, "line of " + std::to_string(length));
    }
  }
}

// Lines as full of separators as a line can be (one every two characters,
// overlapping), around a record's length and far beyond it, among ordinary
// records: the most events the pass must keep while a line goes on.
TEST(RecordsOfABlock, LinesOfNothingButSeparators) {
  const std::string ordinary = "\"Velliner, A.\",\"1990\",\"Notes\",\" \",\"Journal 4: 1-10.\"\r\n";
  for (std::size_t length : {1275u, 1277u, 1279u, 2047u, 2049u, 3300u, 5000u, 9000u}) {
    for (std::size_t shift : {0u, 1u, 63u, 64u, 1000u, 2047u}) {
      std::string line = "\"";
      while (line.size() < length) line += ",\"";
      std::string text = std::string(shift, 'p') + "\n";
      for (int i = 0; i < 30; ++i) text += ordinary;
      text += line + "\r\n";
      for (int i = 0; i < 30; ++i) text += ordinary;
      expect_like_one_by_one(
          text, "separators only, " + std::to_string(length) + " shifted " + std::to_string(shift));
    }
  }
}

TEST(RecordsOfABlock, RandomTextsOfQuotesCommasAndLineEnds) {
  std::mt19937 random(13);
  const std::string alphabet = "\"\"\"\",,,\r\n aZ";
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t size = random() % (round % 10 == 0 ? 3000 : 400);
    // Runs of ordinary records with random characters put in.
    while (text.size() < size) {
      if (random() % 3 == 0) {
        text += "\"Orsk, K.\",\"1987\",\"Water\",\" \",\"Notes 12.\"\r\n";
      } else {
        text += alphabet[random() % alphabet.size()];
      }
    }
    expect_like_one_by_one(text, "random text " + std::to_string(round));
  }
}

// Whole runs on files of many blocks, read in blocks and in odd pieces, so
// that records, line ends, separators and doubled quotes meet the ends of
// blocks at every kind of place: MAX.DAT as one record at a time gives it.
TEST(RecordsOfABlock, WholeRunsAgreeWithOneRecordAtATime) {
  std::mt19937 random(255);
  const std::string alphabet = "\"\",\r\n a";
  std::string db;
  while (db.size() < 400000) {
    switch (random() % 8) {
      case 0:
        db += alphabet[random() % alphabet.size()];
        break;
      case 1:
        db += "\"" + std::string(random() % 2000, 'L') + "\",\"x\"\r\n";
        break;
      case 2:
        db += R"("O""Brien, A.","1990""a""","""Notes"""," ","""J"" 4""")"
              "\n";
        break;
      default:
        db += "\"Velliner, A.\",\"" + std::string(random() % 40, '9') +
              "\",\"Notes\",\" \",\"Journal 4: 1-10.\"\r\n";
    }
  }
  MemoryFileSystem expected_files;
  TextWriter expected;
  expected.create(expected_files, "MAX.DAT");
  const RecordTally tally = measured_one_by_one(db);
  write_max_report(expected, "db.dat", tally.maxima, tally.holders);
  expected.close();
  // Blocks of every size cut records, separators and CR LF pairs apart, and
  // lines over 1275 characters across several blocks.
  for (std::size_t transfer :
       {kFileBlockSize, std::size_t{7}, std::size_t{65}, std::size_t{1000}, std::size_t{4093}}) {
    const EvaluatorRun run = evaluate_in_memory("db.dat", db, transfer);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.max_report, expected_files.contents("MAX.DAT")) << transfer;
    EXPECT_GT(tally.count, 1000);
  }
}

}  // namespace
}  // namespace quillon
