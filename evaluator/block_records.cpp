#include "evaluator/block_records.h"

#include <algorithm>

#include "text/text_reader.h"

namespace quillon {

namespace {

bool is_line_end(char c) { return c == kCarriageReturn || c == kLineFeed; }

}  // namespace

std::size_t measure_block(std::string_view block, std::size_t first_line_end,
                          InstructionSet instructions, RecordTally& tally) {
  const char* const text = block.data();
  const std::size_t size = block.size();
  // Line ends one behind the other (a CR LF, empty lines) close nothing.
  std::size_t at = first_line_end;
  for (;;) {
    while (at < size && is_line_end(text[at])) ++at;
    if (at == size) break;
    const std::size_t taken = measure_records(block.substr(at), instructions, tally);
    if (taken > 0) {
      at += taken;
      continue;
    }
    // A line the many-at-a-time pass leaves: near the block's end or long.
    const std::size_t end = find_line_end(instructions, text, at, size);
    if (end == size) break;
    FieldLengths lengths{};
    measure_fields(block.substr(at, end - at), lengths);
    tally.take(lengths);
    at = end;
  }
  return at;
}

void FileTally::take_block(std::string_view block) {
  const std::size_t first = find_line_end(instructions_, block.data(), 0, block.size());
  if (first == block.size()) {
    // All of it a piece of one line.
    crossing_.add(block);
    return;
  }
  // The line in front of the first line end comes first, then the lines
  // whole in the block; the characters behind the last line end begin the
  // next crossing line.
  crossing_.add(block.substr(0, first));
  take_crossing_line();
  crossing_.add(block.substr(measure_block(block, first, instructions_, tally_)));
}

void FileTally::take_crossing_line() {
  if (crossing_.empty()) return;
  FieldLengths lengths{};
  crossing_.finish(lengths);
  tally_.take(lengths);
}

}  // namespace quillon
