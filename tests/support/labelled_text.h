// References whose labels a test writes by hand, so that what it checks
// of the items does not hang on the labeller's model (which is retrained).
#pragma once

#include <string>
#include <string_view>

#include "splitter/reference_labeller.h"

namespace quillon {

// `marked` is the reference with labelled parts as [X:text], X one of the
// letters of kLabelLetters; text outside any is O (other). Returns the
// plain text; `labels` gets its tokens, each labelled by its first byte.
std::string labelled_text(std::string_view marked, ReferenceLabels& labels);

}  // namespace quillon
