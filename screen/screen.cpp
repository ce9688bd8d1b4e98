#include "screen/screen.h"

#include <algorithm>

#include "text/number_text.h"
#include "text/utf8_text.h"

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
}

void Screen::clear_to_end_of_row() {
  draw_pending_number();
  cleared_to_end_of_row();
}

ScreenCell::ScreenCell(std::string_view character) {
  std::copy_n(character.data(), std::min(character.size(), bytes_.size()), bytes_.data());
}

std::string_view ScreenCell::text() const {
  const std::string_view bytes(bytes_.data(), bytes_.size());
  return bytes.substr(0, std::max<std::size_t>(1, utf8_character_length(bytes)));
}

void Screen::write(char c) {
  draw_pending_number();
  if (c == kBell) {
    ring();
    return;
  }
  put(ScreenCell(c));
}

void Screen::write(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::size_t length = utf8_character_length(text.substr(at));
    if (length < 2) {
      write(text[at]);
      continue;
    }
    draw_pending_number();
    put(ScreenCell(text.substr(at, length)));
    at += length - 1;
  }
}

void Screen::put(const ScreenCell& cell) {
  draw(cell);
  if (column_ < kScreenColumns) {
    ++column_;
  } else {
    advance_row();
  }
}

void Screen::write_number(std::int64_t value, int width) { write(NumberText(value, width).text()); }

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
  return pending_column_ +
         static_cast<int>(NumberText(pending_value_, pending_width_).text().size());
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

}  // namespace quillon
