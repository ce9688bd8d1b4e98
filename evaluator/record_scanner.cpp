#include "evaluator/record_scanner.h"

#include <cstring>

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

namespace {

// Each "" in positions first to last, taken left to right without overlap:
// the writer's form of one double quote of the text.
int doubled_quotes(const RecordBuffer& buffer, int first, int last) {
  int pairs = 0;
  const char* from = buffer.data() + (first - 1);
  const char* const end = buffer.data() + last;
  while (from < end) {
    const char* quote =
        static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
    if (quote == nullptr || quote + 1 >= end) break;
    if (quote[1] == '"') {
      ++pairs;
      from = quote + 2;
    } else {
      from = quote + 1;
    }
  }
  return pairs;
}

}  // namespace

void measure_fields(const RecordBuffer& buffer, int length, FieldLengths& lengths) {
  if (length < 4) return;
  auto at = [&buffer](int position) { return buffer[static_cast<std::size_t>(position - 1)]; };
  // Position 1 is taken as the first field's opening quote, whatever it holds.
  int field_start = 2;
  int separators = 0;
  // The first quote met inside the current field, 0 for none: only a field
  // that holds a quote can hold a "" to count once.
  int first_quote = 0;
  // A length counts the field's characters, a "" as one.
  auto field_length = [&](int last) {
    int pairs =
        first_quote != 0 && first_quote < last ? doubled_quotes(buffer, first_quote, last) : 0;
    return last - field_start + 1 - pairs;
  };
  // Only a double quote can end a separator, so go from one to the next.
  // A separator's last quote stands at position 4 or later, before the last.
  const char* const text = buffer.data();
  const char* from = text + 1;
  const char* const end = text + (length - 1);
  while (from < end) {
    const char* quote =
        static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
    if (quote == nullptr) break;
    int i = static_cast<int>(quote - text) + 1;
    if (i >= 4 && at(i - 1) == ',' && at(i - 2) == '"') {
      ++separators;
      // A field closed by the sixth or a later separator has no slot; the
      // fifth's slot is taken over by the last field below.
      if (separators <= static_cast<int>(kFieldCount)) {
        lengths[static_cast<std::size_t>(separators - 1)] = field_length(i - 3);
      }
      field_start = i + 1;
      first_quote = 0;
    } else if (first_quote == 0) {
      first_quote = i;
    }
    from = quote + 1;
  }
  // The last character closes the last field, whatever it is.
  lengths[kCitation] = field_length(length - 1);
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
