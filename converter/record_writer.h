// Splits a reference into the five database fields AUTHOR, YEAR, TITLE1,
// TITLE2 and CITATION and writes it as one quoted, comma-separated record.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/text_reader.h"
#include "console/text_writer.h"
#include "converter/reference_buffer.h"

namespace quillon {

// Writes the record for the text in positions 1 to n of `buffer` (the rest
// blank), with the edition's field limit (255 or 254), ending in CR LF.
void write_record(const ReferenceBuffer& buffer, int n, int field_limit, TextWriter& database);

// One step of the rewrite phase: blank fill, progress display, load the next
// reference from the intermediate file, write its record.
void rewrite_reference(Console& console, std::int64_t number, TextWriter& database,
                       TextReader& intermediate, int field_limit);

}  // namespace quillon
