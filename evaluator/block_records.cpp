#include "evaluator/block_records.h"

#include <algorithm>

namespace quillon {

namespace {

bool is_line_end(char c) { return c == kCarriageReturn || c == kLineFeed; }

}  // namespace

BlockRecords measure_block(std::string_view block, LineEndSearch search) {
  BlockRecords records;
  const char* const text = block.data();
  const std::size_t size = block.size();
  const std::size_t first = find_line_end(search, text, 0, size);
  if (first == size) return records;
  records.has_line_end = true;
  records.head_length = first;
  // Line ends one behind the other (a CR LF, empty lines) close nothing.
  std::size_t at = first;
  for (;;) {
    while (at < size && is_line_end(text[at])) ++at;
    if (at == size) break;
    const std::size_t taken = measure_records(block.substr(at), search, records.tally);
    if (taken > 0) {
      at += taken;
      continue;
    }
    // A line the many-at-a-time pass leaves: near the block's end or long.
    const std::size_t end = find_line_end(search, text, at, size);
    if (end == size) break;
    FieldLengths lengths{};
    measure_fields(block.substr(at, std::min(end - at, kRecordLength)), lengths);
    records.tally.take(lengths);
    at = end;
  }
  records.tail_start = at;
  return records;
}

}  // namespace quillon
