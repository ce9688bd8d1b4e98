// An item as CSL-JSON, the form citation processors and reference managers
// read: one object a line in one array.
#pragma once

#include <string_view>

#include "items/reference_item.h"

namespace quillon {

// Writes the object for `item` of the reference `text`, with `id`, at
// `out` (room for kLongestItem bytes), behind a comma unless `first`;
// returns the end.
char* write_csl_json_item(std::string_view text, const ReferenceItem& item, std::string_view id,
                          bool first, char* out);

// The array's start and end around the objects.
inline constexpr std::string_view kCslJsonStart = "[\n";
inline constexpr std::string_view kCslJsonEnd = "\n]\n";

}  // namespace quillon
