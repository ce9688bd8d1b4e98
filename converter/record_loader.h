// Takes the next reference line from the intermediate file into the
// reference buffer.
#pragma once

#include "console/text_reader.h"
#include "converter/reference_buffer.h"

namespace quillon {

// Passes over empty lines, loads the first 1020 characters of the next line
// into positions 1 to n (the rest of the buffer untouched), drops the rest of
// the line and returns n; 0 at the end of text.
int load_reference(ReferenceBuffer& buffer, TextReader& intermediate);

}  // namespace quillon
