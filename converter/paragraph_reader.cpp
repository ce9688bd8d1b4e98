#include "converter/paragraph_reader.h"

#include <string_view>

#include "text/character_predicates.h"

namespace quillon {

namespace {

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
    while (i < piece.size() && is_blank(piece[i])) ++i;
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
bool is_word_character(char c) {
  return static_cast<unsigned char>(c) >= 0x80 || is_letter_or_digit(c);
}

// Whether a line's text ends a word broken at a hyphen: a hyphen right
// after a letter or a digit (`Ground-` / `water`). `before` is the
// character in front of the last, a blank when there is none.
bool ends_broken_word(char last, char before) { return last == '-' && is_word_character(before); }

// Writes a line's text, which is not empty and lies in the reader's block,
// to the intermediate file, and one blank unless it ends in one. A line
// that ends a word broken at a hyphen gets no blank yet: it returns true,
// and the caller writes the blank unless the next line goes on with the
// same reference.
bool write_line_text(std::string_view text, TextWriter& intermediate) {
  intermediate.write_short(text);
  if (ends_broken_word(text.back(), text.size() >= 2 ? text[text.size() - 2] : ' ')) return true;
  if (text.back() != ' ') intermediate.put(' ');
  return false;
}

// Copies the rest of the line to the intermediate file as it comes, adds one
// blank unless the line ends in one, and passes over the line end. A line
// that ends a word broken at a hyphen holds its blank back, for the caller
// to write unless the next line goes on with the same reference. Returns
// whether it did.
bool copy_line_text(TextReader& references, TextWriter& intermediate) {
  std::string_view text;
  if (references.whole_line(text) && !text.empty()) {
    references.pass_whole_line(text);
    return write_line_text(text, intermediate);
  }
  char last = ' ';
  char before_hyphen = ' ';
  references.take_rest_of_line([&](std::string_view piece) {
    intermediate.write(piece);
    if (piece.back() == '-') before_hyphen = piece.size() >= 2 ? piece[piece.size() - 2] : last;
    last = piece.back();
  });
  if (ends_broken_word(last, before_hyphen)) return true;
  if (last != ' ') intermediate.put(' ');
  return false;
}

}  // namespace

bool ParagraphReader::starts_reference(LineStart line) const {
  switch (layout_) {
    case Layout::kHangingIndent:
      return line == LineStart::kFlush;
    case Layout::kFlushLeft:
      return gap_;
    case Layout::kStandardIndent:
      return line == LineStart::kIndented;
  }
  return false;
}

void ParagraphReader::begin_reference() {
  // Text before the first start line goes on in the first reference: a
  // word broken at its last line end is joined there as anywhere else.
  if (held_blank_ && count_ > 0) intermediate_.put(' ');
  held_blank_ = false;
  gap_ = false;
  // The line end closes the reference before; none in front of the first.
  if (count_ > 0) intermediate_.line_end();
  ++count_;
  at_start_line_ = true;
}

bool ParagraphReader::next_reference() {
  if (at_start_line_) {
    at_start_line_ = false;
    held_blank_ = copy_line_text(references_, intermediate_);
  }
  for (;;) {
    // Mostly the lines and their line ends lie whole in the block: taken
    // there, one step each.
    std::size_t start_leading = 0;
    const bool block_taken = references_.take_whole_lines([&](std::string_view text) {
      const std::size_t leading = references_.leading_blanks(text);
      if (leading == text.size()) {
        gap_ = true;
        return true;
      }
      const LineStart line =
          text[0] == '\t' || leading >= 2 ? LineStart::kIndented : LineStart::kFlush;
      if (starts_reference(line)) {
        start_leading = leading;
        return false;
      }
      held_blank_ = write_line_text(text.substr(leading), intermediate_);
      return true;
    });
    if (!block_taken) {
      references_.pass(start_leading);
      begin_reference();
      return true;
    }
    if (references_.at_end()) break;
    const LineStart line = pass_leading_space(references_);
    if (line == LineStart::kEmpty) {
      references_.skip_line();
      gap_ = true;
      continue;
    }
    if (starts_reference(line)) {
      begin_reference();
      return true;
    }
    held_blank_ = copy_line_text(references_, intermediate_);
  }
  if (held_blank_) intermediate_.put(' ');
  held_blank_ = false;
  return false;
}

}  // namespace quillon
