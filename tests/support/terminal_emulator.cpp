#include "tests/support/terminal_emulator.h"

#include <vterm.h>

#include "text/utf8_text.h"

namespace quillon {

namespace {
// A cell's character in UTF-8 (a byte the terminal could not read shows as
// U+FFFD, as the terminal draws it).
std::string cell_character(const VTermScreen* screen, int column, int row) {
  VTermScreenCell cell{};
  // VTermPos takes the row first. A position outside the grid reads as a blank, as does an empty
  // cell below.
  if (!vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell)) return " ";
  // Only the cell's first code point is used; combining marks stored behind it are left out.
  std::uint32_t c = cell.chars[0];
  if (c == 0) return " ";
  if (c >= 0x110000) c = 0xFFFD;
  char bytes[kLongestUtf8Character];
  return std::string(bytes, encode_utf8(static_cast<char32_t>(c), bytes));
}
}  // namespace

TerminalEmulator::TerminalEmulator(int columns, int rows)
    : columns_(columns), rows_(rows), terminal_(vterm_new(rows, columns)) {
  vterm_set_utf8(terminal_, 1);
  screen_ = vterm_obtain_screen(terminal_);
  // libvterm keeps the pointer to this table, so it must outlive the terminal. One static table
  // serves all emulators, and `this`, passed as user data, tells on_bell() whose count to raise.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks result{};
    result.bell = &TerminalEmulator::on_bell;
    return result;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
}

// The screen layer belongs to the terminal and is freed with it.
TerminalEmulator::~TerminalEmulator() { vterm_free(terminal_); }

int TerminalEmulator::on_bell(void* user) {
  ++static_cast<TerminalEmulator*>(user)->bells_;
  return 1;
}

// libvterm keeps unfinished sequences between calls, so a character or escape sequence may be
// split over two reads.
void TerminalEmulator::feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(terminal_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void TerminalEmulator::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(terminal_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

std::string TerminalEmulator::text_at(int column, int row, int length) const {
  std::string text;
  // Stops at the right edge, so fewer than `length` cells may come back. The result can have more
  // bytes than cells, since a cell may hold a multi-byte character.
  for (int c = column; c < column + length && c <= columns_; ++c) {
    text += cell_character(screen_, c, row);
  }
  return text;
}

std::string TerminalEmulator::row(int row) const {
  std::string text = text_at(1, row, columns_);
  // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TerminalEmulator::screen() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) {
    if (r > 1) text += '\n';
    text += row(r);
  }
  return text;
}

// Rows are searched one at a time after trimming: text that wraps onto the next row, or that needs
// a row's trailing blanks, is not found.
bool TerminalEmulator::shows(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    if (row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

int TerminalEmulator::cursor_column() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.col + 1;
}

int TerminalEmulator::cursor_row() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.row + 1;
}

}  // namespace quillon
