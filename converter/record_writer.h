// Splits a reference into the five database fields AUTHOR, YEAR, TITLE1,
// TITLE2 and CITATION and writes it as one quoted, comma-separated record.
#pragma once

#include <string_view>

#include "splitter/reference_buffer.h"
#include "text/instruction_set.h"
#include "text/text_writer.h"

namespace quillon {

// What a record's writing found that the user is told of at the end. One
// bit each, so that the facts come back in a register, not through memory.
struct RecordFacts {
  // The reference had more than 1020 characters.
  bool cut : 1 = false;
  // A field of the record holds more characters of the reference (a double
  // quote, written twice, counted once) than the field limit.
  bool over_limit : 1 = false;
  // No YEAR was found in the reference.
  bool no_year : 1 = false;
};

// Writes the record for the reference's text with the edition's field limit
// (255 or 254), ending in CR LF, its searches made with `instructions`. Of
// the text the first 1020 characters are used, a UTF-8 character that the
// cut would split going with the rest: `reference` may hold the few
// characters behind the 1020th that tell. kReferenceSlack bytes behind the
// end of `reference` must be readable: a reference that read_filled_line()
// gives is, where it lies in the block or in a ReferenceSpill.
RecordFacts write_record(std::string_view reference, int field_limit, InstructionSet instructions,
                         TextWriter& database);

}  // namespace quillon
