#include "evaluator/evaluation.h"

#include <string_view>

#include "evaluator/field_characters.h"
#include "evaluator/record_fields.h"
#include "files/run_error.h"

namespace quillon {

void measure_blocks(BlockEvaluation& run, EvaluationDisplay& display) {
  FileTally& file = run.file;
  for (;;) {
    const std::int64_t before = file.tally().count;
    std::string_view block;
    try {
      block = run.blocks.read(run.block.get());
    } catch (const RunError&) {
      display.read_failed(before, file.records_begun());
      throw;
    }
    if (block.empty()) break;
    file.take_block(block);
    display.counted(before, file.tally().count);
  }
  const std::int64_t before = file.tally().count;
  file.end_of_text();
  display.counted_at_end(before, file.tally().count);
}

void measure_lines(LineEvaluation& run, EvaluationDisplay& display) {
  TextReader& lines = run.lines;
  for (;;) {
    FieldLengths lengths{}, characters{};
    std::string_view record;
    if (lines.whole_line(record)) {
      lines.pass_whole_line(record);
      if (record.empty()) continue;
      measure_bytes_and_characters(record, lengths, characters);
    } else if (lines.at_end()) {
      break;
    } else if (lines.line_piece().empty()) {
      lines.skip_line();  // an empty line whose line end crosses the block's edge
      continue;
    } else {
      // A line that goes on in the next block: measured as it comes.
      lines.take_rest_of_line([&](std::string_view piece) { run.crossing.add(piece); });
      run.crossing.finish(lengths, characters);
    }
    const std::int64_t before = run.bytes.count;
    run.bytes.take(lengths);
    run.characters.take(characters);
    display.counted(before, run.bytes.count);
  }
}

}  // namespace quillon
