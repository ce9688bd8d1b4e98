// The reference managers' formats from the command line: chosen by
// --format or by OUTPUT's extension, on files and streams, each file whole
// for its reader (one array, one entry a reference, one RIS record each),
// and the run's notices those that apply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/command_line/command_line_runs.h"
#include "tests/support/ris_reader.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

// Three references, one of them year-comma (split by the rules for csv,
// labelled like the others for the items).
constexpr std::string_view kReferences =
    "Velliner, A. 1990, Notes on river gravels: Journal of Small Streams 4: 1-10.\n"
    "\n"
    "Orsk, K. M. (1987). The water table. Field Notes, 12(3), 3-9. https://doi.org/10.1000/wt\n"
    "\n"
    "[3] J. R. Smith and K. Jones, \"Dams,\" in Proc. Rivers, 2001, pp. 5-9.\n";

std::size_t count_of(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ItemFormats, ChosenByOptionOrByExtension) {
  ScratchDirectory directory;
  const std::string& dir = directory.path();
  directory.write("refs.txt", std::string(kReferences));
  struct Case {
    std::vector<std::string> args;
    std::string output;
    std::string start;
  };
  const std::vector<Case> cases = {
      {{"--format", "csl-json", "refs.txt", "a.dat"}, "a.dat", "[\n{\"id\":\"velliner1990a\""},
      {{"refs.txt", "b.json"}, "b.json", "[\n{\"id\":\"velliner1990a\""},
      {{"refs.txt", "c.BIB"}, "c.BIB", "@"},
      {{"--format=ris", "refs.txt", "d.txt"}, "d.txt", "TY  - "},
      {{"refs.txt", "e.ris"}, "e.ris", "TY  - "},
      {{"--format", "csv", "refs.txt", "f.json"}, "f.json", "\"Velliner, A.\",\"1990\","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProcessResult run = run_program(QUILLON_CONVERTER, c.args, dir);
    EXPECT_EQ(run.end, ProcessEnd::exited(0)) << run.errors;
    EXPECT_EQ(file_or(dir + "/" + c.output).substr(0, c.start.size()), c.start);
  }
}

TEST(ItemFormats, EachFileWholeForItsReader) {
  ScratchDirectory directory;
  const std::string& dir = directory.path();
  directory.write("refs.txt", std::string(kReferences));
  ASSERT_EQ(run_program(QUILLON_CONVERTER, {"-q", "refs.txt", "out.json"}, dir).end,
            ProcessEnd::exited(0));
  const std::string json = file_or(dir + "/out.json");
  EXPECT_EQ(json.substr(0, 2), "[\n");
  EXPECT_EQ(json.substr(json.size() - 4), "}\n]\n");
  EXPECT_EQ(count_of(json, "{\"id\":"), 3u);
  EXPECT_EQ(count_of(json, "},\n{\"id\":"), 2u);
  EXPECT_NE(json.find("\"DOI\":\"10.1000/wt\""), std::string::npos) << json;

  ASSERT_EQ(run_program(QUILLON_CONVERTER, {"-q", "refs.txt", "out.bib"}, dir).end,
            ProcessEnd::exited(0));
  const std::string bib = file_or(dir + "/out.bib");
  EXPECT_EQ(count_of(bib, "\n}\n\n"), 3u);
  EXPECT_NE(bib.find("{velliner1990a,"), std::string::npos) << bib;
  EXPECT_NE(bib.find("{orsk1987a,"), std::string::npos) << bib;

  ASSERT_EQ(run_program(QUILLON_CONVERTER, {"-q", "refs.txt", "out.ris"}, dir).end,
            ProcessEnd::exited(0));
  const RisReading ris = read_ris(file_or(dir + "/out.ris"));
  ASSERT_EQ(ris.error, "");
  ASSERT_EQ(ris.records.size(), 3u);
  EXPECT_EQ(ris.records[1].values("AU"), std::vector<std::string>{"Orsk, K. M."});
  EXPECT_EQ(ris.records[1].values("PY"), std::vector<std::string>{"1987"});
}

TEST(ItemFormats, StreamsAndAnEmptyInput) {
  ScratchDirectory directory;
  const std::string& dir = directory.path();
  const ProcessResult streamed =
      run_program(QUILLON_CONVERTER, {"-q", "--format", "bibtex", "-", "-"}, dir, kReferences);
  EXPECT_EQ(streamed.end, ProcessEnd::exited(0));
  EXPECT_EQ(count_of(streamed.output, "\n}\n\n"), 3u);
  // Nothing to convert is still a file its reader takes: an empty array.
  directory.write("empty.txt", "");
  const ProcessResult empty = run_program(QUILLON_CONVERTER, {"-q", "empty.txt", "none.json"}, dir);
  EXPECT_EQ(empty.end, ProcessEnd::exited(0));
  EXPECT_EQ(file_or(dir + "/none.json"), "[\n]\n");
  const ProcessResult empty_ris =
      run_program(QUILLON_CONVERTER, {"-q", "empty.txt", "none.ris"}, dir);
  EXPECT_EQ(file_or(dir + "/none.ris"), "");
}

TEST(ItemFormats, NoticesThatApply) {
  ScratchDirectory directory;
  const std::string& dir = directory.path();
  // A title past the field limit is no fault of an item; a missing year is.
  const std::string long_title(300, 'x');
  directory.write("refs.txt",
                  "Orsk, K. (1987). " + long_title + ". Field Notes.\n\nNo year here.\n");
  const ProcessResult csv = run_program(QUILLON_CONVERTER, {"refs.txt", "out.dat"}, dir);
  EXPECT_NE(csv.errors.find("a field over 255"), std::string::npos) << csv.errors;
  const ProcessResult json = run_program(QUILLON_CONVERTER, {"refs.txt", "out.json"}, dir);
  EXPECT_EQ(json.end, ProcessEnd::exited(0));
  EXPECT_EQ(json.errors.find("a field over"), std::string::npos) << json.errors;
  EXPECT_NE(json.errors.find("no year (reference 2)"), std::string::npos) << json.errors;
}

TEST(ItemFormats, HelpSaysHowToChoose) {
  ScratchDirectory directory;
  const ProcessResult help = run_program(QUILLON_CONVERTER, {"--help"}, directory.path());
  EXPECT_NE(help.output.find("--format=FORMAT"), std::string::npos);
  EXPECT_NE(help.output.find(".json, .bib or .ris"), std::string::npos);
}

}  // namespace
}  // namespace quillon::command_line_test
