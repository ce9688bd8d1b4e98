// Files as today's editors save them, through the real programs: UTF-8 with
// and without its mark, UTF-16 in both byte orders, in every layout and
// both editions. Each gives the database file of its UTF-8 form, which is
// valid UTF-8 and tells its lengths in UTF-8 bytes; characters are never
// cut in two; words broken by their own hyphen are joined whole; the final
// screen tells of cut references, fields over the limit and missing years;
// a name's character of two bytes is taken back whole by Backspace.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/terminal_emulator.h"
#include "tests/support/text_forms.h"

namespace quillon {
namespace {

std::string program(const char* name) {
  const std::string path(name);
  return std::string(QUILLON_BINARY_DIR) + (path == "yardlo" ? "/evaluator/" : "/converter/") +
         path;
}

// The screen's rows (1 to 25) as the program's last pause showed them: its
// output up to the screen clear it ends with, read by a terminal emulator.
std::vector<std::string> last_pause(const std::string& output) {
  TerminalEmulator terminal(80, 25);
  const std::size_t clear = output.rfind("\x1b[H\x1b[2J");
  terminal.feed(std::string_view(output).substr(0, clear));
  std::vector<std::string> rows(1);
  for (int row = 1; row <= 25; ++row) rows.push_back(terminal.row(row));
  return rows;
}

std::vector<std::string> records_of(const std::string& database) {
  std::vector<std::string> records;
  for (std::size_t start = 0, end; (end = database.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    records.push_back(database.substr(start, end - start));
  }
  return records;
}

// One reference: its first line and the lines that go on with it.
using Reference = std::vector<std::u32string>;

// A reference of more than 1020 UTF-8 bytes whose euro sign, three bytes,
// holds the 1020th: its text (the lines joined) has the sign at bytes 1019
// to 1021.
Reference crossing_reference() {
  Reference lines = {U"Long, T. 1992, Sediments: Journal of the basin 7,"};
  std::size_t bytes = utf8_of(lines[0]).size();
  // Lines of nine-letter words, each line joined to the last by a blank.
  std::u32string line;
  while (bytes + 1 + line.size() + 10 < 1018) {
    line += (line.empty() ? U"" : U" ") + std::u32string(9, U'w');
    if (line.size() > 60) {
      bytes += 1 + line.size();
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) {
    bytes += 1 + line.size();
    lines.push_back(line);
  }
  // The last word: letters up to byte 1018, the sign, and more behind it.
  const std::size_t letters = 1018 - bytes - 1;
  lines.push_back(std::u32string(letters, U'x') + U"\u20ac" + U"yyy and more words behind it.");
  return lines;
}

const std::vector<Reference>& references() {
  static const std::vector<Reference> list = {
      {U"M\u00fcller, A. 1990, \u00dcber Grund-", U"wasser: Zeitschrift f\u00fcr Hydrologie 4."},
      {U"\u00d8rsted, H. C. 1820, Ground-", U"water and MODFLOW-", U"2005: Notes \U0001D11E 2."},
      crossing_reference(),
      {U"Anonymous. Notes on wells: Field Notes 2."},
      {U"Tarvo, B. 2004, " + std::u32string(260, U'\u00e9') + U": Letters."},
  };
  return list;
}

// The references typed in a layout, CR LF line ends.
std::u32string typed(char layout) {
  std::u32string file;
  bool first = true;
  for (const Reference& reference : references()) {
    if (layout == '2' && !first) file += U"\r\n";
    first = false;
    for (std::size_t i = 0; i < reference.size(); ++i) {
      const bool indented = (layout == '1' && i > 0) || (layout == '3' && i == 0);
      file += (indented ? U"     " : U"") + reference[i] + U"\r\n";
    }
  }
  return file;
}

struct FileKind {
  const char* name;
  std::string (*form)(std::u32string_view);
};

const FileKind kKinds[] = {
    {"UTF-8", [](std::u32string_view text) { return utf8_of(text); }},
    {"UTF-8 with its mark",
     [](std::u32string_view text) { return "\xEF\xBB\xBF" + utf8_of(text); }},
    {"UTF-16 little endian", [](std::u32string_view text) { return utf16_file(text, false); }},
    {"UTF-16 big endian", [](std::u32string_view text) { return utf16_file(text, true); }},
};

struct Conversion {
  ProcessResult result;
  std::string database;
};

Conversion convert(const ScratchDirectory& directory, const std::string& file, char layout,
                   const char* edition) {
  directory.write("refs.txt", file);
  Conversion run;
  // The input name is typed with a character of two bytes that Backspace
  // takes back.
  run.result = run_piped({program(edition)}, directory.path(),
                         std::string("refs\xC3\xA9\b.txt\rout.dat\r") + layout + "xx");
  run.database = directory.read("OUT.DAT").value_or("");
  return run;
}

TEST(ModernEncodings, EveryFileKindLayoutAndEdition) {
  // The crossing reference is what it claims.
  std::u32string joined;
  for (const std::u32string& line : crossing_reference()) joined += line + U" ";
  ASSERT_EQ(utf8_of(joined).find("\xE2\x82\xAC"), 1018u);
  ScratchDirectory directory;
  for (const char* edition : {"quillon255", "quillon254"}) {
    const std::string limit = std::string(edition).substr(7);
    for (char layout : {'1', '2', '3'}) {
      SCOPED_TRACE(std::string(edition) + ", layout " + layout);
      const Conversion utf8 = convert(directory, utf8_of(typed(layout)), layout, edition);
      ASSERT_EQ(utf8.result.end, ProcessEnd::exited(0)) << utf8.result.errors;
      const std::vector<std::string> records = records_of(utf8.database);
      ASSERT_EQ(records.size(), references().size());
      EXPECT_TRUE(is_valid_utf8(utf8.database));
      EXPECT_EQ(records[0],
                "\"M\xC3\xBCller, A.\",\"1990\",\"\xC3\x9C"
                "ber Grund-wasser\",\" \","
                "\"Zeitschrift f\xC3\xBCr Hydrologie 4.\"");
      EXPECT_EQ(records[1],
                "\"\xC3\x98rsted, H. C.\",\"1820\",\"Ground-water and MODFLOW-2005\",\" \","
                "\"Notes \xF0\x9D\x84\x9E 2.\"");
      // Cut in front of the euro sign, not inside it.
      EXPECT_TRUE(records[2].ends_with(std::string(3, 'x') + "\"")) << records[2];
      EXPECT_EQ(records[2].find("\xE2\x82"), std::string::npos);

      const std::vector<std::string> screen = last_pause(utf8.result.output);
      EXPECT_EQ(screen[16], "      ==> YOUR DATABASE FILE, \"OUT.DAT\", IS READY");
      EXPECT_EQ(screen[17], "");
      EXPECT_EQ(screen[18], "      1 REFERENCE WAS CUT AT 1020 CHARACTERS (REFERENCE 3)");
      EXPECT_EQ(screen[19], "      2 REFERENCES HAVE A FIELD OVER " + limit +
                                " CHARACTERS (FIRST: REFERENCE 3)");
      EXPECT_EQ(screen[20], "      1 REFERENCE HAS NO YEAR (REFERENCE 4)");
      EXPECT_EQ(screen[21], "      Press any key to exit to DOS . . .");

      for (const FileKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const Conversion run = convert(directory, kind.form(typed(layout)), layout, edition);
        ASSERT_EQ(run.result.end, ProcessEnd::exited(0)) << run.result.errors;
        EXPECT_TRUE(run.database == utf8.database) << run.database;
        EXPECT_EQ(run.result.output, utf8.result.output);
      }
    }
  }
}

// A text holding a quote, a comma and a quote, written with its quotes
// doubled, measures as the text it is, through both programs.
TEST(ModernEncodings, TheEvaluatorMeasuresTheTextTheConverterWrote) {
  ScratchDirectory directory;
  const std::u32string file =
      U"Velliner, A. 1990, The \",\" sign: Notes \"4\".\r\n"
      U"M\u00fcller, B. 1991, \u00c9t\u00e9s \"x\",\"y\": \"J\" \",\" 12.\r\n";
  for (const char* edition : {"quillon255", "quillon254"}) {
    for (const FileKind& kind : kKinds) {
      SCOPED_TRACE(std::string(edition) + ", " + kind.name);
      const Conversion run = convert(directory, kind.form(file), '1', edition);
      ASSERT_EQ(run.result.end, ProcessEnd::exited(0)) << run.result.errors;
      EXPECT_EQ(records_of(run.database)[0],
                R"("Velliner, A.","1990","The "","" sign"," ","Notes ""4"".")");
      const ProcessResult evaluated =
          run_piped({program("yardlo")}, directory.path(), "OUT.DAT\rx");
      ASSERT_EQ(evaluated.end, ProcessEnd::exited(0)) << evaluated.errors;
      const std::string report = directory.read("MAX.DAT").value_or("");
      // Étés "x","y" is 14 bytes, "J" "," 12. is 11.
      for (const char* line : {"Longest AUTHOR is 12 characters  (Ref # 1)",
                               "Longest YEAR is  4 characters  (Ref # 1)",
                               "Longest TITLE1 (first title field) is 14 characters  (Ref # 2)",
                               "Longest TITLE2 (second title field) is 1 characters  (Ref # 1)",
                               "Longest CITATION is 11 characters  (Ref # 2)"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
      }
    }
  }
}

// MAX.DAT of a database file in each form, and the lengths in it.
TEST(ModernEncodings, TheEvaluatorReadsEveryFileKind) {
  ScratchDirectory directory;
  const std::u32string database =
      U"\"M\u00fcller, A.\",\"1990\",\"\u00c9t\u00e9\",\" \",\"Notes \U0001D11E\"\r\n"
      U"\"Orsk, K.\",\"1987\",\"Water\",\" \",\"Notes 2.\"\r\n";
  std::string expected;
  for (const FileKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    directory.write("db.dat", kind.form(database));
    const ProcessResult result = run_piped({program("yardlo")}, directory.path(), "db.dat\rx");
    ASSERT_EQ(result.end, ProcessEnd::exited(0)) << result.errors;
    const std::string report = directory.read("MAX.DAT").value_or("");
    EXPECT_TRUE(is_valid_utf8(report));
    if (expected.empty()) {
      expected = report;
      // UTF-8 bytes: Müller, A. is 11, Été 5, Notes and a clef 10.
      EXPECT_NE(report.find("Longest AUTHOR is 11 characters  (Ref # 1)"), std::string::npos);
      EXPECT_NE(report.find("Longest TITLE1 (first title field) is 5 characters  (Ref # 1)"),
                std::string::npos);
      EXPECT_NE(report.find("Longest CITATION is 10 characters  (Ref # 1)"), std::string::npos);
    }
    EXPECT_EQ(report, expected);
    EXPECT_EQ(last_pause(result.output)[14],
              "      NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  2");
  }
}

}  // namespace
}  // namespace quillon
