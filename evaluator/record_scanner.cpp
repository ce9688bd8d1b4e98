#include "evaluator/record_scanner.h"

#include <algorithm>
#include <cstring>

namespace quillon {

namespace {

// Each "" in positions first to last, taken left to right without overlap:
// the writer's form of one double quote of the text.
int doubled_quotes(const char* text, int first, int last) {
  int pairs = 0;
  const char* from = text + (first - 1);
  const char* const end = text + last;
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

void measure_fields(std::string_view record, FieldLengths& lengths) {
  const int length = static_cast<int>(std::min(record.size(), kRecordLength));
  if (length < 4) return;
  const char* const text = record.data();
  auto at = [text](int position) { return text[position - 1]; };
  // Position 1 is taken as the first field's opening quote, whatever it holds.
  int field_start = 2;
  int separators = 0;
  // The first quote met inside the current field, 0 for none: only a field
  // that holds a quote can hold a "" to count once.
  int first_quote = 0;
  // A length counts the field's characters, a "" as one.
  auto field_length = [&](int last) {
    int pairs =
        first_quote != 0 && first_quote < last ? doubled_quotes(text, first_quote, last) : 0;
    return last - field_start + 1 - pairs;
  };
  // Only a double quote can end a separator, so go from one to the next.
  // A separator's last quote stands at position 4 or later, before the last.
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

}  // namespace quillon
