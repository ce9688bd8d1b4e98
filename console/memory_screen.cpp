#include "console/memory_screen.h"

namespace quillon {

MemoryScreen::MemoryScreen() { cleared(); }

std::string MemoryScreen::row_text(int row) const {
  const auto& cells = cells_[static_cast<std::size_t>(row - 1)];
  return std::string(cells.begin(), cells.end());
}

std::string MemoryScreen::trimmed_row(int row) const {
  std::string text = row_text(row);
  // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole row is erased.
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

char MemoryScreen::at(int column, int row) const {
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void MemoryScreen::draw(char c) {
  cells_[static_cast<std::size_t>(row() - 1)][static_cast<std::size_t>(column() - 1)] = c;
}

void MemoryScreen::newline(bool scrolled) {
  if (!scrolled) return;
  for (std::size_t r = 1; r < cells_.size(); ++r) cells_[r - 1] = cells_[r];
  cells_.back().fill(' ');
}

void MemoryScreen::cleared() {
  for (auto& cells : cells_) cells.fill(' ');
}

void MemoryScreen::cleared_to_end_of_row() {
  auto& cells = cells_[static_cast<std::size_t>(row() - 1)];
  for (std::size_t c = static_cast<std::size_t>(column() - 1); c < cells.size(); ++c) {
    cells[c] = ' ';
  }
}

}  // namespace quillon
