#include "converter/paragraph_reader.h"

#include <cctype>
#include <string_view>

namespace quillon {

namespace {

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

bool ParagraphReader::next_reference() {
  if (at_start_line_) {
    at_start_line_ = false;
    held_blank_ = copy_line_text(references_, intermediate_);
  }
  while (!references_.at_end()) {
    const LineStart line = pass_leading_space(references_);
    if (line == LineStart::kEmpty) {
      references_.skip_line();
      gap_ = true;
      continue;
    }

    bool starts = false;
    switch (layout_) {
      case Layout::kHangingIndent:
        starts = line == LineStart::kFlush;
        break;
      case Layout::kFlushLeft:
        starts = gap_;
        break;
      case Layout::kStandardIndent:
        starts = line == LineStart::kIndented;
        break;
    }
    if (starts) {
      if (held_blank_) intermediate_.put(' ');
      held_blank_ = false;
      gap_ = false;
      // The line end closes the reference before; none in front of the first.
      if (count_ > 0) intermediate_.line_end();
      ++count_;
      at_start_line_ = true;
      return true;
    }
    held_blank_ = copy_line_text(references_, intermediate_);
  }
  if (held_blank_) intermediate_.put(' ');
  held_blank_ = false;
  return false;
}

}  // namespace quillon
