#include "evaluator/evaluator_driver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/dialogue.h"
#include "console/program_run.h"
#include "console/replaced_output.h"
#include "console/run_error.h"
#include "console/text_blocks.h"
#include "console/text_reader.h"
#include "console/text_writer.h"
#include "evaluator/block_measuring.h"
#include "evaluator/block_records.h"
#include "evaluator/max_report.h"
#include "evaluator/record_fields.h"
#include "evaluator/record_scanner.h"

namespace quillon {

namespace {

constexpr char kReportName[] = "MAX.DAT";

constexpr ProgressDisplay kEvaluatingProgress{
    7, 43, "EVALUATING FIELD LENGTHS OF REFERENCES FOR DATABASE FILE",
    "EVALUATING REFERENCE NUMBER "};

// A line that goes on from one block into the next: its first 1275
// characters, and whether it holds any at all.
class CrossingLine {
 public:
  void add(std::string_view piece) {
    const std::size_t room = kept_.size() - kept_length_;
    const std::size_t taken = std::min(room, piece.size());
    std::copy_n(piece.data(), taken, kept_.data() + kept_length_);
    kept_length_ += taken;
  }
  bool empty() const { return kept_length_ == 0; }
  std::string_view record() const { return std::string_view(kept_.data(), kept_length_); }
  void clear() { kept_length_ = 0; }

 private:
  RecordBuffer kept_;
  std::size_t kept_length_ = 0;
};

// Everything the run holds from start to end.
struct EvaluatorState {
  TextBlocks database;
  ReplacedOutput report;
  std::string input_name;
  RecordTally tally;
  CrossingLine crossing;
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

// The crossing line, once its line end has come or the text has ended, is
// a record when it holds anything.
void take_crossing_line(EvaluatorState& state) {
  if (!state.crossing.empty()) {
    FieldLengths lengths{};
    measure_fields(state.crossing.record(), lengths);
    state.tally.take(lengths);
  }
  state.crossing.clear();
}

// Counts the records of a block behind those before it: first the line
// that its head ends, then the lines whole in it; its tail begins the next
// crossing line.
void take_block(EvaluatorState& state, const MeasuredBlock& block) {
  state.crossing.add(block.head_text());
  if (!block.records.has_line_end) return;
  take_crossing_line(state);
  state.tally.take_all(block.records.tally);
  state.crossing.add(block.tail_text());
}

void show_count(Console& console, std::int64_t before, std::int64_t count) {
  if (before == 0 && count > 0) show_progress(console, kEvaluatingProgress, 1);
  if (count > 1) show_progress(console, kEvaluatingProgress, count);
}

// The records of the file, block by block in the file's order. A read that
// fails leaves on the screen the number of the record it was reading: the
// crossing line's, or the last one's when the blocks before end with a
// whole line.
void measure_file(Console& console, EvaluatorState& state) {
  BlockMeasuring measuring(state.database, fastest_line_end_search());
  for (;;) {
    const MeasuredBlock* block = nullptr;
    try {
      block = measuring.next();
    } catch (const RunError&) {
      const std::int64_t count = state.tally.count;
      show_count(console, count, count + (state.crossing.empty() ? 0 : 1));
      throw;
    }
    if (block == nullptr) break;
    const std::int64_t before = state.tally.count;
    take_block(state, *block);
    show_count(console, before, state.tally.count);
  }
  // The text's last line, when no line end closes it.
  const std::int64_t before = state.tally.count;
  take_crossing_line(state);
  show_count(console, before, state.tally.count);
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

  measure_file(console, state);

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
