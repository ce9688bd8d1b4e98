#include "evaluator/evaluator_driver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/dialogue.h"
#include "console/helper_thread.h"
#include "console/program_run.h"
#include "console/read_ahead.h"
#include "console/replaced_output.h"
#include "console/run_error.h"
#include "console/text_blocks.h"
#include "console/text_reader.h"
#include "console/text_writer.h"
#include "evaluator/block_records.h"
#include "evaluator/max_report.h"
#include "evaluator/measuring_helper.h"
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

// Counts the records of a block behind those before it: first the line
// that its head ends, then the lines whole in it; its tail begins the next
// crossing line.
void take_block(EvaluatorState& state, std::string_view block, const BlockRecords& records) {
  if (!records.has_line_end) {
    state.crossing.add(block);
    return;
  }
  state.crossing.add(block.substr(0, records.head_length));
  if (!state.crossing.empty()) {
    FieldLengths lengths{};
    measure_fields(state.crossing.record(), lengths);
    state.tally.take(lengths);
  }
  state.crossing.clear();
  state.tally.take_all(records.tally);
  state.crossing.add(block.substr(records.tail_start));
}

void show_count(Console& console, std::int64_t before, std::int64_t count) {
  if (before == 0 && count > 0) show_progress(console, kEvaluatingProgress, 1);
  if (count > 1) show_progress(console, kEvaluatingProgress, count);
}

// The threads of the measuring: the program's own, a helper that reads the
// blocks ahead and one that measures every other block.
struct Measuring {
  explicit Measuring(TextBlocks& database)
      : blocks(database, processors.share(0)), helper(processors.share(1)) {}
  HelperProcessors processors{2};
  ReadAhead blocks;
  // Behind the blocks it measures: it ends before they go.
  MeasuringHelper helper;
};

// Reads the next block. A read that fails leaves on the screen the number of
// the record it was reading: the crossing line's, or the last one's when
// the blocks counted so far end with a whole line. `pending` is a block
// still with the helper, counted first.
std::string_view read_block(Console& console, EvaluatorState& state, Measuring& measuring,
                            std::string_view pending = {}) {
  try {
    return measuring.blocks.next();
  } catch (const RunError&) {
    const std::int64_t before = state.tally.count;
    if (!pending.empty()) take_block(state, pending, measuring.helper.result());
    show_count(console, before, state.tally.count + (state.crossing.empty() ? 0 : 1));
    throw;
  }
}

// The records of the file, two blocks at a time: the helper measures the
// first while this thread reads and measures the second; they are counted
// in the order of the file.
void measure_file(Console& console, EvaluatorState& state) {
  Measuring measuring(state.database);
  const LineEndSearch search = fastest_line_end_search();
  for (;;) {
    const std::string_view first = read_block(console, state, measuring);
    if (first.empty()) break;
    measuring.helper.start(first, search);
    const std::string_view second = read_block(console, state, measuring, first);
    const BlockRecords second_records = measure_block(second, search);
    const std::int64_t before = state.tally.count;
    take_block(state, first, measuring.helper.result());
    take_block(state, second, second_records);
    show_count(console, before, state.tally.count);
    if (second.empty()) break;
  }
  // The text's last line, when no line end closes it.
  if (!state.crossing.empty()) {
    const std::int64_t before = state.tally.count;
    FieldLengths lengths{};
    measure_fields(state.crossing.record(), lengths);
    state.tally.take(lengths);
    state.crossing.clear();
    show_count(console, before, state.tally.count);
  }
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
