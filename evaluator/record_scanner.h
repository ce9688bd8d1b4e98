// Measures the fields of one record of the database file by the one
// rule the evaluator knows, reading it from left to right: a field ends
// where a double quote, a comma and a double quote stand in a row, two
// double quotes elsewhere are one quote of the text, and the line's last
// character closes the last field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "evaluator/record_fields.h"
#include "text/instruction_set.h"
#include "text/text_reader.h"

namespace quillon {

// The longest record that the many-at-a-time pass below measures itself;
// a longer line is left to measure_fields.
inline constexpr std::size_t kRecordPieceLength = 255;
inline constexpr std::size_t kRecordLength = 5 * kRecordPieceLength;

// Measures the whole record (of less than 2 GiB; longer lines are measured
// in pieces, see LineMeter): slots 1 to 4 get the fields closed by the
// first four separators, slot 5 the last field. Slots without a field keep
// what the caller stored.
void measure_fields(std::string_view record, FieldLengths& lengths);

// What the evaluation keeps from one record to the next.
struct RecordTally {
  // Records taken so far; while one is measured, that record's number.
  std::int64_t count = 0;
  FieldLengths maxima{};
  FieldHolders holders{};

  // Counts the next record and raises each maximum that its lengths pass.
  // An equal length leaves the holder with the earlier record.
  void take(const FieldLengths& lengths) {
    ++count;
    for (std::size_t field = 0; field < kFieldCount; ++field) {
      if (lengths[field] > maxima[field]) {
        maxima[field] = lengths[field];
        holders[field] = count;
      }
    }
  }
};

// Measures, in order, the records of the lines that lie whole in `text`
// (text read from a line start, not at a line end) and counts them into
// `tally`, as measure_fields would measure each line on its own. Passes
// over empty lines between them. Returns how many characters were taken:
// the start of the first line left, which may be a line end (the LF of a
// CR LF); what is left is for the record reader, which alone knows whether
// a line at the end of the block goes on in the next one. A line much
// longer than 1275 characters is left too, for measure_fields.
std::size_t measure_records(std::string_view text, InstructionSet instructions, RecordTally& tally);

}  // namespace quillon
