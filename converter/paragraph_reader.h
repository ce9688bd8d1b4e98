// Gathers each reference of the user's file (one paragraph per reference)
// into one line of the intermediate file, telling its caller each time a
// reference starts.
#pragma once

#include <cstdint>

#include "text/text_reader.h"
#include "text/text_writer.h"

namespace quillon {

enum class Layout { kHangingIndent = 1, kFlushLeft = 2, kStandardIndent = 3 };

// A line of the reference file by how it begins: indented when it begins
// with a tab, or with a blank or a tab in each of its first two places.
enum class LineStart { kEmpty, kIndented, kFlush };

// Reads the reference file to its end of text in steps, one reference at a
// time, and writes one intermediate line per reference (no line end after
// the last). A line's text goes to the intermediate file as it is read, so
// lines may be of any length.
class ParagraphReader {
 public:
  ParagraphReader(Layout layout, TextReader& references, TextWriter& intermediate)
      : layout_(layout), references_(references), intermediate_(intermediate) {}

  // Reads on to the next line that starts a reference, writing the text of
  // the lines before it and the line end that closes the reference before.
  // True when a reference starts (count() is then its number, and its first
  // line is written by the next call); false at the end of text.
  bool next_reference();
  // The references started so far.
  std::int64_t count() const { return count_; }

 private:
  // Whether a line that holds text begins a new reference.
  bool starts_reference(LineStart line) const;
  // Ends the reference before, if any, and counts the one that starts.
  void begin_reference();

  Layout layout_;
  TextReader& references_;
  TextWriter& intermediate_;
  std::int64_t count_ = 0;
  bool gap_ = true;  // Flush left: an empty line came before this one
  // A start line found, whose text is still to be written.
  bool at_start_line_ = false;
  // The last line ended a word broken at a hyphen: its blank is written
  // only if the reference ends there.
  bool held_blank_ = false;
};

}  // namespace quillon
