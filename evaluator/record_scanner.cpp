#include "evaluator/record_scanner.h"

#include "console/dialogue.h"

namespace quillon {

namespace {

constexpr int kProgressNumberColumn = 43;
constexpr char kProgressHeading[] = "EVALUATING FIELD LENGTHS OF REFERENCES FOR DATABASE FILE";
constexpr char kProgressLabel[] = "EVALUATING REFERENCE NUMBER ";

}  // namespace

int read_record(RecordBuffer& buffer, TextReader& database) {
  // The five pieces of 255 lie side by side and a piece is only non-empty
  // when the one before it was full, so together they are simply the first
  // 1275 characters of the line. An empty line is never a record.
  return static_cast<int>(database.read_filled_line(buffer.data(), buffer.size()));
}

void measure_fields(const RecordBuffer& buffer, int length, FieldLengths& lengths) {
  auto at = [&buffer](int position) { return buffer[static_cast<std::size_t>(position - 1)]; };
  // Position 1 is taken as the first field's opening quote, whatever it holds.
  int field_start = 2;
  int separators = 0;
  for (int i = 4; i <= length; ++i) {
    if (i == length) {
      // The last character closes the last field, whatever it is; this also
      // overrides a length that a fifth separator stored.
      lengths[kCitation] = length - field_start;
    } else if (at(i - 2) == '"' && at(i - 1) == ',' && at(i) == '"') {
      ++separators;
      // A field closed by the sixth or a later separator has no slot; the
      // fifth's slot is taken over by the last field at the line's end.
      if (separators <= static_cast<int>(kFieldCount)) {
        lengths[static_cast<std::size_t>(separators - 1)] = (i - 2) - field_start;
      }
      field_start = i + 1;
    }
  }
}

void evaluate_reference(Console& console, std::int64_t number, TextReader& database,
                        FieldLengths& lengths) {
  RecordBuffer buffer;
  blank_fill(buffer);
  // Before the read: a read that fails leaves the number of the record it
  // was reading on the screen.
  show_progress(console, kEvaluatorDialogue, number, kProgressNumberColumn, kProgressHeading,
                kProgressLabel);
  int length = read_record(buffer, database);
  measure_fields(buffer, length, lengths);
}

}  // namespace quillon
