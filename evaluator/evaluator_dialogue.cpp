#include "evaluator/evaluator_dialogue.h"

#include <cstdint>
#include <string>

#include "cli/program_run.h"
#include "evaluator/evaluation.h"
#include "evaluator/max_report.h"
#include "screen/dialogue.h"
#include "text/instruction_set.h"
#include "text/replaced_output.h"
#include "text/text_encoding.h"
#include "text/text_writer.h"

namespace quillon {

namespace {

constexpr char kReportName[] = "MAX.DAT";

constexpr ProgressDisplay kEvaluatingProgress{
    7, 43, "EVALUATING FIELD LENGTHS OF REFERENCES FOR DATABASE FILE",
    "EVALUATING REFERENCE NUMBER "};

// Everything the run holds from start to end.
struct EvaluatorState {
  explicit EvaluatorState(InstructionSet instructions) : run(instructions) {}

  BlockEvaluation run;
  ReplacedOutput report;
  std::string input_name;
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
  state.run.blocks.open(files, state.input_name);
  state.report.create(files, kReportName, ReplacedOutput::Links::kReplace);
}

// The evaluation's screen: the number of the last record counted, after
// each block of the file on this thread; 1 first, when it is among them,
// for the heading. A read that fails leaves on the screen the number of the
// record it was reading: that of a line begun in the blocks before, or the
// last one's when those end with a whole line.
class EvaluationScreen final : public EvaluationDisplay {
 public:
  explicit EvaluationScreen(Console& console) : console_(console) {}

  void counted(std::int64_t before, std::int64_t count) override { show(before, count); }
  void counted_at_end(std::int64_t before, std::int64_t count) override { show(before, count); }
  void read_failed(std::int64_t before, std::int64_t begun) override { show(before, begun); }

 private:
  void show(std::int64_t before, std::int64_t count) {
    if (before == 0 && count > 0) show_progress(console_, kEvaluatingProgress, 1);
    if (count > 1) show_progress(console_, kEvaluatingProgress, count);
  }

  Console& console_;
};

void show_final_screen(Console& console, const EvaluatorState& state) {
  console.move_to(7, 14);
  console.write("NUMBER OF REFERENCES EVALUATED IN DATABASE FILE:  ");
  console.write_number(state.run.file.tally().count);
  console.move_to(7, 16);
  console.write("YOUR FILE WITH MAXIMUM LENGTH INFO, \"MAX.DAT\", IS READY");
  if (state.run.blocks.facts().text_after_ctrl_z) {
    console.move_to(7, 18);
    console.write(in_capitals(ctrl_z_sentence(state.run.file.tally().count)));
  }
  pause(console, 7, 21, "Press any key to exit to DOS");
}

void clean_up(EvaluatorState& state) { state.run.blocks.close(); }

int evaluate(Console& console, FileSystem& files) {
  // The one choice of instructions for the whole run.
  EvaluatorState state(fastest_instruction_set());
  console.clear_screen();
  show_welcome(console);
  set_up_files(console, files, state);
  console.clear_screen();

  EvaluationScreen screen(console);
  measure_blocks(state.run, screen);

  const RecordTally& tally = state.run.file.tally();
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

int run_evaluator_dialogue(Console& console, FileSystem& files) {
  return run_program(console, [&] { return evaluate(console, files); });
}

}  // namespace quillon
