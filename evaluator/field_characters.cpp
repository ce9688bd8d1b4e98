#include "evaluator/field_characters.h"

#include <algorithm>

#include "evaluator/record_scanner.h"
#include "evaluator/utf8_characters.h"

namespace quillon {

namespace {

// Each "" taken left to right without overlap: the writer's form of one
// double quote of the text.
int doubled_quotes(std::string_view field) {
  int pairs = 0;
  for (std::size_t at = field.find('"'); at != std::string_view::npos && at + 1 < field.size();
       at = field.find('"', at)) {
    if (field[at + 1] == '"') {
      ++pairs;
      at += 2;
    } else {
      at += 1;
    }
  }
  return pairs;
}

}  // namespace

void measure_field_characters(std::string_view record, FieldLengths& characters) {
  const int length = static_cast<int>(std::min(record.size(), kRecordLength));
  if (length < 4) return;
  auto at = [&record](int position) { return record[static_cast<std::size_t>(position - 1)]; };
  // Position 1 is taken as the first field's opening quote, whatever it holds.
  int field_start = 2;
  int separators = 0;
  // The field from field_start to `last`; two separators that overlap
  // close a field of length -1, as in bytes.
  auto field_characters = [&](int last) {
    if (last < field_start) return last - field_start + 1;
    const std::string_view field = record.substr(static_cast<std::size_t>(field_start - 1),
                                                 static_cast<std::size_t>(last - field_start + 1));
    return static_cast<int>(utf8_characters(field)) - doubled_quotes(field);
  };
  // A separator's last quote stands at position 4 or later, before the last.
  for (int i = 4; i <= length - 1; ++i) {
    if (at(i) != '"' || at(i - 1) != ',' || at(i - 2) != '"') continue;
    ++separators;
    if (separators <= static_cast<int>(kFieldCount)) {
      characters[static_cast<std::size_t>(separators - 1)] = field_characters(i - 3);
    }
    field_start = i + 1;
  }
  // The last character closes the last field, whatever it is.
  characters[kCitation] = field_characters(length - 1);
}

}  // namespace quillon
