#include "converter/paragraph_reader.h"

#include <string_view>

#include "console/dialogue.h"

namespace quillon {

namespace {

constexpr ProgressDisplay kReadingProgress{10, 40, "READING REFERENCES FROM ORIGINAL ASCII FILE",
                                           "READING REFERENCE NUMBER "};

bool is_space(char c) { return c == ' ' || c == '\t'; }

enum class LineStart { kEmpty, kIndented, kFlush };

// Passes over the line's leading blanks and tabs. A line that holds nothing
// else is empty (the reader then stands at its line end); any other line is
// indented when it begins with a tab, or with a blank or a tab in each of its
// first two places. Lines are taken a block at a time, so they may be of any
// length.
LineStart pass_leading_space(TextReader& references) {
  std::size_t leading = 0;
  bool tab_first = false;
  for (;;) {
    std::string_view piece = references.line_piece();
    if (piece.empty()) return LineStart::kEmpty;
    std::size_t i = 0;
    while (i < piece.size() && is_space(piece[i])) ++i;
    if (leading == 0 && i > 0) tab_first = piece[0] == '\t';
    leading += i;
    references.pass(i);
    if (i < piece.size()) {
      return tab_first || leading >= 2 ? LineStart::kIndented : LineStart::kFlush;
    }
  }
}

// Copies the rest of the line to the intermediate file as it comes, adds one
// blank unless the line ends in one, and passes over the line end.
void copy_line_text(TextReader& references, TextWriter& intermediate) {
  char last = ' ';
  references.take_rest_of_line([&](std::string_view piece) {
    intermediate.write(piece);
    last = piece.back();
  });
  if (last != ' ') intermediate.put(' ');
}

}  // namespace

std::int64_t read_paragraphs(Layout layout, Console& console, TextReader& references,
                             TextWriter& intermediate) {
  std::int64_t count = 0;
  bool first_reference = true;
  bool gap = true;  // Flush left: an empty line came before this one
  console.clear_screen();
  while (!references.at_end()) {
    const LineStart line = pass_leading_space(references);
    if (line == LineStart::kEmpty) {
      references.skip_line();
      gap = true;
      continue;
    }

    bool starts = false;
    switch (layout) {
      case Layout::kHangingIndent:
        starts = line == LineStart::kFlush;
        break;
      case Layout::kFlushLeft:
        starts = gap;
        break;
      case Layout::kStandardIndent:
        starts = line == LineStart::kIndented;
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
      show_progress(console, kReadingProgress, count);
    }
    copy_line_text(references, intermediate);
  }
  if (count == 0) {
    console.write(" DATA FILE WAS NOT READ...NUMBER IS STILL ");
    console.write_number(count);
    console.line_end();
  }
  return count;
}

}  // namespace quillon
