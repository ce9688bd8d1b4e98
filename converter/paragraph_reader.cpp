#include "converter/paragraph_reader.h"

#include <string_view>

#include "console/dialogue.h"

namespace quillon {

namespace {

constexpr std::size_t kLineLimit = 80;

// Indented by two or more blanks. A line of a single blank counts as
// indented: its missing second character is taken as a blank.
bool indented(const char* line, std::size_t length) {
  return length >= 1 && line[0] == ' ' && (length == 1 || line[1] == ' ');
}

// The line without its leading blanks, and one blank after it unless it
// already ends in one; a line of blanks adds nothing.
void write_line_text(const char* line, std::size_t length, TextWriter& intermediate) {
  std::size_t first = 0;
  while (first < length && line[first] == ' ') ++first;
  if (first == length) return;
  intermediate.write(std::string_view(line + first, length - first));
  if (line[length - 1] != ' ') intermediate.put(' ');
}

}  // namespace

void read_paragraphs(Layout layout, Console& console, TextReader& references,
                     TextWriter& intermediate, std::int64_t& count) {
  char line[kLineLimit];
  bool first_reference = true;
  bool gap = true;  // Flush left: an empty line came before this one
  console.clear_screen();
  while (!references.at_end()) {
    std::size_t length = references.read(line, kLineLimit);
    references.skip_line();
    bool at_end = false;
    while (length == 0) {
      gap = true;
      if (references.at_end()) {
        at_end = true;
        break;
      }
      length = references.read(line, kLineLimit);
      references.skip_line();
    }
    if (at_end) break;

    bool starts = false;
    switch (layout) {
      case Layout::kHangingIndent:
        starts = !indented(line, length);
        break;
      case Layout::kFlushLeft:
        starts = gap;
        break;
      case Layout::kStandardIndent:
        starts = indented(line, length);
        break;
    }
    if (starts) {
      gap = false;
      if (first_reference) {
        first_reference = false;
      } else {
        intermediate.line_end();
      }
      ++count;
      show_progress(console, kConverterDialogue, count, 40,
                    "READING REFERENCES FROM ORIGINAL ASCII FILE", "READING REFERENCE NUMBER ");
    }
    write_line_text(line, length, intermediate);
  }
  if (count == 0) {
    console.write(" DATA FILE WAS NOT READ...NUMBER IS STILL ");
    console.write_number(count);
    console.line_end();
  }
}

}  // namespace quillon
