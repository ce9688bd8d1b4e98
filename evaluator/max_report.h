// The report file MAX.DAT: the name of the evaluated database file and, per
// field, the greatest length found and the first reference that has it.
#pragma once

#include <string_view>

#include "evaluator/record_fields.h"
#include "text/text_writer.h"

namespace quillon {

// Writes the 14 lines of the report into `report`, which is open and empty;
// neither flushes nor closes it. `input_name` goes into the heading as typed.
void write_max_report(TextWriter& report, std::string_view input_name, FieldLengths maxima,
                      FieldHolders holders);

}  // namespace quillon
