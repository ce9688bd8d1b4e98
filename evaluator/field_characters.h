// The fields of a database record measured in characters (UTF-8 code
// points) instead of bytes: the unit in which PostgreSQL's and MySQL's
// varchar(n) count. The fields are found exactly as measure_fields finds
// them, reading from left to right (a double quote, a comma and a double
// quote end a field, two double quotes elsewhere are one quote of the text,
// the line's last character closes the last field; the whole line is looked
// at), and a "" counts as one character, as it does in bytes.
#pragma once

#include <string_view>

#include "evaluator/record_fields.h"

namespace quillon {

// Slots 1 to 4 get the fields closed by the first four separators, slot 5
// the last field; slots without a field keep what the caller stored.
void measure_field_characters(std::string_view record, FieldLengths& characters);

// Both measures of a record, as measure_fields and measure_field_characters
// give them; a record all of ASCII, the most of them, is looked at once.
void measure_bytes_and_characters(std::string_view record, FieldLengths& bytes,
                                  FieldLengths& characters);

}  // namespace quillon
