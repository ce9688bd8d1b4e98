// The statements --sql prints and the JSON --json prints, as text: each
// database's statement in full, and the JSON's escapes.
#include "evaluator/sql_schema.h"

#include <gtest/gtest.h>

#include "evaluator/json_maxima.h"

namespace quillon {
namespace {

// The five lengths all differ, so one printed on the wrong column shows: 26 goes to author, 5 to
// year, 251 to title1, 1 to title2, 1020 to citation.
TEST(SqlSchema, EachDatabaseInItsOwnUnitAndWords) {
  const FieldLengths longest{26, 5, 251, 1, 1020};
  EXPECT_EQ(create_table_statement(SqlDialect::kSqlite, "refs", longest),
            "CREATE TABLE refs (\n"
            "  author text,\n"
            "  year text,\n"
            "  title1 text,\n"
            "  title2 text,\n"
            "  citation text\n"
            ");\n");
  EXPECT_EQ(create_table_statement(SqlDialect::kPostgresql, "refs", longest),
            "CREATE TABLE refs (\n"
            "  author varchar(26),\n"
            "  year varchar(5),\n"
            "  title1 varchar(251),\n"
            "  title2 varchar(1),\n"
            "  citation varchar(1020)\n"
            ");\n");
  // The character set follows the closing parenthesis, and the other table name shows that the
  // argument is what gets printed.
  EXPECT_EQ(create_table_statement(SqlDialect::kMysql, "my_refs", longest),
            "CREATE TABLE my_refs (\n"
            "  author varchar(26),\n"
            "  year varchar(5),\n"
            "  title1 varchar(251),\n"
            "  title2 varchar(1),\n"
            "  citation varchar(1020)\n"
            ") CHARACTER SET utf8mb4;\n");
}

TEST(SqlSchema, AFieldAlwaysEmptyGetsRoomForOne) {
  // PostgreSQL takes no varchar(0); an empty file has every field empty.
  const std::string statement = create_table_statement(SqlDialect::kPostgresql, "t", {});
  EXPECT_EQ(statement,
            "CREATE TABLE t (\n"
            "  author varchar(1),\n"
            "  year varchar(1),\n"
            "  title1 varchar(1),\n"
            "  title2 varchar(1),\n"
            "  citation varchar(1)\n"
            ");\n");
}

TEST(SqlSchema, DatabaseNames) {
  EXPECT_EQ(sql_dialect_named("sqlite"), SqlDialect::kSqlite);
  EXPECT_EQ(sql_dialect_named("postgresql"), SqlDialect::kPostgresql);
  EXPECT_EQ(sql_dialect_named("postgres"), SqlDialect::kPostgresql);
  EXPECT_EQ(sql_dialect_named("mysql"), SqlDialect::kMysql);
  EXPECT_EQ(sql_dialect_named("mariadb"), SqlDialect::kMysql);
  // Names match exactly: another case, a version suffix or a short form gives no dialect. The name
  // is streamed so that a failure tells which one it was.
  for (std::string_view other : {"", "SQLite", "sqlite3", "pg", "oracle"}) {
    EXPECT_FALSE(sql_dialect_named(other).has_value()) << other;
  }
}

TEST(SqlSchema, PlainTableNames) {
  for (std::string_view name : {"refs", "_", "R2", "my_refs_2024", "T"}) {
    EXPECT_TRUE(plain_table_name(name)) << name;
  }
  // Refused here are a leading digit, punctuation, spaces, quote characters and letters beyond
  // ASCII, such as \xC3\xBC, the two UTF-8 bytes of ü.
  for (std::string_view name :
       {"", "2refs", "my-refs", "my refs", "s.t", "r\xC3\xBC", "\"r\"", "refs;", "`r`"}) {
    EXPECT_FALSE(plain_table_name(name)) << name;
  }
  // The length limit from both sides: 63 characters pass, 64 do not.
  EXPECT_TRUE(plain_table_name(std::string(63, 'a')));
  EXPECT_FALSE(plain_table_name(std::string(64, 'a')));
}

TEST(JsonMaxima, TheWholeText) {
  RecordTally bytes;
  bytes.count = 3;
  bytes.maxima = {12, 4, 22, 1, 33};
  // A holder is the number of the reference with the longest value, at the same index as its
  // maximum: title1 has 22 from reference 3.
  bytes.holders = {1, 1, 3, 1, 2};
  // Only author differs between the tallies, 12 bytes in reference 1 against 11 characters in
  // reference 2, so its line shows a mix-up of the two.
  RecordTally characters = bytes;
  characters.maxima[kAuthor] = 11;
  characters.holders[kAuthor] = 2;
  EXPECT_EQ(maxima_json("OUT.DAT", bytes, characters),
            "{\n"
            "  \"file\": \"OUT.DAT\",\n"
            "  \"references\": 3,\n"
            "  \"fields\": {\n"
            "    \"author\": {\"bytes\": {\"longest\": 12, \"reference\": 1}, \"characters\": "
            "{\"longest\": 11, \"reference\": 2}},\n"
            "    \"year\": {\"bytes\": {\"longest\": 4, \"reference\": 1}, \"characters\": "
            "{\"longest\": 4, \"reference\": 1}},\n"
            "    \"title1\": {\"bytes\": {\"longest\": 22, \"reference\": 3}, \"characters\": "
            "{\"longest\": 22, \"reference\": 3}},\n"
            "    \"title2\": {\"bytes\": {\"longest\": 1, \"reference\": 1}, \"characters\": "
            "{\"longest\": 1, \"reference\": 1}},\n"
            "    \"citation\": {\"bytes\": {\"longest\": 33, \"reference\": 2}, \"characters\": "
            "{\"longest\": 33, \"reference\": 2}}\n"
            "  }\n"
            "}\n");
  // Without a file name the value is a bare null, not a quoted string; the 17 characters compared
  // end at the comma after it.
  EXPECT_EQ(maxima_json(std::nullopt, {}, {}).substr(0, 17), "{\n  \"file\": null,");
}

// The last input is written in pieces because a hex escape swallows every hex digit after it: \xFF
// followed directly by b would be read as one number.
TEST(JsonMaxima, FileNamesAreEscaped) {
  EXPECT_EQ(json_string("refs.dat"), "\"refs.dat\"");
  EXPECT_EQ(json_string("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // Control characters take the four-digit form, even tab and newline, which JSON could also write
  // as \t and \n.
  EXPECT_EQ(json_string("tab\there\nnl\x1f"), "\"tab\\u0009here\\u000anl\\u001f\"");
  // JSON demands no escape for 0x7F or for characters beyond ASCII, so these bytes come back
  // unchanged between the quotes.
  EXPECT_EQ(json_string("M\xC3\xBCller \xE2\x80\x9C\x7F"), "\"M\xC3\xBCller \xE2\x80\x9C\x7F\"");
  // Bytes of no whole character: a U+FFFD for each.
  EXPECT_EQ(json_string("a\xFF"
                        "b\xE2\x80"
                        "c\xC3"),
            "\"a\\ufffdb\\ufffd\\ufffdc\\ufffd\"");
}

}  // namespace
}  // namespace quillon
