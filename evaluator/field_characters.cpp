#include "evaluator/field_characters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

bool all_ascii(std::string_view text) {
  std::uint64_t any = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, text.data() + at, sizeof eight);
    any |= eight;
  }
  for (; at < text.size(); ++at) any |= static_cast<unsigned char>(text[at]);
  return (any & 0x8080808080808080ull) == 0;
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
  // A separator's last quote stands at position 4 or later, before the
  // last; only the quotes are looked at.
  const char* const text = record.data();
  for (const char* quote = text + 3; quote < text + (length - 1); ++quote) {
    quote = static_cast<const char*>(
        std::memchr(quote, '"', static_cast<std::size_t>(text + (length - 1) - quote)));
    if (quote == nullptr) break;
    const int i = static_cast<int>(quote - text) + 1;
    if (at(i - 1) != ',' || at(i - 2) != '"') continue;
    ++separators;
    if (separators <= static_cast<int>(kFieldCount)) {
      characters[static_cast<std::size_t>(separators - 1)] = field_characters(i - 3);
    }
    field_start = i + 1;
  }
  // The last character closes the last field, whatever it is.
  characters[kCitation] = field_characters(length - 1);
}

void measure_bytes_and_characters(std::string_view record, FieldLengths& bytes,
                                  FieldLengths& characters) {
  measure_fields(record, bytes);
  if (all_ascii(record.substr(0, kRecordLength))) {
    characters = bytes;
  } else {
    measure_field_characters(record, characters);
  }
}

}  // namespace quillon
