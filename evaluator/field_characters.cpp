#include "evaluator/field_characters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "evaluator/record_scanner.h"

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
  // Bit 7 of any byte survives the ORs: C3 A9, a UTF-8 é, sets it, while 7F does not.
  return (any & 0x8080808080808080ull) == 0;
}

}  // namespace

// measure_field_characters walks the record with measure_fields, in
// record_scanner.cpp.

void measure_bytes_and_characters(std::string_view record, FieldLengths& bytes,
                                  FieldLengths& characters) {
  measure_fields(record, bytes);
  if (all_ascii(record)) {
    characters = bytes;
  } else {
    measure_field_characters(record, characters);
  }
}

}  // namespace quillon
