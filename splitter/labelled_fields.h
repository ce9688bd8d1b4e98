// The five fields of a reference from its tokens' labels.
#pragma once

#include <string_view>

#include "splitter/field_bounds.h"
#include "splitter/reference_labeller.h"

namespace quillon {

// AUTHOR is what stands in front of the date or the title, whichever comes
// first, less the list label (the names, where they stand behind the
// title); YEAR the date's year with its letter, or the date's words when it
// has no year; the title its tokens; CITATION everything behind the title
// but the marks that close it. `found` is false when the labels show
// neither a date nor a title.
FieldBounds fields_from_labels(std::string_view text, const ReferenceLabels& labels, bool& found);

}  // namespace quillon
