// A real terminal emulator (libvterm) that the programs' output is fed into,
// so that tests read the screen as a user would see it.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace quillon {

class TerminalEmulator {
 public:
  TerminalEmulator(int columns, int rows);
  ~TerminalEmulator();
  TerminalEmulator(const TerminalEmulator&) = delete;
  TerminalEmulator& operator=(const TerminalEmulator&) = delete;

  // Interprets output bytes as the terminal would.
  void feed(std::string_view bytes);
  // The window takes a new size, as a terminal's does when it is resized.
  void resize(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Row `row` (1-based) without its trailing blanks, in UTF-8.
  std::string row(int row) const;
  // `length` cells from `column`, `row` (1-based), blanks included.
  std::string text_at(int column, int row, int length) const;
  // All rows, each trimmed, joined by '\n'.
  std::string screen() const;
  bool shows(std::string_view text) const;
  // The cursor, 1-based.
  int cursor_column() const;
  int cursor_row() const;
  int bells() const { return bells_; }

 private:
  static int on_bell(void* user);

  int columns_;
  int rows_;
  VTerm* terminal_;
  VTermScreen* screen_;
  int bells_ = 0;
};

}  // namespace quillon
