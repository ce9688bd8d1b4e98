#include "evaluator/evaluator_driver.h"

#include <cstddef>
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
  RecordTally tally;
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

// The records that lie whole in the reader's block, measured where they
// lie; false when the next record is not one of them. Nothing here reads
// the file, so showing the last record's number once afterwards leaves the
// screen as a number shown before each record would.
bool measure_block(Console& console, EvaluatorState& state) {
  const std::int64_t before = state.tally.count;
  const std::size_t taken =
      measure_records(state.database.buffered(), state.database.search(), state.tally);
  if (taken == 0) return false;
  state.database.pass(taken);
  if (before == 0) show_progress(console, kEvaluatingProgress, 1);
  if (state.tally.count > 1) show_progress(console, kEvaluatingProgress, state.tally.count);
  return true;
}

void show_final_screen(Console& console, const EvaluatorState& state) {
  console.move_to(7, 14);
  console.write("NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  ");
  console.write_number(state.tally.count);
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
    if (measure_block(console, state)) continue;
    // A record that may go on in the next block, one by one. Before the
    // read: a read that fails leaves the number of the record it was
    // reading on the screen.
    show_progress(console, kEvaluatingProgress, state.tally.count + 1);
    FieldLengths lengths{};
    measure_fields(state.database.read_filled_line(state.spill), lengths);
    state.tally.take(lengths);
  }

  write_max_report(state.report.writer(), state.input_name, state.tally.maxima,
                   state.tally.holders);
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
