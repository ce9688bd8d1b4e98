// Reference files as today's editors write them: LF or CR line ends, one
// long line per reference, tab indents, separator lines of blanks and tabs.
// Each gives, through the whole converter, the same database file as the
// same references typed the DOS way (CR LF, lines of at most 80 columns,
// blank indents), in every layout and both editions.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "converter/converter_dialogue.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/process_runner.h"
#include "tests/support/scratch_directory.h"

namespace quillon {
namespace {

using References = std::vector<std::string>;

// The words of a long title, deterministic.
std::string words(std::size_t count, std::size_t seed) {
  static const char* const kWords[] = {
      "river", "gravels", "of",   "the",  "northern", "basin",    "and",   "their",  "sorting",
      "in",    "floods",  "with", "maps", "tables",   "sediment", "cores", "survey", "terraces"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += kWords[(seed + i * 7) % kWordCount];
  }
  return text;
}

// Each reference's text with single blanks between its words; from 100 to
// 700 characters, titles long enough to be broken (differently at 255 and
// 254), tabs inside the text.
const References& plain_references() {
  static const References references = {
      "Velliner, A. and Orsk, K. M. 1990, Notes on river gravels of the northern basin: Journal "
      "of Small Streams 4: 1-10.",
      "Orsk, K. M., 1987, The water table: a survey of the wells and springs of the coastal "
      "plain, with maps of the seasonal levels. Field Notes 12:3-9.",
      "Velliner, L. 1991, A handbook of knots for the working boatman, the angler and the "
      "climber, with notes on ropes of hemp, of flax and of the newer fibres, on their care and "
      "storage, and on the splices that hold them in wet weather. Rope Press, Kettle Cove.",
      "Tarvo, B., Ul, C. and Velliner, A. 2004, " + words(52, 1) +
          ": Bulletin of the Basin Society 31: 201-219, with\ttables 4\tto 9.",
      "Ul, C. 1885b, " + words(40, 5) + ". " + words(30, 11) + ": Letters from the coast, " +
          words(30, 3) + ", Harbour Society, Kettle Cove.",
      "Orsk, K. M., Tarvo, B. and Ul, C. 2011, " + words(50, 2) + ": " + words(20, 7) + " " +
          words(27, 13) + ". Journal of Small Streams 44: 1001-1092.",
  };
  return references;
}

// References with double quotes in them, which the database file doubles.
const References& quoted_references() {
  static const References references = {
      "Velliner, A. 1990, The \"Big One\" of the basin: Notes 4.",
      "Orsk, K. M., 1987, \"Wells\" and \"springs\" of the coastal plain, " + words(40, 4) +
          ": Field Notes 12:3-9, \"revised\".",
      "Ul, C. 1885b, A \"handbook\" of knots. " + words(45, 9) + ", Rope Press.",
  };
  return references;
}

// How a file is typed. The defaults are the DOS way.
struct Typing {
  const char* line_end = "\r\n";
  std::size_t width = 80;        // longest line, indent included; 0: one line per reference
  const char* indent = "     ";  // continuation lines (Hanging), first lines (Standard)
  // A line between references; Flush left always has one, empty by default.
  const char* separator = nullptr;
  bool last_line_end = true;
};

// The text broken at blanks into lines of at most `width` characters with
// their indent.
std::vector<std::string> wrap(const std::string& text, std::size_t width, std::size_t indent) {
  if (width == 0) return {text};
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (text.size() - start + indent > width) {
    std::size_t blank = text.rfind(' ', start + width - indent);
    EXPECT_TRUE(blank != std::string::npos && blank > start) << "a word too long to wrap";
    lines.push_back(text.substr(start, blank - start));
    start = blank + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string type(const References& references, char layout, const Typing& typing) {
  std::string file;
  for (std::size_t i = 0; i < references.size(); ++i) {
    if (i > 0 && (typing.separator != nullptr || layout == '2')) {
      file += std::string(typing.separator != nullptr ? typing.separator : "") + typing.line_end;
    }
    const std::string indent = typing.indent;
    std::vector<std::string> lines = wrap(references[i], typing.width, indent.size());
    for (std::size_t j = 0; j < lines.size(); ++j) {
      const bool indented = (layout == '1' && j > 0) || (layout == '3' && j == 0);
      file += (indented ? indent : "") + lines[j] + typing.line_end;
    }
  }
  if (!typing.last_line_end) file.resize(file.size() - std::string(typing.line_end).size());
  return file;
}

struct Conversion {
  int status = -1;
  std::string database;
};

Conversion convert(const std::string& file, char layout, int field_limit) {
  MemoryFileSystem files;
  files.set_file("refs.txt", file);
  MemoryScreen screen;
  ScriptedKeyboard keys(std::string("refs.txt\rout.dat\r") + layout + "xx");
  Console console(screen, keys);
  Conversion result;
  result.status = run_converter_dialogue(console, files, field_limit);
  EXPECT_EQ(keys.remaining(), 0u);
  if (files.exists("OUT.DAT")) result.database = files.contents("OUT.DAT");
  return result;
}

std::vector<std::string> records(const std::string& database) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = database.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(database.substr(start, end - start));
  }
  return lines;
}

// One row: a set of references and how they are typed. A row for other
// references (say, with double quotes in them) names its own set; its
// DOS-typed file is made from that set.
struct Row {
  const char* name;
  const References& references;
  Typing typing;
};

TEST(ModernFiles, GiveTheSameDatabaseFileAsTheDosTypedFile) {
  const References& plain = plain_references();
  const Row rows[] = {
      {"LF line ends", plain, {.line_end = "\n"}},
      {"CR line ends", plain, {.line_end = "\r"}},
      {"one line per reference", plain, {.width = 0}},
      {"one line per reference, LF", plain, {.line_end = "\n", .width = 0}},
      {"tab indents", plain, {.indent = "\t"}},
      {"blank and tab indents", plain, {.indent = " \t  "}},
      {"blank-only separator lines", plain, {.separator = "   "}},
      {"blank and tab separator lines", plain, {.separator = " \t\t "}},
      {"no line end after the last line", plain, {.line_end = "\n", .last_line_end = false}},
      {"all of it",
       plain,
       {.line_end = "\n", .width = 0, .indent = "\t", .separator = "\t ", .last_line_end = false}},
      {"quotes, LF line ends", quoted_references(), {.line_end = "\n"}},
      {"quotes, all of it",
       quoted_references(),
       {.line_end = "\r", .width = 0, .indent = "\t", .separator = " ", .last_line_end = false}},
  };
  for (int field_limit : {255, 254}) {
    std::vector<std::string> dos_databases;
    for (char layout : {'1', '2', '3'}) {
      SCOPED_TRACE(std::string("layout ") + layout + ", field limit " +
                   std::to_string(field_limit));
      const Conversion dos = convert(type(plain, layout, Typing{}), layout, field_limit);
      ASSERT_EQ(dos.status, 0);
      const std::vector<std::string> dos_records = records(dos.database);
      ASSERT_EQ(dos_records.size(), plain.size());
      EXPECT_EQ(dos_records[0].substr(0, 38), "\"Velliner, A. and Orsk, K. M.\",\"1990\",");
      EXPECT_EQ(dos_records[4].substr(0, 16), "\"Ul, C.\",\"1885b\"");
      EXPECT_EQ(dos.database.find('\n'), dos.database.find("\r\n") + 1);
      dos_databases.push_back(dos.database);

      for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = type(row.references, layout, row.typing);
        ASSERT_NE(file, type(row.references, layout, Typing{}));  // the row changes the file
        const std::string expected =
            &row.references == &plain
                ? dos.database
                : convert(type(row.references, layout, Typing{}), layout, field_limit).database;
        const Conversion modern = convert(file, layout, field_limit);
        ASSERT_EQ(modern.status, 0);
        EXPECT_EQ(modern.database, expected);
      }
    }
    // The same references in the three layouts give one database file.
    EXPECT_EQ(dos_databases[1], dos_databases[0]);
    EXPECT_EQ(dos_databases[2], dos_databases[0]);
  }
  // The quoted references' own file doubles every quote of their text.
  const std::string quoted = convert(type(quoted_references(), '1', Typing{}), '1', 255).database;
  EXPECT_NE(quoted.find("\"The \"\"Big One\"\" of the basin\""), std::string::npos) << quoted;
  EXPECT_EQ(records(quoted).size(), quoted_references().size());
  // The editions differ on these references, so both are exercised.
  EXPECT_NE(convert(type(plain, '1', Typing{}), '1', 255).database,
            convert(type(plain, '1', Typing{}), '1', 254).database);
}

TEST(ModernFiles, TheVariantsAreWhatTheyClaim) {
  const References& plain = plain_references();
  const std::string dos = type(plain, '1', Typing{});
  EXPECT_EQ(dos.find('\t'), dos.find("with\ttables") + 4);
  for (std::size_t start = 0, end; (end = dos.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    EXPECT_LE(end - start, 80u);
  }
  const std::string long_lines = type(plain, '1', {.line_end = "\n", .width = 0});
  std::size_t lines = 0;
  for (std::size_t start = 0, end; (end = long_lines.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_GE(end - start, 100u);
    EXPECT_LE(end - start, 700u);
    ++lines;
  }
  EXPECT_EQ(lines, plain.size());
  EXPECT_EQ(long_lines.find('\r'), std::string::npos);
  EXPECT_EQ(type(plain, '3', {.line_end = "\r"}).find('\n'), std::string::npos);
  EXPECT_NE(type(plain, '3', {.indent = "\t"}).find("\r\n\tUl, C. 1885b"), std::string::npos);
  EXPECT_NE(type(plain, '2', {.separator = "   "}).find("\r\n   \r\nOrsk"), std::string::npos);
}

TEST(ModernFiles, AnLfOnlyFileThroughTheRealProgram) {
  // A hundred thousand references saved with LF line ends: as many records,
  // byte for byte those of the CR LF file.
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  const References& plain = plain_references();
  std::string dos;
  std::string modern;
  for (int i = 0; i < 100000 / static_cast<int>(plain.size()); ++i) {
    dos += type(plain, '1', Typing{});
    modern += type(plain, '1', {.line_end = "\n"});
  }
  write_file("dos.txt", dos);
  write_file("lf.txt", modern);
  for (const char* name : {"dos", "lf"}) {
    ProcessResult result =
        run_piped({std::string(QUILLON_BINARY_DIR) + "/converter/quillon255"}, directory.path(),
                  std::string(name) + ".txt\r" + name + ".dat\r1xx", Output::kPipe,
                  std::chrono::seconds(120));
    EXPECT_EQ(result.end, ProcessEnd::exited(0)) << name << ": " << result.errors;
  }
  const std::string database = read_file("DOS.DAT");
  EXPECT_EQ(records(database).size(), 100000 / plain.size() * plain.size());
  EXPECT_TRUE(read_file("LF.DAT") == database) << "the database files differ";
}

}  // namespace
}  // namespace quillon
