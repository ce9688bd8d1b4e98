#include "console/screen.h"

#include <algorithm>

namespace quillon {

void Screen::clear() {
  draw_pending_number();
  column_ = 1;
  row_ = 1;
  cleared();
}

void Screen::move_to(int column, int row) {
  draw_pending_number();
  column_ = std::clamp(column, 1, kScreenColumns);
  row_ = std::clamp(row, 1, kScreenRows);
  moved();
}

void Screen::clear_to_end_of_row() {
  draw_pending_number();
  cleared_to_end_of_row();
}

void Screen::write(char c) {
  draw_pending_number();
  if (c == kBell) {
    ring();
    return;
  }
  draw(c);
  if (column_ < kScreenColumns) {
    ++column_;
  } else {
    advance_row();
  }
}

void Screen::write(std::string_view text) {
  for (char c : text) write(c);
}

void Screen::write_number(std::int64_t value, int width) {
  char text[48];
  int length = format_number(text, value, std::min(width, 24));
  write(std::string_view(text, static_cast<std::size_t>(length)));
}

void Screen::keep_number(int column, int row, std::int64_t value, int width) {
  draw_pending_number();
  // Kept only where it cannot reach the row's end: the cursor stays on it.
  if (column + 20 + width >= kScreenColumns || column < 1 || row < 1 || row > kScreenRows) {
    move_to(column, row);
    write_number(value, width);
    return;
  }
  pending_ = true;
  pending_column_ = column;
  pending_width_ = width;
  pending_value_ = value;
  row_ = row;
}

void Screen::draw_kept_number() {
  pending_ = false;
  move_to(pending_column_, row_);
  write_number(pending_value_, pending_width_);
}

int Screen::pending_end_column() const {
  char text[48];
  return pending_column_ + format_number(text, pending_value_, pending_width_);
}

void Screen::line_end() {
  draw_pending_number();
  advance_row();
}

void Screen::advance_row() {
  column_ = 1;
  bool scrolled = row_ == kScreenRows;
  if (!scrolled) ++row_;
  newline(scrolled);
}

int format_number(char* out, std::int64_t value, int width) {
  char digits[24];
  int count = 0;
  // Work in unsigned so that the most negative value has a magnitude too.
  std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[count++] = '-';
  int length = 0;
  for (int pad = width - count; pad > 0; --pad) out[length++] = ' ';
  while (count > 0) out[length++] = digits[--count];
  return length;
}

}  // namespace quillon
