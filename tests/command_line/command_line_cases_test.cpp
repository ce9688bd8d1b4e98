// Both programs' command lines through the real programs, case by case:
// each option, "-" for standard input and output, every kind of failed
// file, and usage errors. Each case names the exit status, all that goes
// to standard error and all that goes to standard output (the data and
// nothing else), and the files afterwards; no other file appears.
#include <gtest/gtest.h>
#include <signal.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/program_version.h"
#include "converter/converter_options.h"
#include "evaluator/evaluator_options.h"
#include "tests/command_line/command_line_runs.h"
#include "tests/support/run_fixtures.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

// Runs the converter in its two editions and the evaluator as real programs and compares how they
// end, what they write and what they leave behind with expected text. Most tests fill a table of
// Case values and hand them one by one to run_case, which lays out sample files in a new scratch
// directory, runs the program there and checks status, streams and names. Help and version texts
// are taken from functions called in the test itself, most other texts are spelled out here. The
// last two tests go round run_case, because they change permissions and start the program as
// another user. Cases share nothing but constant strings, so their order does not matter.
constexpr char kMissing[] = "<missing>";

struct Case {
  std::string title;
  std::string program;
  std::vector<std::string> args{};
  std::string input{};  // standard input
  Output output = Output::kPipe;
  std::vector<std::string> environment{};
  int status = 0;
  int signal = 0;  // the signal that ends the run instead of an exit status
  std::string errors{};
  std::string printed{};
  // What names hold afterwards; kMissing for nothing.
  std::vector<std::pair<std::string, std::string>> files{};
};

void run_case(const Case& c) {
  SCOPED_TRACE(c.title);
  ScratchDirectory directory;
  lay_out_files(directory.path());
  std::set<std::string> expected_names = names_in(directory.path());
  ProcessResult run =
      run_program(c.program, c.args, directory.path(), c.input, c.output, c.environment);
  EXPECT_EQ(run.end, c.signal != 0 ? ProcessEnd::killed(c.signal) : ProcessEnd::exited(c.status));
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(run.output, c.output == Output::kPipe ? c.printed : "");
  for (const auto& [name, bytes] : c.files) {
    EXPECT_EQ(file_or(directory.path() + "/" + name), bytes) << name;
    if (bytes != kMissing && name.find('/') == std::string::npos) expected_names.insert(name);
  }
  // No temporary, no work file, nothing else.
  EXPECT_EQ(names_in(directory.path()), expected_names);
  EXPECT_EQ(file_or(directory.path() + "/refs.txt"), kHangingReferences);
}

// Builds the two lines a usage error prints. For "yardlo" and "unknown option '--layout'" they are
// "yardlo: unknown option '--layout'" and "Try 'yardlo --help' for more information.", each with a
// line feed. The views are turned into strings first, as a string and a string_view cannot be
// joined with +.
std::string usage_error(std::string_view program, std::string_view message) {
  return std::string(program) + ": " + std::string(message) + "\nTry '" + std::string(program) +
         " --help' for more information.\n";
}

// The value used to start the program. Messages are expected under the plain name quillon255, so
// the tests spell that name out and do not derive it from this string.
const std::string kConverter = QUILLON_CONVERTER;
const std::string kRecordsText(kRecords);

