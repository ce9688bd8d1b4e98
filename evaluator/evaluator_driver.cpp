#include "evaluator/evaluator_driver.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/dialogue.h"
#include "console/program_run.h"
#include "console/replaced_output.h"
#include "console/text_reader.h"
#include "console/text_writer.h"
#include "evaluator/max_report.h"
#include "evaluator/record_fields.h"
#include "evaluator/record_scanner.h"

namespace quillon {

namespace {

constexpr char kReportName[] = "MAX.DAT";

constexpr ProgressDisplay kEvaluatingProgress{
    7, 43, "EVALUATING FIELD LENGTHS OF REFERENCES FOR DATABASE FILE",
    "EVALUATING REFERENCE NUMBER "};

// Everything the run holds from start to end.
struct EvaluatorState {
  TextReader database;
  ReplacedOutput report;
  std::string input_name;
  // Records taken so far; during an evaluation, that record's number.
  std::int64_t count = 0;
  FieldLengths maxima{};
  FieldHolders holders{};
  // A record that does not lie whole in the reader's block.
  RecordBuffer spill;
};

void show_welcome(Console& console) {
  console.move_to(1, 7);
  console.write_line("WELCOME TO Program Yardlo--");
  console.write_line("  this program will read your delimited database file for DBASE");
  console.write_line("  or PARADOX (output by PROGRAM QUILLON) and write out the ");
  console.write_line("  maximum length for each field in the database file.");
  console.line_end();
}

// Writing the report by a name that denotes the input would replace the
// input. Files are compared by identity, not by spelling: the input by what
// its links lead to, MAX.DAT as the name itself, which is replaced without
// following it.
void check_name(Console& console, FileSystem& files, const std::string& input_name) {
  if (files.same_file(final_name(files, input_name), kReportName)) {
    refuse_names(console, "INPUT FILE", input_name, "THE REPORT FILE", kReportName);
  }
}

void set_up_files(Console& console, FileSystem& files, EvaluatorState& state) {
  console.write_line("ENTER NAME OF INPUT DATA FILE (delimited database file)");
  console.write("   Input file?  ");
  state.input_name = prompt_file_name(console);
  console.line_end();
  check_name(console, files, state.input_name);
  // The database file first: if it cannot be opened, MAX.DAT stays as it was.
  state.database.open(files, state.input_name);
  state.report.create(files, kReportName, ReplacedOutput::Links::kReplace);
}

// The end-of-text test before each record. It passes over empty lines, so
// that empty lines at the end of the file count no reference and the record
// reader never has to wait for a line that is not there.
bool another_record(TextReader& database) {
  while (database.at_line_end()) {
    if (database.at_end()) return false;
    database.skip_line();
  }
  return true;
}

// Raises each maximum that the record's length passes. Signed comparison:
// the -1 of overlapping separators never becomes a maximum, and an equal
// length leaves the holder with the earlier reference.
void keep_maxima(EvaluatorState& state, const FieldLengths& lengths) {
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    if (lengths[field] > state.maxima[field]) {
      state.maxima[field] = lengths[field];
      state.holders[field] = state.count;
    }
  }
}

void show_final_screen(Console& console, const EvaluatorState& state) {
  console.move_to(7, 14);
  console.write("NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  ");
  console.write_number(state.count);
  console.move_to(7, 16);
  console.write("YOUR FILE WITH MAXIMUM LENGTH INFO, \"MAX.DAT\", IS READY");
  pause(console, 7, 21, "Press any key to exit to DOS");
}

void clean_up(EvaluatorState& state) { state.database.close(); }

int evaluate(Console& console, FileSystem& files) {
  EvaluatorState state;
  console.clear_screen();
  show_welcome(console);
  set_up_files(console, files, state);
  console.clear_screen();

  while (another_record(state.database)) {
    ++state.count;
    // Before the read: a read that fails leaves the number of the record it
    // was reading on the screen.
    show_progress(console, kEvaluatingProgress, state.count);
    FieldLengths lengths{};
    measure_fields(state.database.read_filled_line(state.spill), lengths);
    keep_maxima(state, lengths);
  }

  write_max_report(state.report.writer(), state.input_name, state.maxima, state.holders);
  // On the disk and under its name before the final screen says it is ready.
  state.report.commit();
  show_final_screen(console, state);
  clean_up(state);
  console.clear_screen();
  return 0;
}

}  // namespace

int run_evaluator(Console& console, FileSystem& files) {
  return run_program(console, [&] { return evaluate(console, files); });
}

}  // namespace quillon
