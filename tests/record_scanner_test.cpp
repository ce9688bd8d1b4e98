#include "evaluator/record_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "console/dialogue.h"
#include "console/memory_file_system.h"
#include "console/memory_screen.h"
#include "console/run_error.h"
#include "converter/record_writer.h"

namespace quillon {
namespace {

// Reads the first record of a database file holding `contents` and measures it.
FieldLengths measure_first(const std::string& contents) {
  MemoryFileSystem files;
  files.set_file("db", contents);
  TextReader database;
  database.open(files, "db");
  RecordBuffer buffer;
  buffer.fill(' ');
  int length = read_record(buffer, database);
  FieldLengths lengths{};
  measure_fields(buffer, length, lengths);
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
      ReferenceBuffer text;
      blank_fill(text);
      std::copy(c.text.begin(), c.text.end(), text.begin());
      MemoryFileSystem files;
      TextWriter database;
      database.create(files, "db");
      write_record(text, static_cast<int>(c.text.size()), limit, database);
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

TEST(RecordReader, FillsPositionsOneToLAndMovesToTheNextLine) {
  MemoryFileSystem files;
  std::string long_line(1300, 'a');
  long_line[1274] = 'Z';  // the 1275th character, the last one kept
  long_line[1275] = 'Q';  // the first one dropped
  files.set_file("db", "\r\n" + long_line + "\r\nshort\r\n\r\n\r\n");
  TextReader database;
  database.open(files, "db");
  RecordBuffer buffer;

  buffer.fill(' ');
  ASSERT_EQ(read_record(buffer, database), 1275);
  EXPECT_EQ(buffer[0], 'a');
  EXPECT_EQ(buffer[1274], 'Z');

  // The 25 characters dropped from the long line do not come back.
  buffer.fill(' ');
  ASSERT_EQ(read_record(buffer, database), 5);
  EXPECT_EQ(std::string(buffer.data(), 6), "short ");

  // Only empty lines remain: nothing is read, and the buffer is untouched.
  buffer.fill('#');
  EXPECT_EQ(read_record(buffer, database), 0);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_TRUE(database.at_end());
  EXPECT_EQ(read_record(buffer, database), 0);
}

TEST(RecordReader, EveryKindOfLineEndEndsARecord) {
  MemoryFileSystem files;
  files.set_file("db", "\"a\"\n\"bb\"\r\n\"ccc\"\r\n\n\"dddd\"\r\n\r\n\r");
  TextReader database;
  database.open(files, "db");
  RecordBuffer buffer;
  for (int length : {3, 4, 5, 6, 0}) {
    buffer.fill(' ');
    EXPECT_EQ(read_record(buffer, database), length);
    EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(length)).find_first_of("\r\n"),
              std::string::npos);
  }
  EXPECT_TRUE(database.at_end());
}

TEST(RecordReader, PiecesMeetAt255) {
  // Lines around the piece boundaries come in whole, without a gap, and the
  // line end after them is never taken as text.
  for (const std::string line_end : {"\r\n", "\n", "\r"}) {
    for (std::size_t size : {254u, 255u, 256u, 510u, 511u, 1020u, 1274u}) {
      std::string line;
      for (std::size_t i = 0; i < size; ++i) line += static_cast<char>('a' + i % 26);
      MemoryFileSystem files;
      files.set_file("db", line + line_end + "next" + line_end);
      TextReader database;
      database.open(files, "db");
      RecordBuffer buffer;
      buffer.fill(' ');
      ASSERT_EQ(read_record(buffer, database), static_cast<int>(size));
      EXPECT_EQ(std::string(buffer.data(), size), line) << size;
      EXPECT_EQ(buffer[size], ' ') << size;
      EXPECT_EQ(read_record(buffer, database), 4) << size;
    }
  }
}

struct Fixture {
  MemoryScreen screen;
  ScriptedKeyboard keys;
  Console console{screen, keys};
  MemoryFileSystem files;
  TextReader database;
};

TEST(ReferenceEvaluation, ShowsProgressAndMeasuresEachRecord) {
  Fixture f;
  f.files.set_file("db",
                   "\"Orsk, K. M.\",\"1987\",\"The water table\",\" \",\"a survey. Field Notes "
                   "12:3-9.\"\r\n"
                   "\"a\"\r\n"
                   "\"Velliner, R.\",\"1885b\",\"Letters from the coast\",\" \",\"Harbour Society, "
                   "Kettle Cove.\"\r\n");
  f.database.open(f.files, "db");
  FieldLengths lengths{};

  evaluate_reference(f.console, 1, f.database, lengths);
  EXPECT_EQ(lengths, (FieldLengths{11, 4, 15, 1, 29}));
  EXPECT_EQ(f.screen.trimmed_row(7),
            "      EVALUATING FIELD LENGTHS OF REFERENCES FOR DATABASE FILE....");
  EXPECT_EQ(f.screen.trimmed_row(10), "              EVALUATING REFERENCE NUMBER    1");

  // A record too short to measure leaves the caller's slots alone.
  lengths = {7, 7, 7, 7, 7};
  evaluate_reference(f.console, 2, f.database, lengths);
  EXPECT_EQ(lengths, (FieldLengths{7, 7, 7, 7, 7}));

  lengths = {};
  evaluate_reference(f.console, 3, f.database, lengths);
  EXPECT_EQ(lengths, (FieldLengths{12, 5, 22, 1, 29}));
  EXPECT_EQ(f.screen.row_text(10).substr(14, 32), "EVALUATING REFERENCE NUMBER    3");
  EXPECT_TRUE(f.database.at_end());
}

// A file system whose every file fails when it is read.
class UnreadableFiles : public MemoryFileSystem {
  class Unreadable : public RawFile {
   public:
    long read(char*, std::size_t) override { return -EIO; }
    long write(const char*, std::size_t) override { return -EBADF; }
    int sync() override { return 0; }
    int close() override { return 0; }
  };

 public:
  int open_for_reading(const std::string&, std::unique_ptr<RawFile>& file) override {
    file = std::make_unique<Unreadable>();
    return 0;
  }
};

TEST(ReferenceEvaluation, ProgressComesBeforeTheRead) {
  MemoryScreen screen;
  ScriptedKeyboard keys;
  Console console{screen, keys};
  UnreadableFiles files;
  TextReader database;
  database.open(files, "db");
  FieldLengths lengths{};
  EXPECT_THROW(evaluate_reference(console, 1, database, lengths), RunError);
  EXPECT_EQ(screen.trimmed_row(10), "              EVALUATING REFERENCE NUMBER    1");
}

}  // namespace
}  // namespace quillon