TEST(ConverterCases, EachOptionAndStream) {
  // The three layouts are tried by name and by number: hanging or 1 on refs.txt, flush or 2 on
  // flush.txt, standard or 3 on std.txt. These inputs are laid out differently but must all give
  // the same kRecordsText, so a layout that was ignored or mixed up would show as different
  // records. Options are also put before, between and behind the names. An input without
  // references is still a success: the output is empty, a warning says so, and --quiet removes the
  // warning.
  const std::vector<Case> cases = {
      {.title = "hanging indent by default",
       .program = kConverter,
       .args = {"refs.txt", "out.dat"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "--layout hanging",
       .program = kConverter,
       .args = {"--layout", "hanging", "refs.txt", "out.dat"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "-l1",
       .program = kConverter,
       .args = {"-l1", "refs.txt", "out.dat"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "--layout=flush",
       .program = kConverter,
       .args = {"--layout=flush", "flush.txt", "out.dat"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "--layout 2 behind the names",
       .program = kConverter,
       .args = {"flush.txt", "out.dat", "--layout", "2"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "-l standard",
       .program = kConverter,
       .args = {"-l", "standard", "std.txt", "out.dat"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "--layout 3",
       .program = kConverter,
       .args = {"--layout", "3", "std.txt", "out.dat"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "--quiet",
       .program = kConverter,
       .args = {"--quiet", "refs.txt", "out.dat"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "-q",
       .program = kConverter,
       .args = {"refs.txt", "-q", "out.dat"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "standard input",
       .program = kConverter,
       .args = {"-", "out.dat"},
       .input = std::string(kHangingReferences),
       .files = {{"out.dat", kRecordsText}}},
      {.title = "standard output",
       .program = kConverter,
       .args = {"refs.txt", "-"},
       .printed = kRecordsText},
      {.title = "both streams",
       .program = kConverter,
       .args = {"-l", "flush", "-", "-"},
       .input = std::string(kFlushReferences),
       .printed = kRecordsText},
      {.title = "the output name as given",
       .program = kConverter,
       .args = {"refs.txt", "Lower.Dat"},
       .files = {{"Lower.Dat", kRecordsText}, {"LOWER.DAT", kMissing}}},
      {.title = "an earlier file replaced",
       .program = kConverter,
       .args = {"refs.txt", "earlier.dat"},
       .files = {{"earlier.dat", kRecordsText}}},
      {.title = "a name with a dash behind --",
       .program = kConverter,
       .args = {"--", "-dash.txt", "out.dat"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "an input through a link",
       .program = kConverter,
       .args = {"link.txt", "out.dat"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "an output into a directory",
       .program = kConverter,
       .args = {"refs.txt", "sub/out.dat"},
       .files = {{"sub/out.dat", kRecordsText}}},
      {.title = "standard output unused",
       .program = kConverter,
       .args = {"refs.txt", "out.dat"},
       .output = Output::kFull,
       .files = {{"out.dat", kRecordsText}}},
      {.title = "the work file where TMPDIR says",
       .program = kConverter,
       .args = {"refs.txt", "out.dat"},
       .environment = {"TMPDIR=sub"},
       .files = {{"out.dat", kRecordsText}}},
      {.title = "an empty input",
       .program = kConverter,
       .args = {"empty.txt", "out.dat"},
       .errors = "quillon255: empty.txt: no reference found; out.dat is empty\n",
       .files = {{"out.dat", ""}}},
      {.title = "an empty input, quiet", .program = kConverter, .args = {"-q", "empty.txt", "-"}},
      {.title = "no reference on standard input",
       .program = kConverter,
       .args = {"-", "-"},
       .input = "\r\n  \r\n",
       .errors = "quillon255: standard input: no reference found; standard output is empty\n"},
  };
  for (const Case& c : cases) run_case(c);
  // Standard error stays empty whatever the layout: a run's progress is
  // only for a terminal.
}

// The final screen's notes of the dialogue, as warnings on standard error;
// --quiet silences them.
TEST(ConverterCases, WarningsOfTheRecords) {
  const std::string no_years =
      "Notes on river gravels. Journal of Small Streams 4.\r\n"
      "Orsk, K. M., 1987, The water table: a survey.\r\n"
      "Maps and more maps.\r\n";
  const std::string no_years_records =
      "\"\",\"\",\"Notes on river gravels\",\" \",\"Journal of Small Streams 4.\"\r\n"
      "\"Orsk, K. M.\",\"1987\",\"The water table\",\" \",\"a survey.\"\r\n"
      "\"\",\"\",\"Maps and more maps\",\" \",\" \"\r\n";
  // 150 words of 7 letters behind the year: 1226 characters in all.
  std::string long_reference = "Velliner, A. 1990, ";
  for (int i = 0; i < 150; ++i) {
    long_reference += (i == 0 ? "" : " ") + std::string("word") + char('0' + i / 100) +
                      char('0' + i / 10 % 10) + char('0' + i % 10);
  }
  long_reference += ": J 4.\r\n";
  const std::vector<Case> cases = {
      {.title = "references without a year",
       .program = kConverter,
       .args = {"-", "-"},
       .input = no_years,
       .errors = "quillon255: standard input: 2 references have no year (first: reference 1)\n",
       .printed = no_years_records},
      {.title = "--quiet",
       .program = kConverter,
       .args = {"-q", "-", "-"},
       .input = no_years,
       .printed = no_years_records},
  };
  for (const Case& c : cases) run_case(c);
  // Whose records the table of the dialogue's output checks: here only
  // what standard error says of them.
  for (const auto& [program, limit] :
       {std::pair{kConverter, 255}, std::pair{std::string(QUILLON_CONVERTER_254), 254}}) {
    const std::string name = "quillon" + std::to_string(limit);
    ScratchDirectory directory;
    ProcessResult run = run_program(program, {"-", "out.dat"}, directory.path(),
                                    std::string(kHangingReferences) + long_reference);
    EXPECT_EQ(run.end, ProcessEnd::exited(0));
    EXPECT_EQ(run.errors, name +
                              ": standard input: 1 reference was cut at 1020 characters "
                              "(reference 3)\n" +
                              name + ": standard input: 1 reference has a field over " +
                              std::to_string(limit) + " characters (reference 3)\n");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(count_line_ends(directory.read("out.dat").value_or("")), 3);
  }
}

TEST(ConverterCases, FailedFiles) {
  const std::string earlier = "earlier\r\n";
  const std::vector<Case> cases = {
      {.title = "a missing input",
       .program = kConverter,
       .args = {"missing.txt", "earlier.dat"},
       .status = 2,
       .errors = "quillon255: missing.txt: no such file\n",
       .files = {{"earlier.dat", earlier}}},
      // Control characters in a name are escaped: the message stays one
      // line and cannot steer the terminal.
      {.title = "a missing input whose name holds a line feed",
       .program = kConverter,
       .args = {"no\nsuch", "earlier.dat"},
       .status = 2,
       .errors = "quillon255: no\\nsuch: no such file\n",
       .files = {{"earlier.dat", earlier}}},
      {.title = "an output in a missing directory, an escape and a tab in its name",
       .program = kConverter,
       .args = {"refs.txt", "no\x1b[2Jdir/out\t.dat"},
       .status = 3,
       .errors = "quillon255: no\\x1b[2Jdir/out\\t.dat: no such directory\n"},
      {.title = "a directory as input",
       .program = kConverter,
       .args = {"sub", "out.dat"},
       .status = 5,
       .errors = "quillon255: sub: is a directory\n",
       .files = {{"out.dat", kMissing}}},
      {.title = "an input in a missing directory",
       .program = kConverter,
       .args = {"nodir/refs.txt", "out.dat"},
       .status = 2,
       .errors = "quillon255: nodir/refs.txt: no such file\n",
       .files = {{"out.dat", kMissing}}},
      {.title = "an input behind a file",
       .program = kConverter,
       .args = {"refs.txt/x", "out.dat"},
       .status = 3,
       .errors = "quillon255: refs.txt/x: a part of the name is not a directory\n",
       .files = {{"out.dat", kMissing}}},
      {.title = "an output in a missing directory",
       .program = kConverter,
       .args = {"refs.txt", "nodir/out.dat"},
       .status = 3,
       .errors = "quillon255: nodir/out.dat: no such directory\n"},
      {.title = "a directory as output",
       .program = kConverter,
       .args = {"refs.txt", "sub"},
       .status = 5,
       .errors = "quillon255: sub: is a directory\n"},
      {.title = "a full disk as output",
       .program = kConverter,
       .args = {"refs.txt", "/dev/full"},
       .status = 101,
       .errors = "quillon255: /dev/full: no space left on the device\n"},
      {.title = "standard output on a full disk",
       .program = kConverter,
       .args = {"refs.txt", "-"},
       .output = Output::kFull,
       .status = 101,
       .errors = "quillon255: standard output: no space left on the device\n"},
      {.title = "standard output closed",
       .program = kConverter,
       .args = {"refs.txt", "-"},
       .output = Output::kClosed,
       .status = 6,
       .errors = "quillon255: standard output: not open\n"},
      {.title = "standard output a broken pipe",
       .program = kConverter,
       .args = {"refs.txt", "-"},
       .output = Output::kBrokenPipe,
       .signal = SIGPIPE},
      {.title = "no directory for the work file",
       .program = kConverter,
       .args = {"refs.txt", "earlier.dat"},
       .environment = {"TMPDIR=/nonexistent-quillon"},
       .status = 3,
       .errors = "quillon255: work file in /nonexistent-quillon: no such directory\n",
       .files = {{"earlier.dat", earlier}}},
      {.title = "the output is the input",
       .program = kConverter,
       .args = {"refs.txt", "refs.txt"},
       .status = 1,
       .errors =
           "quillon255: refs.txt: would replace the input file refs.txt; nothing was changed\n"},
      {.title = "the output leads to the input",
       .program = kConverter,
       .args = {"refs.txt", "link.txt"},
       .status = 1,
       .errors =
           "quillon255: link.txt: would replace the input file refs.txt; nothing was changed\n"},
      {.title = "the output by another name of the input",
       .program = kConverter,
       .args = {"./sub/../refs.txt", "refs.txt"},
       .status = 1,
       .errors =
           "quillon255: refs.txt: would replace the input file ./sub/../refs.txt; nothing was "
           "changed\n"},
  };
  for (const Case& c : cases) run_case(c);
}

// Only the operand "-" itself is a stream: "./-" names a file called "-",
// which a run that reads standard input or writes standard output is no
// conflict with, and which it reads or replaces like any other file.
TEST(ConverterCases, AFileNamedDashIsNoStream) {
  const std::string earlier = "earlier\r\n";
  struct DashCase {
    std::string title;
    std::vector<std::string> args;
    std::string input;    // standard input
    std::string printed;  // standard output
    std::string dash;     // the file "-" afterwards
  } cases[] = {
      {"the file as input, standard output",
       {"./-", "-"},
       "",
       kRecordsText,
       std::string(kHangingReferences)},
      {"standard input, the file as output",
       {"-", "./-"},
       std::string(kHangingReferences),
       "",
       kRecordsText},
  };
  for (const DashCase& c : cases) {
    SCOPED_TRACE(c.title);
    ScratchDirectory directory;
    directory.write("-", c.args[0] == "-" ? earlier : std::string(kHangingReferences));
    const ProcessResult run = run_program(kConverter, c.args, directory.path(), c.input);
    EXPECT_EQ(run.end, ProcessEnd::exited(0));
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, c.printed);
    EXPECT_EQ(file_or(directory.path() + "/-"), c.dash);
    EXPECT_EQ(names_in(directory.path()), std::set<std::string>{"-"});
  }
}

TEST(ConverterCases, UsageHelpAndVersion) {
  // Fetched from the usage function, so the cases show that the program prints this text on
  // standard output and ends with 0. They do not check its wording.
  const std::string usage = converter_usage("quillon255", 255);
  // Messages quote the word that was wrong, so the expected texts contain it as typed. Asking for
  // help wins over the rest: -h behind two good names converts nothing, and --help before an
  // unknown option reports no mistake. Help that cannot be written is a failure like any other
  // output, with 101.
  const std::vector<Case> cases = {
      {.title = "no names",
       .program = kConverter,
       .args = {"--quiet"},
       .status = 64,
       .errors = usage_error("quillon255", "missing INPUT and OUTPUT")},
      {.title = "one name",
       .program = kConverter,
       .args = {"refs.txt"},
       .status = 64,
       .errors = usage_error("quillon255", "missing OUTPUT behind INPUT 'refs.txt'")},
      {.title = "three names",
       .program = kConverter,
       .args = {"refs.txt", "out.dat", "x"},
       .status = 64,
       .errors = usage_error("quillon255",
                             "one INPUT and one OUTPUT are named by two operands; 'x' is a third"),
       .files = {{"out.dat", kMissing}}},
      {.title = "a layout unknown",
       .program = kConverter,
       .args = {"--layout", "indent", "refs.txt", "out.dat"},
       .status = 64,
       .errors = usage_error(
           "quillon255", "unknown layout 'indent': choose hanging, flush or standard (or 1, 2, 3)"),
       .files = {{"out.dat", kMissing}}},
      {.title = "an option unknown",
       .program = kConverter,
       .args = {"--frob", "refs.txt", "out.dat"},
       .status = 64,
       .errors = usage_error("quillon255", "unknown option '--frob'")},
      {.title = "a letter unknown",
       .program = kConverter,
       .args = {"-x", "refs.txt", "out.dat"},
       .status = 64,
       .errors = usage_error("quillon255", "unknown option '-x'")},
      {.title = "a value missing",
       .program = kConverter,
       .args = {"refs.txt", "out.dat", "--layout"},
       .status = 64,
       .errors = usage_error("quillon255", "option '--layout' needs a value")},
      {.title = "an empty name",
       .program = kConverter,
       .args = {"refs.txt", ""},
       .status = 64,
       .errors = usage_error("quillon255", "an empty file name")},
      {.title = "--help", .program = kConverter, .args = {"--help"}, .printed = usage},
      {.title = "-h among names, which are left alone",
       .program = kConverter,
       .args = {"refs.txt", "out.dat", "-h"},
       .printed = usage,
       .files = {{"out.dat", kMissing}}},
      {.title = "--help before a mistake",
       .program = kConverter,
       .args = {"--help", "--frob"},
       .printed = usage},
      {.title = "--help on a full disk",
       .program = kConverter,
       .args = {"--help"},
       .output = Output::kFull,
       .status = 101,
       .errors = "quillon255: standard output: no space left on the device\n"},
      {.title = "--version",
       .program = kConverter,
       .args = {"--version"},
       .printed = version_text("quillon255")},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(ConverterCases, TheOtherEdition) {
  const std::string converter_254 = QUILLON_CONVERTER_254;
  // A small selection, enough to show that this edition converts the same and uses its own name in
  // failures, usage errors, help and version.
  const std::vector<Case> cases = {
      {.title = "a conversion",
       .program = converter_254,
       .args = {"--layout", "flush", "flush.txt", "-"},
       .printed = kRecordsText},
      {.title = "a failure",
       .program = converter_254,
       .args = {"missing.txt", "out.dat"},
       .status = 2,
       .errors = "quillon254: missing.txt: no such file\n"},
      {.title = "a usage error",
       .program = converter_254,
       .args = {"a"},
       .status = 64,
       .errors = usage_error("quillon254", "missing OUTPUT behind INPUT 'a'")},
      {.title = "--help",
       .program = converter_254,
       .args = {"-h"},
       .printed = converter_usage("quillon254", 254)},
      {.title = "--version",
       .program = converter_254,
       .args = {"--version"},
       .printed = version_text("quillon254")},
  };
  for (const Case& c : cases) run_case(c);
  // The --help case above compares the program with this same function, and would pass even if the
  // number given to it were ignored. Here the text itself must contain the limit.
  EXPECT_NE(converter_usage("quillon254", 254).find("at most 254 characters"), std::string::npos);
}

// What --version says: the project's version and the commit, when known.
TEST(ConverterCases, VersionNamesTheProjectVersion) {
  // Asks the function directly and starts no program; the --version cases compare the programs
  // with it.
  const std::string text = version_text("quillon255");
  const std::string start = std::string("quillon255 ") + QUILLON_PROJECT_VERSION;
  // The version must be followed by a line feed or by " (commit ". A longer version that merely
  // begins the same is thereby refused: with 1.2 as the project's version, a text saying 1.20
  // would fail.
  EXPECT_TRUE(text == start + "\n" || text.starts_with(start + " (commit ")) << text;
  // An empty commit means that it is not known, and then the check above is all that can be asked.
  // Otherwise the whole line is fixed, with the commit in brackets and at least 12 characters
  // long.
  if (!build_commit().empty()) {
    EXPECT_EQ(text, start + " (commit " + std::string(build_commit()) + ")\n");
    EXPECT_GE(build_commit().size(), 12u);
  }
}

// Messages of this program are expected under the name yardlo.
const std::string kEvaluator = QUILLON_EVALUATOR;

// Expected JSON for the two references of kRecords. The argument is put in as it is and must
// already be a JSON value: "\"records.dat\"" with its own quotes for a file, or null for standard
// input, which has no name. In these records bytes and characters agree in all five fields;
// differences are tested with utf8.dat.
std::string json_of_records(std::string_view file) {
  return "{\n  \"file\": " + std::string(file) +
         ",\n"
         "  \"references\": 2,\n"
         "  \"fields\": {\n"
         "    \"author\": {\"bytes\": {\"longest\": 12, \"reference\": 1}, \"characters\": "
         "{\"longest\": 12, \"reference\": 1}},\n"
         "    \"year\": {\"bytes\": {\"longest\": 4, \"reference\": 1}, \"characters\": "
         "{\"longest\": 4, \"reference\": 1}},\n"
         "    \"title1\": {\"bytes\": {\"longest\": 22, \"reference\": 1}, \"characters\": "
         "{\"longest\": 22, \"reference\": 1}},\n"
         "    \"title2\": {\"bytes\": {\"longest\": 1, \"reference\": 1}, \"characters\": "
         "{\"longest\": 1, \"reference\": 1}},\n"
         "    \"citation\": {\"bytes\": {\"longest\": 33, \"reference\": 1}, \"characters\": "
         "{\"longest\": 33, \"reference\": 1}}\n"
         "  }\n"
         "}\n";
}

TEST(EvaluatorCases, EachOptionAndStream) {
  // The report contains the name of its input, so runs on standard input need a text of their own,
  // made with "(standard input)".
  const std::string report = report_for("records.dat");
  // The widths are the longest values of json_of_records: 12, 4, 22, 1 and 33. Three cases share
  // these lines, and the ends of the statement that differ between databases are added there.
  const std::string sized =
      "  author varchar(12),\n"
      "  year varchar(4),\n"
      "  title1 varchar(22),\n"
      "  title2 varchar(1),\n"
      "  citation varchar(33)\n";
  // A report file takes the report away from standard output, which must then be empty, unless
  // --json or --sql has something to print there; in that case both are written. The sqlite
  // columns are plain text without a width, so lengths matter only to the other two databases. For
  // utf8.dat the widths count characters: author is 10 although its bytes are 12. An empty file
  // still gives varchar(1), as PostgreSQL refuses a width of 0.
  const std::vector<Case> cases = {
      {.title = "the report on standard output",
       .program = kEvaluator,
       .args = {"records.dat"},
       .printed = report},
      {.title = "standard input",
       .program = kEvaluator,
       .args = {"-"},
       .input = kRecordsText,
       .printed = report_for("(standard input)")},
      {.title = "no name is standard input",
       .program = kEvaluator,
       .args = {"-q"},
       .input = kRecordsText,
       .printed = report_for("(standard input)")},
      {.title = "--quiet",
       .program = kEvaluator,
       .args = {"--quiet", "records.dat"},
       .printed = report},
      {.title = "--report FILE",
       .program = kEvaluator,
       .args = {"--report", "max.txt", "records.dat"},
       .files = {{"max.txt", report}}},
      {.title = "-r replaces an earlier file",
       .program = kEvaluator,
       .args = {"-r", "earlier.dat", "records.dat"},
       .files = {{"earlier.dat", report}}},
      {.title = "--report=-",
       .program = kEvaluator,
       .args = {"--report=-", "records.dat"},
       .printed = report},
      {.title = "--report MAX.DAT, the dialogue's name",
       .program = kEvaluator,
       .args = {"records.dat", "-r", "MAX.DAT"},
       .files = {{"MAX.DAT", report}}},
      {.title = "--json",
       .program = kEvaluator,
       .args = {"--json", "records.dat"},
       .printed = json_of_records("\"records.dat\"")},
      {.title = "--json of standard input",
       .program = kEvaluator,
       .args = {"--json", "-"},
       .input = kRecordsText,
       .printed = json_of_records("null")},
      {.title = "--json and a report file",
       .program = kEvaluator,
       .args = {"--json", "-r", "max.txt", "records.dat"},
       .printed = json_of_records("\"records.dat\""),
       .files = {{"max.txt", report}}},
      {.title = "--sql sqlite",
       .program = kEvaluator,
       .args = {"--sql", "sqlite", "records.dat"},
       .printed =
           "CREATE TABLE refs (\n  author text,\n  year text,\n  title1 text,\n  title2 text,\n"
           "  citation text\n);\n"},
      {.title = "--sql=postgresql",
       .program = kEvaluator,
       .args = {"--sql=postgresql", "records.dat"},
       .printed = "CREATE TABLE refs (\n" + sized + ");\n"},
      {.title = "--sql mysql --table",
       .program = kEvaluator,
       .args = {"--sql", "mysql", "--table", "books", "records.dat"},
       .printed = "CREATE TABLE books (\n" + sized + ") CHARACTER SET utf8mb4;\n"},
      {.title = "--sql and a report file",
       .program = kEvaluator,
       .args = {"-r", "max.txt", "--sql", "postgresql", "records.dat"},
       .printed = "CREATE TABLE refs (\n" + sized + ");\n",
       .files = {{"max.txt", report}}},
      {.title = "characters where bytes are more",
       .program = kEvaluator,
       .args = {"--sql", "postgresql", "utf8.dat"},
       .printed = "CREATE TABLE refs (\n"
                  "  author varchar(10),\n"
                  "  year varchar(4),\n"
                  "  title1 varchar(22),\n"
                  "  title2 varchar(1),\n"
                  "  citation varchar(10)\n"
                  ");\n"},
      {.title = "an empty file: room for one",
       .program = kEvaluator,
       .args = {"--sql", "postgresql", "empty.txt"},
       .printed =
           "CREATE TABLE refs (\n  author varchar(1),\n  year varchar(1),\n  title1 varchar(1),\n"
           "  title2 varchar(1),\n  citation varchar(1)\n);\n"},
      {.title = "standard output unused",
       .program = kEvaluator,
       .args = {"-r", "max.txt", "records.dat"},
       .output = Output::kFull,
       .files = {{"max.txt", report}}},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(EvaluatorCases, JsonCountsBytesAndCharactersApart) {
  // Author and citation have 12 bytes but 10 characters, so a program that used one count for both
  // would fail here. The longest title1 stands in reference 2, which shows that the number of the
  // reference is really followed and not fixed at 1.
  const Case c{
      .title = "--json of UTF-8 fields",
      .program = kEvaluator,
      .args = {"--json", "utf8.dat"},
      .printed =
          "{\n"
          "  \"file\": \"utf8.dat\",\n"
          "  \"references\": 2,\n"
          "  \"fields\": {\n"
          "    \"author\": {\"bytes\": {\"longest\": 12, \"reference\": 1}, \"characters\": "
          "{\"longest\": 10, \"reference\": 1}},\n"
          "    \"year\": {\"bytes\": {\"longest\": 4, \"reference\": 1}, \"characters\": "
          "{\"longest\": 4, \"reference\": 1}},\n"
          "    \"title1\": {\"bytes\": {\"longest\": 22, \"reference\": 2}, \"characters\": "
          "{\"longest\": 22, \"reference\": 2}},\n"
          "    \"title2\": {\"bytes\": {\"longest\": 1, \"reference\": 1}, \"characters\": "
          "{\"longest\": 1, \"reference\": 1}},\n"
          "    \"citation\": {\"bytes\": {\"longest\": 12, \"reference\": 1}, \"characters\": "
          "{\"longest\": 10, \"reference\": 1}}\n"
          "  }\n"
          "}\n"};
  run_case(c);
}

TEST(EvaluatorCases, FailedFiles) {
  const std::string earlier = "earlier\r\n";
  const std::vector<Case> cases = {
      {.title = "a missing input",
       .program = kEvaluator,
       .args = {"missing.dat", "-r", "earlier.dat"},
       .status = 2,
       .errors = "yardlo: missing.dat: no such file\n",
       .files = {{"earlier.dat", earlier}}},
      {.title = "a missing input whose name holds a carriage return",
       .program = kEvaluator,
       .args = {"no\rsuch"},
       .status = 2,
       .errors = "yardlo: no\\rsuch: no such file\n"},
      {.title = "a directory as input",
       .program = kEvaluator,
       .args = {"sub"},
       .status = 5,
       .errors = "yardlo: sub: is a directory\n"},
      {.title = "a report in a missing directory",
       .program = kEvaluator,
       .args = {"-r", "nodir/max.txt", "records.dat"},
       .status = 3,
       .errors = "yardlo: nodir/max.txt: no such directory\n"},
      {.title = "a directory as report",
       .program = kEvaluator,
       .args = {"-r", "sub", "records.dat"},
       .status = 5,
       .errors = "yardlo: sub: is a directory\n"},
      {.title = "a report on a full disk",
       .program = kEvaluator,
       .args = {"-r", "/dev/full", "records.dat"},
       .status = 101,
       .errors = "yardlo: /dev/full: no space left on the device\n"},
      {.title = "standard output on a full disk",
       .program = kEvaluator,
       .args = {"records.dat"},
       .output = Output::kFull,
       .status = 101,
       .errors = "yardlo: standard output: no space left on the device\n"},
      {.title = "JSON on a full disk",
       .program = kEvaluator,
       .args = {"--json", "records.dat"},
       .output = Output::kFull,
       .status = 101,
       .errors = "yardlo: standard output: no space left on the device\n"},
      {.title = "standard output closed",
       .program = kEvaluator,
       .args = {"--sql", "sqlite", "records.dat"},
       .output = Output::kClosed,
       .status = 6,
       .errors = "yardlo: standard output: not open\n"},
      {.title = "standard output a broken pipe",
       .program = kEvaluator,
       .args = {"records.dat"},
       .output = Output::kBrokenPipe,
       .signal = SIGPIPE},
      {.title = "the report is the input",
       .program = kEvaluator,
       .args = {"-r", "records.dat", "records.dat"},
       .status = 1,
       .errors =
           "yardlo: records.dat: would replace the input file records.dat; nothing was changed\n",
       .files = {{"records.dat", kRecordsText}}},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(EvaluatorCases, UsageHelpAndVersion) {
  // Some of these mistakes are combinations of options that are right by themselves: --json with
  // --sql, and --table without --sql. The layout option belongs to the converter and is unknown
  // here. The table name "my refs" is refused for its space, so a name that would need quotes
  // never reaches the statement.
  const std::vector<Case> cases = {
      {.title = "two inputs",
       .program = kEvaluator,
       .args = {"records.dat", "utf8.dat"},
       .status = 64,
       .errors = usage_error("yardlo", "one INPUT is read; 'utf8.dat' is a second")},
      {.title = "a database unknown",
       .program = kEvaluator,
       .args = {"--sql", "oracle", "records.dat"},
       .status = 64,
       .errors = usage_error(
           "yardlo", "unknown database 'oracle' for --sql: choose sqlite, postgresql or mysql")},
      {.title = "JSON and SQL",
       .program = kEvaluator,
       .args = {"--json", "--sql", "sqlite", "records.dat"},
       .status = 64,
       .errors =
           usage_error("yardlo", "--json and --sql both print on standard output: choose one")},
      {.title = "a table without SQL",
       .program = kEvaluator,
       .args = {"--table", "t", "records.dat"},
       .status = 64,
       .errors = usage_error("yardlo", "--table names the table of --sql")},
      {.title = "a table name to be quoted",
       .program = kEvaluator,
       .args = {"--sql", "sqlite", "--table", "my refs", "x"},
       .status = 64,
       .errors = usage_error(
           "yardlo",
           "the table name 'my refs' is not a letter or _ followed by up to 62 letters, "
           "digits and _")},
      {.title = "an option unknown",
       .program = kEvaluator,
       .args = {"--layout", "1", "records.dat"},
       .status = 64,
       .errors = usage_error("yardlo", "unknown option '--layout'")},
      {.title = "--help",
       .program = kEvaluator,
       .args = {"--help", "records.dat"},
       .printed = evaluator_usage("yardlo")},
      {.title = "--version",
       .program = kEvaluator,
       .args = {"--version"},
       .printed = version_text("yardlo")},
  };
  for (const Case& c : cases) run_case(c);
}

// As root a file without read permission is still read: the run is made
// as another user then.
TEST(FailedFiles, AnUnreadableInput) {
  for (const std::string& program : {kConverter, kEvaluator}) {
    SCOPED_TRACE(program);
    ScratchDirectory directory;
    lay_out_files(directory.path());
    // ASSERT, because with the file still readable the program would succeed and the checks below
    // would say nothing useful.
    ASSERT_EQ(::chmod((directory.path() + "/refs.txt").c_str(), 0), 0);
    std::vector<std::string> command = {program, "refs.txt"};
    // The converter needs two names, while the evaluator reads one and prints its report. Both
    // therefore have standard output as their goal, and it must stay empty. That refs.txt holds no
    // records does not matter to the evaluator, since opening it already fails.
    if (program == kConverter) command.push_back("-");
    command = as_other_user(command, directory.path());
    // An empty command says that no other user can be used here. The skip leaves the whole test,
    // so the second program is not tried either.
    if (command.empty()) GTEST_SKIP() << "no way to run as another user";
    ProcessCommand run;
    run.command = command;
    run.directory = directory.path();
    ProcessResult result = run_process(run);
    const std::string name = program == kConverter ? "quillon255" : "yardlo";
    EXPECT_EQ(result.end, ProcessEnd::exited(5));
    EXPECT_EQ(result.errors, name + ": refs.txt: permission denied\n");
    EXPECT_EQ(result.output, "");
  }
}

// A directory the run may not write in: the output's temporary cannot be
// made there, and an earlier file stays.
TEST(FailedFiles, AnOutputWhereTheRunMayNotWrite) {
  for (const std::string& program : {kConverter, kEvaluator}) {
    SCOPED_TRACE(program);
    ScratchDirectory directory;
    lay_out_files(directory.path());
    // In both commands earlier.dat is the file to be written and the input is readable, so the
    // refusal can come from the output alone.
    std::vector<std::string> command = {program};
    if (program == kConverter) {
      command.insert(command.end(), {"refs.txt", "earlier.dat"});
    } else {
      command.insert(command.end(), {"-r", "earlier.dat", "records.dat"});
    }
    command = as_other_user(command, directory.path());
    if (command.empty()) GTEST_SKIP() << "no way to run as another user";
    // Permission bits do not hold root back, so they are changed only for an ordinary user. Mode
    // 0555 still lets files be found and read but none be created, and it is set after the sample
    // files are laid out, which would otherwise fail too. After the run the mode goes back to
    // 0700, as files in a directory without write permission cannot be removed.
    if (::geteuid() != 0) {
      ASSERT_EQ(::chmod(directory.path().c_str(), 0555), 0);
    }
    ProcessCommand run;
    run.command = command;
    run.directory = directory.path();
    ProcessResult result = run_process(run);
    ::chmod(directory.path().c_str(), 0700);
    const std::string name = program == kConverter ? "quillon255" : "yardlo";
    EXPECT_EQ(result.end, ProcessEnd::exited(5));
    // The message names the output as the user gave it, not the temporary that could not be made.
    EXPECT_EQ(result.errors, name + ": earlier.dat: permission denied\n");
    EXPECT_EQ(result.output, "");
    // Fails for a missing file as well as for a changed one, so the old file must be there with
    // its old bytes.
    EXPECT_EQ(directory.read("earlier.dat"), "earlier\r\n");
  }
}

}  // namespace
}  // namespace quillon::command_line_test
