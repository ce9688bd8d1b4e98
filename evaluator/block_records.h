// The records of the database file counted block by block, in the file's
// order. The lines whole in a block are measured where they lie; a line
// that crosses a block's edge is measured piece by piece as its blocks come,
// however long it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "evaluator/line_meter.h"
#include "evaluator/record_scanner.h"
#include "text/instruction_set.h"

namespace quillon {

// Counts into `tally` the records of the lines that lie whole in `block`
// between the line end at `first_line_end` and the block's last line end.
// Returns where the characters behind that last line end begin. The
// one-pass searches may load up to 63 bytes behind the block, whose memory
// must hold kBlockPadding bytes there.
std::size_t measure_block(std::string_view block, std::size_t first_line_end,
                          InstructionSet instructions, RecordTally& tally);

class FileTally {
 public:
  explicit FileTally(InstructionSet instructions) : instructions_(instructions) {}

  // Counts the records of the next block of the text (the block's memory
  // as measure_block asks).
  void take_block(std::string_view block);
  // At the end of text: the last line is a record when it holds anything,
  // though no line end closes it.
  void end_of_text() { take_crossing_line(); }

  const RecordTally& tally() const { return tally_; }
  // The records counted and the one begun, if any: the number of the
  // record that the next read is for, while it goes on in that read.
  std::int64_t records_begun() const { return tally_.count + (crossing_.empty() ? 0 : 1); }

 private:
  void take_crossing_line();

  const InstructionSet instructions_;
  RecordTally tally_;
  // The line that goes on from one block into the next.
  LineMeter crossing_;
};

}  // namespace quillon
