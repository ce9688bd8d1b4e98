#include "console/ansi_screen.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/run_error.h"

namespace quillon {

namespace {

// Rows and columns have one or two digits; this runs for every cursor
// move, so it does without the general formatter.
char* put_small_number(char* out, int value) {
  if (value >= 10) *out++ = static_cast<char>('0' + value / 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

}  // namespace

AnsiScreen::AnsiScreen(int fd) : fd_(fd) {
  for (auto& row : wanted_) row.fill(' ');
  // What the terminal shows is not known until the first clear: a cell that
  // is drawn before it is always sent.
  for (auto& row : shown_) row.fill('\0');
  dirty_first_.fill(kScreenColumns);
  dirty_last_.fill(-1);
  // Scroll only rows 1 to 25. This also homes the cursor, where the model
  // starts.
  append("\x1b[1;25r");
  append_cursor_move(1, 1);
}

AnsiScreen::~AnsiScreen() {
  compose();
  write_buffer();
}

void AnsiScreen::append(const char* text) {
  while (*text != '\0') append(*text++);
}

void AnsiScreen::append_cursor_move(int column, int row) {
  char sequence[16] = "\x1b[";
  char* end = put_small_number(sequence + 2, row);
  *end++ = ';';
  end = put_small_number(end, column);
  *end++ = 'H';
  *end = '\0';
  append(sequence);
  terminal_column_ = column;
  terminal_row_ = row;
}

void AnsiScreen::mark(int row, int first_column, int last_column) {
  auto r = static_cast<std::size_t>(row - 1);
  if (first_column < dirty_first_[r]) dirty_first_[r] = first_column;
  if (last_column > dirty_last_[r]) dirty_last_[r] = last_column;
}

void AnsiScreen::draw(char c) {
  int r = row() - 1;
  int col = column() - 1;
  wanted_[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)] = c;
  mark(row(), col, col);
}

void AnsiScreen::newline(bool scrolled) {
  if (!scrolled) return;
  // The terminal scrolls now; the copies and their pending changes move up
  // with it, so what is sent later still lands where it belongs.
  for (std::size_t r = 1; r < kScreenRows; ++r) {
    wanted_[r - 1] = wanted_[r];
    shown_[r - 1] = shown_[r];
    dirty_first_[r - 1] = dirty_first_[r];
    dirty_last_[r - 1] = dirty_last_[r];
  }
  wanted_.back().fill(' ');
  shown_.back().fill(' ');
  dirty_first_.back() = kScreenColumns;
  dirty_last_.back() = -1;
  // At row 25 the LF scrolls the 25-row region, in a window of any size.
  append_cursor_move(1, kScreenRows);
  append("\r\n");
}

void AnsiScreen::cleared() {
  for (auto& row : wanted_) row.fill(' ');
  for (auto& row : shown_) row.fill(' ');
  dirty_first_.fill(kScreenColumns);
  dirty_last_.fill(-1);
  append("\x1b[H\x1b[2J");
  terminal_column_ = 1;
  terminal_row_ = 1;
}

void AnsiScreen::cleared_to_end_of_row() {
  auto r = static_cast<std::size_t>(row() - 1);
  for (int col = column() - 1; col < kScreenColumns; ++col) {
    wanted_[r][static_cast<std::size_t>(col)] = ' ';
  }
  mark(row(), column() - 1, kScreenColumns - 1);
}

void AnsiScreen::compose() {
  for (std::size_t r = 0; r < kScreenRows; ++r) {
    int first = dirty_first_[r];
    int last = dirty_last_[r];
    dirty_first_[r] = kScreenColumns;
    dirty_last_[r] = -1;
    auto& wanted = wanted_[r];
    auto& shown = shown_[r];
    while (first <= last &&
           wanted[static_cast<std::size_t>(first)] == shown[static_cast<std::size_t>(first)]) {
      ++first;
    }
    while (last >= first &&
           wanted[static_cast<std::size_t>(last)] == shown[static_cast<std::size_t>(last)]) {
      --last;
    }
    if (first > last) continue;
    int row_number = static_cast<int>(r) + 1;
    if (terminal_row_ != row_number || terminal_column_ != first + 1) {
      append_cursor_move(first + 1, row_number);
    }
    for (int col = first; col <= last; ++col) {
      char c = wanted[static_cast<std::size_t>(col)];
      append(c);
      shown[static_cast<std::size_t>(col)] = c;
    }
    // After column 80 the terminal waits to wrap: its cursor is not known.
    terminal_column_ = last + 2 <= kScreenColumns ? last + 2 : 0;
  }
  for (; bells_ > 0; --bells_) append(kBell);
  if (terminal_row_ != row() || terminal_column_ != column()) append_cursor_move(column(), row());
}

int AnsiScreen::write_buffer() {
  std::size_t done = 0;
  int error = 0;
  while (done < length_) {
    ssize_t put = ::write(fd_, buffer_ + done, length_ - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // An output left non-blocking by someone else: wait until it drains.
      pollfd ready{fd_, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else {
      error = put < 0 ? errno : EIO;
      break;
    }
  }
  // Whatever failed to go out is dropped: the report of the failure must
  // not be stuck behind it.
  length_ = 0;
  if (error != 0 && write_error_ == 0) write_error_ = error;
  return error;
}

void AnsiScreen::flush() {
  compose();
  write_buffer();
  int error = write_error_;
  write_error_ = 0;
  if (error != 0) fail(error, Operation::kConsole, "console output");
}

}  // namespace quillon
