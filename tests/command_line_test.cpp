// The command lines of both programs read into what the run does: each
// form of each option, operands among options, and every way to get it
// wrong, which is a usage error that says what is wrong.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "converter/converter_options.h"
#include "evaluator/evaluator_options.h"

namespace quillon {
namespace {

// Holds the strings the spans point into.
struct Args {
  // Owns the characters. Each entry of pointers leads into one of these strings, so texts must not
  // grow or change once the constructor has run: a reallocation would move short strings, which
  // may keep their characters inside the string object itself.
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  // Takes the words by value and moves them in, so the pointers are taken from the strings where
  // they finally lie. A copied Args would still point into the strings of the one it was copied
  // from; build it in place and pass on the span.
  explicit Args(std::vector<std::string> given) : texts(std::move(given)) {
    for (const std::string& text : texts) pointers.push_back(text.c_str());
  }
  // Valid only while this Args lives. There is no program name in front: the first entry is
  // already the first argument.
  std::span<const char* const> span() const { return pointers; }
};

// A command's settings in a few words, to compare in a table.
std::string describe(const ConverterCommand& command) {
  switch (command.action) {
    case ConverterCommand::Action::kHelp:
      return "help";
    case ConverterCommand::Action::kVersion:
      return "version";
    case ConverterCommand::Action::kConvert:
      break;
  }
  return "layout " + std::to_string(static_cast<int>(command.layout)) + " [" + command.input +
         "] [" + command.output + "]" + (command.quiet ? " quiet" : "") +
         (command.format != OutputFormat::kCsv
              ? " format " + std::to_string(static_cast<int>(command.format))
              : "");
}

// Turns both ways a reading can end into one string, so that a table row needs only one expected
// text. The prefix "usage: " keeps a refusal apart from a described command. Any other exception
// is not caught and fails the test.
std::string converter_outcome(std::vector<std::string> words) {
  // Stands outside the try block so that the strings outlive both the reading and the describing
  // of the command.
  Args args(std::move(words));
  try {
    return describe(read_converter_command(args.span()));
  } catch (const UsageError& error) {
    return "usage: " + error.message;
  }
}

TEST(ConverterCommandLine, EachFormOfEachOption) {
  struct Case {
    std::vector<std::string> args;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {{"refs.txt", "out.dat"}, "layout 1 [refs.txt] [out.dat]"},
      {{"--layout", "hanging", "refs.txt", "out.dat"}, "layout 1 [refs.txt] [out.dat]"},
      {{"--layout=flush", "refs.txt", "out.dat"}, "layout 2 [refs.txt] [out.dat]"},
      {{"--layout", "standard", "refs.txt", "out.dat"}, "layout 3 [refs.txt] [out.dat]"},
      {{"-l", "2", "refs.txt", "out.dat"}, "layout 2 [refs.txt] [out.dat]"},
      {{"-l3", "refs.txt", "out.dat"}, "layout 3 [refs.txt] [out.dat]"},
      {{"--layout=1", "refs.txt", "out.dat"}, "layout 1 [refs.txt] [out.dat]"},
      // Options anywhere; the last layout counts.
      {{"refs.txt", "--layout", "flush", "out.dat", "-l", "3"}, "layout 3 [refs.txt] [out.dat]"},
      {{"--quiet", "refs.txt", "out.dat"}, "layout 1 [refs.txt] [out.dat] quiet"},
      {{"-ql", "flush", "refs.txt", "out.dat"}, "layout 2 [refs.txt] [out.dat] quiet"},
      {{"-", "-"}, "layout 1 [-] [-]"},
      // Behind "--" everything is a name, a dash first or not.
      {{"--", "-refs.txt", "--out.dat"}, "layout 1 [-refs.txt] [--out.dat]"},
      {{"-q", "--", "-", "-q"}, "layout 1 [-] [-q] quiet"},
      // Names are taken as given: no capitals, no blanks dropped.
      {{" refs.txt", "Out.dat "}, "layout 1 [ refs.txt] [Out.dat ]"},
      // --help and --version win over anything else, wrong or not.
      {{"--help", "refs.txt", "out.dat"}, "help"},
      {{"refs.txt", "out.dat", "-h"}, "help"},
      {{"--frob", "--help"}, "help"},
      {{"--version"}, "version"},
      {{"--layout", "9", "--version"}, "version"},
      {{"--version", "--help"}, "version"},
      {{"--", "--help", "out.dat"}, "layout 1 [--help] [out.dat]"},
      // The format: named, or told by OUTPUT's extension when not named
      // (1 csl-json, 2 bibtex, 3 ris; csv is not shown).
      {{"--format", "csl-json", "refs.txt", "out.dat"}, "layout 1 [refs.txt] [out.dat] format 1"},
      {{"--format=bibtex", "refs.txt", "-"}, "layout 1 [refs.txt] [-] format 2"},
      {{"refs.txt", "out.dat", "--format", "ris"}, "layout 1 [refs.txt] [out.dat] format 3"},
      {{"refs.txt", "out.json"}, "layout 1 [refs.txt] [out.json] format 1"},
      {{"refs.txt", "Out.BIB"}, "layout 1 [refs.txt] [Out.BIB] format 2"},
      {{"refs.txt", "dir/out.ris"}, "layout 1 [refs.txt] [dir/out.ris] format 3"},
      {{"--format", "csv", "refs.txt", "out.json"}, "layout 1 [refs.txt] [out.json]"},
      {{"--format", "ris", "--format", "csv", "a", "b.bib"}, "layout 1 [a] [b.bib]"},
      {{"refs.txt", ".json"}, "layout 1 [refs.txt] [.json]"},
      {{"refs.txt", "dir/.bib"}, "layout 1 [refs.txt] [dir/.bib]"},
      {{"refs.txt", "out.json.dat"}, "layout 1 [refs.txt] [out.json.dat]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(converter_outcome(c.args), c.outcome) << ::testing::PrintToString(c.args);
  }
}

TEST(ConverterCommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--quiet"}, "missing INPUT and OUTPUT"},
      {{"refs.txt"}, "missing OUTPUT behind INPUT 'refs.txt'"},
      {{"a", "b", "c"}, "one INPUT and one OUTPUT are named by two operands; 'c' is a third"},
      {{"", "out.dat"}, "an empty file name"},
      {{"refs.txt", ""}, "an empty file name"},
      {{"--layout", "4", "a", "b"},
       "unknown layout '4': choose hanging, flush or standard (or 1, 2, 3)"},
      {{"--layout=Hanging", "a", "b"},
       "unknown layout 'Hanging': choose hanging, flush or standard (or 1, 2, 3)"},
      {{"--layout="}, "unknown layout '': choose hanging, flush or standard (or 1, 2, 3)"},
      {{"a", "b", "--layout"}, "option '--layout' needs a value"},
      {{"a", "b", "-l"}, "option '-l' needs a value"},
      {{"--frob", "a", "b"}, "unknown option '--frob'"},
      {{"-x", "a", "b"}, "unknown option '-x'"},
      {{"-qx", "a", "b"}, "unknown option '-x'"},
      {{"--quiet=yes", "a", "b"}, "option '--quiet' takes no value"},
      {{"--lay", "flush", "a", "b"}, "unknown option '--lay'"},
      {{"--format", "json", "a", "b"},
       "unknown format 'json': choose csv, csl-json, bibtex or ris"},
      {{"--format=CSV", "a", "b"}, "unknown format 'CSV': choose csv, csl-json, bibtex or ris"},
      {{"a", "b", "--format"}, "option '--format' needs a value"},
      // The first mistake is the one told.
      {{"--frob", "-x", "a"}, "unknown option '--frob'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(converter_outcome(c.args), "usage: " + c.message) << ::testing::PrintToString(c.args);
  }
}

// Adds a word only for a setting that differs from its default, and ends with what printed()
// derives from the settings together. For example --json -r m.txt gives "[-] report [m.txt] json
// -> json".
std::string describe(const EvaluatorCommand& command) {
  switch (command.action) {
    case EvaluatorCommand::Action::kHelp:
      return "help";
    case EvaluatorCommand::Action::kVersion:
      return "version";
    case EvaluatorCommand::Action::kEvaluate:
      break;
  }
  std::string text = "[" + command.input + "]";
  if (!command.report.empty()) text += " report [" + command.report + "]";
  if (command.json) text += " json";
  // The database is optional and is dereferenced only once it is known to be set. Its number shows
  // which spellings mean the same: postgresql and postgres both give 1, mysql and mariadb both
  // give 2.
  if (command.sql) text += " sql " + std::to_string(static_cast<int>(*command.sql));
  // "refs" is taken as the default name, so a command that names that very table is described as
  // if --table had not been given.
  if (command.table != "refs") text += " table " + command.table;
  if (command.quiet) text += " quiet";
  switch (command.printed()) {
    case EvaluatorCommand::Printed::kReport:
      return text + " -> report";
    case EvaluatorCommand::Printed::kJson:
      return text + " -> json";
    case EvaluatorCommand::Printed::kSql:
      return text + " -> sql";
    case EvaluatorCommand::Printed::kNothing:
      return text + " -> nothing";
  }
  // Reached only if printed() gives a value not listed above; the text then lacks its arrow and
  // matches no row of the table.
  return text;
}

std::string evaluator_outcome(std::vector<std::string> words) {
  Args args(std::move(words));
  try {
    return describe(read_evaluator_command(args.span()));
  } catch (const UsageError& error) {
    return "usage: " + error.message;
  }
}

TEST(EvaluatorCommandLine, EachFormOfEachOption) {
  struct Case {
    std::vector<std::string> args;
    std::string outcome;
  };
  // The part behind the arrow follows one rule: --json or --sql takes standard output, even with a
  // report going to a file; otherwise the report is printed there, unless --report names a file,
  // which leaves nothing to print. "-r -" names standard output itself and so prints the report.
  const std::vector<Case> cases = {
      {{"refs.dat"}, "[refs.dat] -> report"},
      {{"-"}, "[-] -> report"},
      // No name: standard input.
      {{"--quiet"}, "[-] quiet -> report"},
      {{"-q", "refs.dat"}, "[refs.dat] quiet -> report"},
      {{"--report", "MAX.DAT", "refs.dat"}, "[refs.dat] report [MAX.DAT] -> nothing"},
      {{"--report=max.txt", "refs.dat"}, "[refs.dat] report [max.txt] -> nothing"},
      {{"-r", "max.txt", "refs.dat"}, "[refs.dat] report [max.txt] -> nothing"},
      {{"-rmax.txt"}, "[-] report [max.txt] -> nothing"},
      {{"--report", "-", "refs.dat"}, "[refs.dat] report [-] -> report"},
      {{"--json", "refs.dat"}, "[refs.dat] json -> json"},
      {{"--json", "-r", "m.txt"}, "[-] report [m.txt] json -> json"},
      {{"--sql", "sqlite", "refs.dat"}, "[refs.dat] sql 0 -> sql"},
      {{"--sql=postgresql", "refs.dat"}, "[refs.dat] sql 1 -> sql"},
      {{"--sql", "postgres", "refs.dat"}, "[refs.dat] sql 1 -> sql"},
      {{"--sql", "mysql"}, "[-] sql 2 -> sql"},
      {{"--sql", "mariadb"}, "[-] sql 2 -> sql"},
      {{"--sql", "mysql", "--table", "my_refs_2"}, "[-] sql 2 table my_refs_2 -> sql"},
      {{"--table=_t", "--sql=sqlite", "-r", "m", "x"}, "[x] report [m] sql 0 table _t -> sql"},
      {{"--", "-q"}, "[-q] -> report"},
      {{"-h", "--frob"}, "help"},
      {{"a", "b", "--version"}, "version"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(evaluator_outcome(c.args), c.outcome) << ::testing::PrintToString(c.args);
  }
}

TEST(EvaluatorCommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Several rows hold options that are valid alone and clash together: two that would both print
  // on standard output, or --table without --sql. The 64 letters are one more than the first
  // character and the 62 that may follow it; the check after the loop takes 63.
  const std::vector<Case> cases = {
      {{"a", "b"}, "one INPUT is read; 'b' is a second"},
      {{""}, "an empty file name"},
      {{"--report=", "a"}, "an empty file name for --report"},
      {{"a", "--report"}, "option '--report' needs a value"},
      {{"--sql", "oracle", "a"},
       "unknown database 'oracle' for --sql: choose sqlite, postgresql or mysql"},
      {{"--sql"}, "option '--sql' needs a value"},
      {{"--json", "--sql", "sqlite"}, "--json and --sql both print on standard output: choose one"},
      {{"--table", "t"}, "--table names the table of --sql"},
      {{"--sql", "sqlite", "--table", "1refs"},
       "the table name '1refs' is not a letter or _ followed by up to 62 letters, digits and _"},
      {{"--sql", "sqlite", "--table", "my-refs"},
       "the table name 'my-refs' is not a letter or _ followed by up to 62 letters, digits and _"},
      {{"--sql", "sqlite", "--table", "refs; drop table x"},
       "the table name 'refs; drop table x' is not a letter or _ followed by up to 62 letters, "
       "digits and _"},
      {{"--sql", "sqlite", "--table", std::string(64, 't')},
       "the table name '" + std::string(64, 't') +
           "' is not a letter or _ followed by up to 62 letters, digits and _"},
      {{"--report", "-", "--json"},
       "--report - and --json both print on standard output: choose one"},
      {{"-r", "-", "--sql", "mysql"},
       "--report - and --sql both print on standard output: choose one"},
      {{"--json=yes"}, "option '--json' takes no value"},
      {{"--layout", "1"}, "unknown option '--layout'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(evaluator_outcome(c.args), "usage: " + c.message) << ::testing::PrintToString(c.args);
  }
  // 63 characters is PostgreSQL's limit, and still taken.
  EXPECT_EQ(evaluator_outcome({"--sql", "sqlite", "--table", std::string(63, 't')}),
            "[-] sql 0 table " + std::string(63, 't') + " -> sql");
}

}  // namespace
}  // namespace quillon
