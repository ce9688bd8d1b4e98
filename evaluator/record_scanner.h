// Measures the fields of one record of the database file by the one
// rule the evaluator knows: a field ends where a double quote, a comma and a
// double quote stand in a row, and the line's last character closes the last
// field.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "evaluator/record_fields.h"

namespace quillon {

inline constexpr std::size_t kRecordPieceLength = 255;
inline constexpr std::size_t kRecordLength = 5 * kRecordPieceLength;

// Room for a record that does not lie whole in the reader's block: the
// first 1275 characters of its line.
using RecordBuffer = std::array<char, kRecordLength>;

// Measures the record (at most its first 1275 characters are looked at):
// slots 1 to 4 get the fields closed by the first four separators, slot 5
// the last field. Slots without a field keep what the caller stored.
void measure_fields(std::string_view record, FieldLengths& lengths);

}  // namespace quillon
