// Splits a reference into the five database fields AUTHOR, YEAR, TITLE1,
// TITLE2 and CITATION and writes it as one quoted, comma-separated record.
#pragma once

#include <string_view>

#include "console/instruction_set.h"
#include "console/text_writer.h"
#include "converter/reference_buffer.h"

namespace quillon {

// Writes the record for the reference's text (its first 1020 characters)
// with the edition's field limit (255 or 254), ending in CR LF.
void write_record(std::string_view reference, int field_limit, InstructionSet instructions,
                  TextWriter& database);

}  // namespace quillon
