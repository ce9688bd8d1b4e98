// An 80x25 screen in memory, for checking whole program flows cell by cell.
#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace quillon {

class MemoryScreen : public Screen {
 public:
  MemoryScreen();

  // Row `row` (1-based) as 80 characters.
  std::string row_text(int row) const;
  // Row `row` without its trailing blanks.
  std::string trimmed_row(int row) const;
  // The whole screen, rows joined by '\n', trailing blanks dropped.
  std::string text() const;
  char at(int column, int row) const;
  int bells() const { return bells_; }

 protected:
  void draw(char c) override;
  void ring() override { ++bells_; }
  void newline(bool scrolled) override;
  void cleared() override;
  void cleared_to_end_of_row() override;

 private:
  std::array<std::array<char, kScreenColumns>, kScreenRows> cells_;
  int bells_ = 0;
};

}  // namespace quillon
