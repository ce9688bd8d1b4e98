// An item as a RIS record: tagged lines (TY first, ER last), CR LF, as
// reference managers import them.
#pragma once

#include <string_view>

#include "items/reference_item.h"

namespace quillon {

// Writes the record for `item` of the reference `text` at `out` (room for
// kLongestItem bytes); returns the end.
char* write_ris_record(std::string_view text, const ReferenceItem& item, char* out);

}  // namespace quillon
