// Reads one record of the database file and measures its fields by the one
// rule the evaluator knows: a field ends where a double quote, a comma and a
// double quote stand in a row, and the line's last character closes the last
// field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "console/text_reader.h"
#include "evaluator/record_fields.h"

namespace quillon {

inline constexpr std::size_t kRecordPieceLength = 255;
inline constexpr std::size_t kRecordLength = 5 * kRecordPieceLength;

// Position p (1-based) of the record line is element p - 1.
using RecordBuffer = std::array<char, kRecordLength>;

// Passes over empty lines, puts the first 1275 characters of the next line
// into positions 1 to L (the rest of the buffer untouched), drops the rest of
// the line and returns L; 0 at the end of text, without waiting for a line.
int read_record(RecordBuffer& buffer, TextReader& database);

// Measures the record in positions 1 to `length`: slots 1 to 4 get the fields
// closed by the first four separators, slot 5 the last field. Slots without a
// field keep what the caller stored.
void measure_fields(const RecordBuffer& buffer, int length, FieldLengths& lengths);

// One pass of the evaluation loop: blank fill, progress display for
// `number`, then the next record read and measured into `lengths`.
void evaluate_reference(Console& console, std::int64_t number, TextReader& database,
                        FieldLengths& lengths);

}  // namespace quillon
