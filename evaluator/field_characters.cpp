#include "evaluator/field_characters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "evaluator/record_scanner.h"
#include "evaluator/utf8_characters.h"

namespace quillon {

namespace {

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
  const char* const text = record.data();
  auto at = [text](int position) { return text[position - 1]; };
  // Position 1 is taken as the first field's opening quote, whatever it
  // holds, and the last character as the last field's closing one: the
  // fields' text lies between.
  const int last = length - 1;
  int field_start = 2;
  int separators = 0;
  // Read from left to right, one piece at a time: a "," is a separator,
  // else a "" is one quote of the text, else a character is itself; `next`
  // is where the piece after the last one taken begins.
  int next = 2;
  int pairs = 0;  // the "" in the current field
  // The current field up to position `end`, its "" one character each.
  auto field_characters = [&](int end) {
    const std::string_view field = record.substr(static_cast<std::size_t>(field_start - 1),
                                                 static_cast<std::size_t>(end - field_start + 1));
    return static_cast<int>(utf8_characters(field)) - pairs;
  };
  // Only a quote can begin a piece of more than one character.
  for (const char* quote = text + 1; quote < text + last; ++quote) {
    quote = static_cast<const char*>(
        std::memchr(quote, '"', static_cast<std::size_t>(text + last - quote)));
    if (quote == nullptr) break;
    const int p = static_cast<int>(quote - text) + 1;
    if (p < next) continue;
    if (p + 2 <= last && at(p + 1) == ',' && at(p + 2) == '"') {
      ++separators;
      // A field closed by the sixth or a later separator has no slot; the
      // fifth's slot is taken over by the last field below.
      if (separators <= static_cast<int>(kFieldCount)) {
        characters[static_cast<std::size_t>(separators - 1)] = field_characters(p - 1);
      }
      field_start = next = p + 3;
      pairs = 0;
    } else if (p + 1 <= last && at(p + 1) == '"') {
      ++pairs;
      next = p + 2;
    }
  }
  characters[kCitation] = field_characters(last);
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
