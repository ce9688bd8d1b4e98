// An 80x25 screen in memory, for checking whole program flows cell by cell.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace quillon {

class MemoryScreen : public Screen {
 public:
  MemoryScreen();

  // Row `row` (1-based) as its 80 cells' bytes.
  std::string row_text(int row) const;
  // Row `row` without its trailing blanks.
  std::string trimmed_row(int row) const;
  // The whole screen, rows joined by '\n', trailing blanks dropped.
  std::string text() const;
  // The first byte of a cell, the cell itself for ASCII.
  char at(int column, int row) const;
  // All the bytes of a cell.
  std::string_view cell(int column, int row) const;
  int bells() const { return bells_; }

 protected:
  void draw(const ScreenCell& cell) override;
  void ring() override { ++bells_; }
  void newline(bool scrolled) override;
  void cleared() override;
  void cleared_to_end_of_row() override;

 private:
  std::array<std::array<ScreenCell, kScreenColumns>, kScreenRows> cells_;
  int bells_ = 0;
};

}  // namespace quillon
