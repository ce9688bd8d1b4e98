// The console as the programs use it: the screen plus the two kinds of
// keyboard reading (one key without echo, an edited line with echo).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/keyboard.h"
#include "screen/screen.h"

namespace quillon {

inline constexpr std::size_t kLineEntryLimit = 126;

class Console {
 public:
  Console(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}

  void clear_screen() { screen_.clear(); }
  void move_to(int column, int row) { screen_.move_to(column, row); }
  void clear_to_end_of_row() { screen_.clear_to_end_of_row(); }
  void write(std::string_view text) { screen_.write(text); }
  void write(char c) { screen_.write(c); }
  void write_number(std::int64_t value, int width = 0) { screen_.write_number(value, width); }
  // A number that changes at every step of a long phase, drawn when next
  // looked at (see Screen::write_number_at).
  void write_number_at(int column, int row, std::int64_t value, int width) {
    screen_.write_number_at(column, row, value, width);
  }
  void line_end() { screen_.line_end(); }
  // A text and a line end.
  void write_line(std::string_view text) {
    screen_.write(text);
    screen_.line_end();
  }
  int row() const { return screen_.row(); }
  int column() const { return screen_.column(); }
  void flush() { screen_.flush(); }
  // The terminal is brought up to date now and then during a long phase.
  void flush_if_due() { screen_.flush_if_due(); }

  // One key character, without echo. Ctrl-Break (Ctrl-C, or the end of a
  // scripted input) writes ^C and a line end and ends the run with status 255.
  int read_key();

  // An edited line with echo: Backspace removes one character (a UTF-8
  // character of several bytes whole), Esc the whole entry, Enter ends it
  // and moves to column 1 of the next row. At most 126 bytes; keys without
  // a character are ignored.
  std::string read_line();

  // When the keys come from a script, a run-time error is also told in
  // words on standard error, as the command line tells it, for `program`.
  void tell_failures_in_words(std::string_view program) { words_program_ = program; }
  const std::string& words_program() const { return words_program_; }

 private:
  // The next key character from the keyboard, output flushed first.
  int next_character();
  [[noreturn]] void ctrl_break();
  void erase_last_echoed();

  Screen& screen_;
  Keyboard& keyboard_;
  // The last key handed out was the 0 of a two-character key: its scan code
  // is still waiting.
  bool scan_code_waiting_ = false;
  // The last line entry ended at a CR: an LF right behind it is the same Enter.
  bool after_carriage_return_ = false;
  std::string words_program_;  // empty: the report on the screen alone
};

}  // namespace quillon
