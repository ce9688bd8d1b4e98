// The database file as a database manager sees it: a sample bibliography is
// converted on real files and imported into SQLite in CSV mode.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/converter_dialogue.h"
#include "files/posix_file_system.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "tests/support/memory_screen.h"
#include "tests/support/scratch_directory.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// The checked-in sample has LF line ends for reading; the converter reads
// DOS text, so each line gets its CR LF here.
std::string sample_as_dos_text() {
  std::ifstream in(std::string(QUILLON_SOURCE_DIR) +
                   "/tests/data/record_writer/sample_bibliography.txt");
  std::string text;
  for (std::string line; std::getline(in, line);) text += line + "\r\n";
  return text;
}

std::string run_command(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> chunk;
  for (std::size_t got; (got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
    output.append(chunk.data(), got);
  }
  pclose(pipe);
  return output;
}

// Runs `script` in the sqlite3 shell on an empty database; what it prints,
// and anything it says about a row with too few or too many columns.
std::string run_sqlite(const std::string& script) {
  {
    std::ofstream file("import.sql");
    file << script;
  }
  return run_command("sqlite3 -batch -bail :memory: < import.sql 2>&1");
}

TEST(DatabaseImport, SampleBibliographyLoadsIntoSqlite) {
  if (std::system("sqlite3 -version > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "the sqlite3 shell is not installed";
  }
  const std::string sample = sample_as_dos_text();
  ASSERT_FALSE(sample.empty());

  // Years in the order of the references, as typed in the sample.
  const std::vector<std::string> years{
      "1990", "1987", "1885b", "1991", "2004", "1923", "1978", "2012", "1969",
      "2019", "1954", "2001",  "1899", "1962", "2008", "1995", "1931", "2016",
      "1977", "2003", "1948",  "1888", "2020", "1999", "1972", "1958", "2009",
      "1965", "1984", "1940",  "2014", "1993", "1911", "2007", "1981", "2018"};
  std::string expected_years;
  for (const std::string& year : years) expected_years += "'" + year + "'\n";

  for (int limit : {255, 254}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    ScratchDirectory directory(ScratchDirectory::Current::kEntered);
    { std::ofstream("refs.txt", std::ios::binary) << sample; }

    MemoryScreen screen;
    ScriptedKeyboard keys("refs.txt\rrefs.csv\r1ab");
    Console console(screen, keys);
    PosixFileSystem files;
    ASSERT_EQ(run_converter_dialogue(console, files, limit), 0) << screen.text();
    ASSERT_TRUE(fs::exists("REFS.CSV"));
    EXPECT_FALSE(fs::exists("temp1.dat"));

    std::string output = run_sqlite(
        "CREATE TABLE refs(author TEXT, year TEXT, title1 TEXT, title2 TEXT, citation "
        "TEXT);\n"
        ".mode csv\n"
        ".import REFS.CSV refs\n"
        ".mode quote\n"
        "SELECT count(*) FROM refs;\n"
        "SELECT count(*) FROM refs WHERE author IS NULL OR year IS NULL OR title1 IS NULL"
        " OR title2 IS NULL OR citation IS NULL;\n"
        "SELECT * FROM refs WHERE rowid IN (1, 3, 4, 5, 7, 25) ORDER BY rowid;\n"
        "SELECT year FROM refs ORDER BY rowid;\n");

    const std::vector<std::string> expected{
        "36",
        "0",
        "'Velliner, A.','1990','Notes on river gravels',' ','Journal of Small Streams 4: 1-10.'",
        "'Velliner, R.','1885b','Letters from the coast',' ','Harbour Society, Kettle Cove.'",
        "'Velliner, L.','1991','A handbook of knots. Rope Press, Kettle Cove.',' ',' '",
        "'Brannoch, T. and Sidle, M.','2004','Sediment budgets of upland catchments',' ',"
        "'Quarterly Review of Earth Surfaces 31: 455-478.'",
        // A title of 274 characters: the blank at count 254 is the last in
        // the window and its word ends at 256, past L in both editions.
        "'Quennell, P. F.','1978','Proceedings of the second symposium on the management of "
        "small upland reservoirs, with special reference to silting, bank erosion, the seasonal "
        "behaviour of inflowing streams, the stocking of coarse fish and the recreational use of "
        "the shore by visitors',' in the summer months','Reservoir Engineers Guild, Occasional "
        "Paper 14.'",
        // No colon and 344 characters: broken once, at count 248.
        "'Yeoland, F.','1972','A catalogue of the parish maps held at Dunmere, arranged by parish "
        "and date, with notes on the surveyors, the scales used, the state of each sheet and the "
        "field names recorded on it, together with an index of place names and a short account "
        "of the',' enclosure of the common fields in the later eighteenth century. Dunmere Record "
        "Office, Dunmere.',' '",
    };
    std::string wanted;
    for (const std::string& line : expected) wanted += line + "\n";
    EXPECT_EQ(output, wanted + expected_years);
  }
}

// Quotes in the references come out of the import as they were typed, each
// reference one row of five columns.
TEST(DatabaseImport, QuotesSurviveTheImport) {
  if (std::system("sqlite3 -version > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "the sqlite3 shell is not installed";
  }
  // A title of 255 characters, 249 of them in front of its last blank in
  // the break window: broken there only because each quote counts once.
  std::string long_title = "A \"long\" title";
  std::string title_lines;
  for (int i = 0; i < 23; ++i) {
    long_title += " xxxxxxxxx";
    title_lines += (i % 7 == 0 ? "\r\n     " : " ") + std::string(9, 'x');
  }
  long_title += " \"of\" words";
  ASSERT_EQ(long_title.size(), 255u);
  const std::string references =
      "Velliner, A. 1990, The \"Big One\" of the basin: Notes 4.\r\n"
      "Orsk, K. 1987, \"Water\", \"tables\" and \"wells\": J 7.\r\n"
      "\"Anon\", B. 1990, A \"quoted, comma\" title \"\" here: J \"4\".\r\n"
      "\"Anon\", C. 1990, A \"\",\"\" inside: J 5.\r\n"
      "Tarvo, D. 1990, A \"long\" title" +
      title_lines + "\r\n     \"of\" words: J 6.\r\n";
  for (int limit : {255, 254}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    ScratchDirectory directory(ScratchDirectory::Current::kEntered);
    { std::ofstream("refs.txt", std::ios::binary) << references; }
    MemoryScreen screen;
    ScriptedKeyboard keys("refs.txt\rquotes.csv\r1ab");
    Console console(screen, keys);
    PosixFileSystem files;
    ASSERT_EQ(run_converter_dialogue(console, files, limit), 0) << screen.text();
    std::string output = run_sqlite(
        "create table refs(author, year, title1, title2, citation);\n"
        ".mode csv\n"
        ".import QUOTES.CSV refs\n"
        ".mode quote\n"
        "select * from refs order by rowid;\n");
    const std::vector<std::string> expected{
        "'Velliner, A.','1990','The \"Big One\" of the basin',' ','Notes 4.'",
        "'Orsk, K.','1987','\"Water\", \"tables\" and \"wells\"',' ','J 7.'",
        "'\"Anon\", B.','1990','A \"quoted, comma\" title \"\" here',' ','J \"4\".'",
        "'\"Anon\", C.','1990','A \"\",\"\" inside',' ','J 5.'",
        "'Tarvo, D.','1990','" + long_title.substr(0, 249) + "',' words','J 6.'",
    };
    std::string wanted;
    for (const std::string& line : expected) wanted += line + "\n";
    EXPECT_EQ(output, wanted);
  }
}

}  // namespace
}  // namespace quillon
