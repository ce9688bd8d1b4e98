#include "console/screen.h"

#include <algorithm>

#include "console/number_text.h"

namespace quillon {

void Screen::clear() {
  column_ = 1;
  row_ = 1;
  cleared();
}

void Screen::move_to(int column, int row) {
  column_ = std::clamp(column, 1, kScreenColumns);
  row_ = std::clamp(row, 1, kScreenRows);
}

void Screen::clear_to_end_of_row() { cleared_to_end_of_row(); }

void Screen::write(char c) {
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

void Screen::write_number(std::int64_t value, int width) { write(NumberText(value, width).text()); }

void Screen::line_end() { advance_row(); }

void Screen::advance_row() {
  column_ = 1;
  bool scrolled = row_ == kScreenRows;
  if (!scrolled) ++row_;
  newline(scrolled);
}

}  // namespace quillon
