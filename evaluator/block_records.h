// One block of the database file measured on its own: the blocks of a file
// can then be measured apart, two at a time, and put together in the order
// of the file. A line that crosses a block's edge is left in two pieces:
// the head (in front of the block's first line end) and the tail (behind
// its last one), for the caller to join with the pieces beside them.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/text_reader.h"
#include "evaluator/record_scanner.h"

namespace quillon {

struct BlockRecords {
  // False: the block holds no line end and is all a piece of one line.
  bool has_line_end = false;
  // The characters in front of the first line end.
  std::size_t head_length = 0;
  // The records of the lines between the first and the last line end, each
  // whole in the block, counted from 1.
  RecordTally tally;
  // Where the characters behind the last line end begin.
  std::size_t tail_start = 0;
};

// Measures the lines that lie whole between the block's first and last
// line end. The one-pass searches may load up to kLineEndSearchPadding - 1
// bytes behind the block, which its memory must hold.
BlockRecords measure_block(std::string_view block, LineEndSearch search);

}  // namespace quillon
