// Gathers each reference of the user's file (one paragraph per reference)
// into one line of the intermediate file.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/text_reader.h"
#include "console/text_writer.h"

namespace quillon {

enum class Layout { kHangingIndent = 1, kFlushLeft = 2, kStandardIndent = 3 };

// Reads the reference file to its end of text, writes one intermediate line
// per reference (no line end after the last), showing the progress, and
// returns the number of references started. A line's text goes to the
// intermediate file as it is read, so lines may be of any length.
std::int64_t read_paragraphs(Layout layout, Console& console, TextReader& references,
                             TextWriter& intermediate);

}  // namespace quillon
