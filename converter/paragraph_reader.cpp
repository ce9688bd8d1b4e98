#include "converter/paragraph_reader.h"

#include <cctype>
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

// A letter or a digit; a byte of a character beyond ASCII (a letter with an
// accent, in UTF-8 or in an old code page) is taken as a letter.
bool is_letter_or_digit(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || std::isalnum(byte) != 0;
}

// Copies the rest of the line to the intermediate file as it comes, adds one
// blank unless the line ends in one, and passes over the line end. A line
// that ends in a hyphen right after a letter or a digit ends a word broken
// there (`Ground-` / `water`): its blank is held back, for the caller to
// write unless the next line goes on with the same reference. Returns
// whether it was.
bool copy_line_text(TextReader& references, TextWriter& intermediate) {
  char last = ' ';
  char before_hyphen = ' ';
  references.take_rest_of_line([&](std::string_view piece) {
    intermediate.write(piece);
    if (piece.back() == '-') before_hyphen = piece.size() >= 2 ? piece[piece.size() - 2] : last;
    last = piece.back();
  });
  if (last == '-' && is_letter_or_digit(before_hyphen)) return true;
  if (last != ' ') intermediate.put(' ');
  return false;
}

}  // namespace

std::int64_t read_paragraphs(Layout layout, Console& console, TextReader& references,
                             TextWriter& intermediate) {
  std::int64_t count = 0;
  bool first_reference = true;
  bool gap = true;  // Flush left: an empty line came before this one
  bool held_blank = false;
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
      if (held_blank) intermediate.put(' ');
      gap = false;
      if (first_reference) {
        first_reference = false;
      } else {
        intermediate.line_end();
      }
      ++count;
      show_progress(console, kReadingProgress, count);
    }
    held_blank = copy_line_text(references, intermediate);
  }
  if (held_blank) intermediate.put(' ');
  if (count == 0) {
    console.write(" DATA FILE WAS NOT READ...NUMBER IS STILL ");
    console.write_number(count);
    console.line_end();
  }
  return count;
}

}  // namespace quillon
