#include "tests/support/memory_screen.h"

namespace quillon {

MemoryScreen::MemoryScreen() { cleared(); }

std::string MemoryScreen::row_text(int row) const {
  std::string text;
  for (const ScreenCell& cell : cells_[static_cast<std::size_t>(row - 1)]) text += cell.text();
  return text;
}

std::string MemoryScreen::trimmed_row(int row) const {
  std::string text = row_text(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string MemoryScreen::text() const {
  std::string all;
  for (int row = 1; row <= kScreenRows; ++row) {
    all += trimmed_row(row);
    if (row < kScreenRows) all += '\n';
  }
  all.erase(all.find_last_not_of('\n') + 1);
  return all;
}

char MemoryScreen::at(int column, int row) const { return cell(column, row).front(); }

std::string_view MemoryScreen::cell(int column, int row) const {
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)].text();
}

void MemoryScreen::draw(const ScreenCell& cell) {
  cells_[static_cast<std::size_t>(row() - 1)][static_cast<std::size_t>(column() - 1)] = cell;
}

void MemoryScreen::newline(bool scrolled) {
  if (!scrolled) return;
  for (std::size_t r = 1; r < cells_.size(); ++r) cells_[r - 1] = cells_[r];
  cells_.back().fill(ScreenCell(' '));
}

void MemoryScreen::cleared() {
  for (auto& cells : cells_) cells.fill(ScreenCell(' '));
}

void MemoryScreen::cleared_to_end_of_row() {
  auto& cells = cells_[static_cast<std::size_t>(row() - 1)];
  for (std::size_t c = static_cast<std::size_t>(column() - 1); c < cells.size(); ++c) {
    cells[c] = ScreenCell(' ');
  }
}

}  // namespace quillon
