// The evaluation itself, the one loop of both the dialogue and the command
// line: the records of the database file counted and measured in the
// file's order, block by block in bytes (as the dialogue and MAX.DAT want
// them), or line by line in bytes and in characters (as the JSON and SQL
// texts want them). What is shown as it goes belongs to the caller (an
// EvaluationDisplay); the input is opened and the outputs written by the
// caller too.
#pragma once

#include <cstdint>
#include <memory>

#include "evaluator/block_records.h"
#include "evaluator/line_meter.h"
#include "evaluator/record_scanner.h"
#include "text/instruction_set.h"
#include "text/text_blocks.h"
#include "text/text_reader.h"

namespace quillon {

// What an evaluation shows as it goes: the dialogue's count of records, the
// command line's progress line.
class EvaluationDisplay {
 public:
  virtual ~EvaluationDisplay() = default;

  // `count` records are counted, `before` of them before the block or the
  // record just taken.
  virtual void counted(std::int64_t before, std::int64_t count) = 0;
  // The same for the last line, which the end of the text closes.
  virtual void counted_at_end(std::int64_t before, std::int64_t count) = 0;
  // A read of the blocks has failed while record `begun` was read (see
  // FileTally::records_begun), `before` of them counted before that block.
  virtual void read_failed(std::int64_t before, std::int64_t begun) = 0;
};

// The database file in blocks, measured in bytes.
struct BlockEvaluation {
  explicit BlockEvaluation(InstructionSet instructions) : file(instructions) {}

  TextBlocks blocks;
  // The block read last, with the padding the one-pass searches may load.
  std::unique_ptr<char[]> block = make_block_buffer();
  FileTally file;
};

// The database file line by line, measured in bytes and in characters.
struct LineEvaluation {
  TextReader lines;
  // A record that does not lie whole in the reader's block.
  LineMeter crossing;
  RecordTally bytes;
  RecordTally characters;
};

// Measures every record of the blocks to the end of the text, into
// `run.file`.
void measure_blocks(BlockEvaluation& run, EvaluationDisplay& display);

// Measures every record of the lines, each the next line that holds
// anything, whole, as the dialogue takes them, into `run.bytes` and
// `run.characters`.
void measure_lines(LineEvaluation& run, EvaluationDisplay& display);

}  // namespace quillon
