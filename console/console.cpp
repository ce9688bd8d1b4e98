#include "console/console.h"

#include "console/run_error.h"

namespace quillon {

namespace {
constexpr int kCtrlC = 3;
constexpr int kBackspace = 8;
constexpr int kLineFeed = 10;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kDelete = 127;
}  // namespace

int Console::next_character() {
  screen_.flush();
  int c = keyboard_.read();
  if (after_carriage_return_) {
    after_carriage_return_ = false;
    if (c == kLineFeed) c = keyboard_.read();
  }
  if (c == Keyboard::kEndOfInput || c == kCtrlC) ctrl_break();
  return c;
}

void Console::ctrl_break() {
  screen_.write("^C");
  screen_.line_end();
  screen_.flush();
  throw ProgramExit{255};
}

int Console::read_key() {
  int c = next_character();
  scan_code_waiting_ = c == 0 && !scan_code_waiting_;
  return c;
}

void Console::erase_last_echoed() {
  int column = screen_.column();
  int row = screen_.row();
  if (column > 1) {
    --column;
  } else if (row > 1) {
    column = kScreenColumns;
    --row;
  }
  screen_.move_to(column, row);
  screen_.write(' ');
  screen_.move_to(column, row);
}

std::string Console::read_line() {
  if (scan_code_waiting_) {
    // The second character of a key read earlier is not part of the entry.
    scan_code_waiting_ = false;
    next_character();
  }
  std::string entry;
  for (;;) {
    int c = next_character();
    if (c == kEnter || c == kLineFeed) {
      after_carriage_return_ = c == kEnter;
      screen_.line_end();
      return entry;
    }
    if (c == 0) {
      next_character();  // a key without a character: drop its scan code
    } else if (c == kBackspace || c == kDelete) {
      if (!entry.empty()) {
        entry.pop_back();
        erase_last_echoed();
      }
    } else if (c == kEscape) {
      while (!entry.empty()) {
        entry.pop_back();
        erase_last_echoed();
      }
    } else if (c >= 32 && entry.size() < kLineEntryLimit) {
      entry += static_cast<char>(c);
      screen_.write(static_cast<char>(c));
    }
  }
}

}  // namespace quillon
