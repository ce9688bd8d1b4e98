#include "evaluator/evaluator_driver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cli/program_run.h"
#include "evaluator/block_records.h"
#include "evaluator/max_report.h"
#include "evaluator/record_fields.h"
#include "evaluator/record_scanner.h"
#include "files/run_error.h"
#include "screen/dialogue.h"
#include "text/instruction_set.h"
#include "text/replaced_output.h"
#include "text/text_blocks.h"
#include "text/text_encoding.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

namespace quillon {

namespace {

constexpr char kReportName[] = "MAX.DAT";

constexpr ProgressDisplay kEvaluatingProgress{
    7, 43, "EVALUATING FIELD LENGTHS OF REFERENCES FOR DATABASE FILE",
    "EVALUATING REFERENCE NUMBER "};

// Everything the run holds from start to end.
struct EvaluatorState {
  explicit EvaluatorState(InstructionSet instructions) : file(instructions) {}

  TextBlocks database;
  // The block read last, with the padding the one-pass searches may load.
  std::unique_ptr<char[]> block = make_block_buffer();
  ReplacedOutput report;
  std::string input_name;
  FileTally file;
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

// Shows the number of the last record counted, from `before` on: 1 first,
// when it is among them, for the heading.
void show_count(Console& console, std::int64_t before, std::int64_t count) {
  if (before == 0 && count > 0) show_progress(console, kEvaluatingProgress, 1);
  if (count > 1) show_progress(console, kEvaluatingProgress, count);
}

// The records of the file, block by block in the file's order, on this
// thread. A read that fails leaves on the screen the number of the record
// it was reading: that of a line begun in the blocks before, or the last
// one's when those end with a whole line.
void measure_file(Console& console, EvaluatorState& state) {
  FileTally& file = state.file;
  for (;;) {
    const std::int64_t before = file.tally().count;
    std::string_view block;
    try {
      block = state.database.read(state.block.get());
    } catch (const RunError&) {
      show_count(console, before, file.records_begun());
      throw;
    }
    if (block.empty()) break;
    file.take_block(block);
    show_count(console, before, file.tally().count);
  }
  const std::int64_t before = file.tally().count;
  file.end_of_text();
  show_count(console, before, file.tally().count);
}

void show_final_screen(Console& console, const EvaluatorState& state) {
  console.move_to(7, 14);
  console.write("NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  ");
  console.write_number(state.file.tally().count);
  console.move_to(7, 16);
  console.write("YOUR FILE WITH MAXIMUM LENGTH INFO, \"MAX.DAT\", IS READY");
  if (state.database.facts().text_after_ctrl_z) {
    console.move_to(7, 18);
    console.write(in_capitals(ctrl_z_sentence(state.file.tally().count)));
  }
  pause(console, 7, 21, "Press any key to exit to DOS");
}

void clean_up(EvaluatorState& state) { state.database.close(); }

int evaluate(Console& console, FileSystem& files) {
  // The one choice of instructions for the whole run.
  EvaluatorState state(fastest_instruction_set());
  console.clear_screen();
  show_welcome(console);
  set_up_files(console, files, state);
  console.clear_screen();

  measure_file(console, state);

  const RecordTally& tally = state.file.tally();
  write_max_report(state.report.writer(), state.input_name, tally.maxima, tally.holders);
  // On the disk and under its name before the final screen says it is ready.
  state.report.commit();
  after_output_in_place(complete_and_in_place(kReportName), [&] {
    show_final_screen(console, state);
    clean_up(state);
  });
  console.clear_screen();
  return 0;
}

}  // namespace

int run_evaluator(Console& console, FileSystem& files) {
  return run_program(console, [&] { return evaluate(console, files); });
}

}  // namespace quillon
