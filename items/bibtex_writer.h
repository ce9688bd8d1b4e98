// An item as a BibTeX entry, as BibTeX, biber and reference managers read
// it: UTF-8, TeX's special characters written as commands, words with
// capitals in titles braced.
#pragma once

#include <string_view>

#include "items/reference_item.h"

namespace quillon {

// Writes the entry for `item` of the reference `text` under `key` at
// `out` (room for kLongestItem bytes); returns the end.
char* write_bibtex_entry(std::string_view text, const ReferenceItem& item, std::string_view key,
                         char* out);

}  // namespace quillon
