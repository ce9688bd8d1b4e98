// Failures once the new output is complete and in place: the directory's
// sync, the close of the input. The run keeps its non-zero exit, but the
// message says that the output is there, and for the sync that it may not
// survive a power cut. The system calls fail through a preloaded library;
// the files are real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/command_line/command_line_runs.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

std::vector<std::string> with_fault(const std::string& fault) {
  // A sanitizer's runtime need not come first for this library.
  return {"LD_PRELOAD=" QUILLON_FAULT_SHIM, fault,
          "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1"};
}

TEST(AfterTheRename, AFailureSaysTheNewOutputIsInPlace) {
  const std::string in_place = " is complete and in place";
  const std::string power_cut = " but may not survive a power cut";
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    std::string keys;
    std::string fault;
    int status;
    std::string errors;
    std::string screen;  // the dialogue's report, its rows apart
    std::string output_name;
    std::string output;  // what it holds
    std::string printed;
  } cases[] = {
      {"converter, directory sync",
       QUILLON_CONVERTER,
       {"refs.txt", "earlier.dat"},
       "",
       "QUILLON_FAIL_DIRECTORY_SYNC=1",
       101,
       "quillon255: earlier.dat: syncing its directory: input/output error; earlier.dat" +
           in_place + power_cut + "\n",
       "",
       "earlier.dat",
       std::string(kRecords),
       ""},
      {"converter, closing the input",
       QUILLON_CONVERTER,
       {"refs.txt", "earlier.dat"},
       "",
       "QUILLON_FAIL_CLOSE_OF=refs.txt",
       100,
       "quillon255: refs.txt: closing it after reading: input/output error; earlier.dat" +
           in_place + "\n",
       "",
       "earlier.dat",
       std::string(kRecords),
       ""},
      {"converter to standard output, closing the input",
       QUILLON_CONVERTER,
       {"refs.txt", "-"},
       "",
       "QUILLON_FAIL_CLOSE_OF=refs.txt",
       100,
       "quillon255: refs.txt: closing it after reading: input/output error; standard output is "
       "complete\n",
       "",
       "earlier.dat",
       "earlier\r\n",
       std::string(kRecords)},
      {"evaluator, directory sync",
       QUILLON_EVALUATOR,
       {"-r", "earlier.dat", "records.dat"},
       "",
       "QUILLON_FAIL_DIRECTORY_SYNC=1",
       101,
       "yardlo: earlier.dat: syncing its directory: input/output error; earlier.dat" + in_place +
           power_cut + "\n",
       "",
       "earlier.dat",
       report_for("records.dat"),
       ""},
      {"evaluator, closing the input",
       QUILLON_EVALUATOR,
       {"-r", "earlier.dat", "records.dat"},
       "",
       "QUILLON_FAIL_CLOSE_OF=records.dat",
       100,
       "yardlo: records.dat: closing it after reading: input/output error; earlier.dat" + in_place +
           "\n",
       "",
       "earlier.dat",
       report_for("records.dat"),
       ""},
      {"converter's dialogue, directory sync",
       QUILLON_CONVERTER,
       {},
       "refs.txt\rout.dat\r1xx",
       "QUILLON_FAIL_DIRECTORY_SYNC=1",
       101,
       "quillon255: OUT.DAT: syncing its directory: input/output error; OUT.DAT" + in_place +
           power_cut + "\n",
       "OUT.DAT" + in_place + power_cut + ".",
       "OUT.DAT",
       std::string(kRecords),
       ""},
      {"converter's dialogue, closing the input",
       QUILLON_CONVERTER,
       {},
       "refs.txt\rout.dat\r1xx",
       "QUILLON_FAIL_CLOSE_OF=refs.txt",
       100,
       "quillon255: refs.txt: closing it after reading: input/output error; OUT.DAT" + in_place +
           "\n",
       "OUT.DAT" + in_place + ".",
       "OUT.DAT",
       std::string(kRecords),
       ""},
      {"evaluator's dialogue, directory sync",
       QUILLON_EVALUATOR,
       {},
       "records.dat\rx",
       "QUILLON_FAIL_DIRECTORY_SYNC=1",
       101,
       "yardlo: MAX.DAT: syncing its directory: input/output error; MAX.DAT" + in_place +
           power_cut + "\n",
       "MAX.DAT" + in_place + power_cut + ".",
       "MAX.DAT",
       report_for("records.dat"),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory directory;
    lay_out_files(directory.path());
    ProcessResult run = run_program(c.program, c.args, directory.path(), c.keys, Output::kPipe,
                                    with_fault(c.fault));
    EXPECT_EQ(run.end, ProcessEnd::exited(c.status));
    EXPECT_EQ(run.errors, c.errors);
    if (!c.screen.empty()) {
      EXPECT_NE(run.output.find(c.screen), std::string::npos) << run.output;
    } else {
      EXPECT_EQ(run.output, c.printed);
    }
    EXPECT_EQ(file_or(directory.path() + "/" + c.output_name), c.output);
    for (const std::string& name : names_in(directory.path())) {
      EXPECT_EQ(name.find(".partial-"), std::string::npos) << name << " is left";
    }
  }
}

}  // namespace
}  // namespace quillon::command_line_test
