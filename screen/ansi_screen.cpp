#include "screen/ansi_screen.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "files/run_error.h"
#include "screen/terminal_session.h"

namespace quillon {

namespace {

// Rows and columns have one or two digits; this runs for every cursor
// move, so it does without the general formatter.
char* put_small_number(char* out, int value) {
  if (value >= 10) *out++ = static_cast<char>('0' + value / 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

constexpr std::int64_t kFlushIntervalMs = 100;

std::int64_t now_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

AnsiScreen::AnsiScreen(int fd, TerminalSession* session) : fd_(fd) {
  for (auto& row : wanted_) row.fill(ScreenCell(' '));
  // What the terminal shows is not known until the first clear: a cell that
  // is drawn before it is always sent.
  for (auto& row : shown_) row.fill(ScreenCell('\0'));
  dirty_first_.fill(kScreenColumns);
  dirty_last_.fill(-1);
  live_ = ::isatty(fd) == 1;
  winsize size{};
  if (session != nullptr && session->signal_fd() >= 0 && ::ioctl(fd, TIOCGWINSZ, &size) == 0) {
    session_ = session;
    read_window_size();
  }
  // Scroll only rows 1 to 25 (24 in a window of 24 rows). This also homes
  // the cursor, where the model starts.
  append_scroll_region();
  append_cursor_move(1, 1);
}

AnsiScreen::~AnsiScreen() {
  draw_pending_number();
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

void AnsiScreen::append_scroll_region() {
  char sequence[16] = "\x1b[1;";
  char* end = put_small_number(sequence + 4, visible_rows_);
  *end++ = 'r';
  *end = '\0';
  append(sequence);
  // Setting the region homes the cursor.
  terminal_column_ = 1;
  terminal_row_ = 1;
}

void AnsiScreen::mark(int row, int first_column, int last_column) {
  auto r = static_cast<std::size_t>(row - 1);
  if (first_column < dirty_first_[r]) dirty_first_[r] = first_column;
  if (last_column > dirty_last_[r]) dirty_last_[r] = last_column;
}

void AnsiScreen::draw(const ScreenCell& cell) {
  int r = row() - 1;
  int col = column() - 1;
  wanted_[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)] = cell;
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
  wanted_.back().fill(ScreenCell(' '));
  shown_.back().fill(ScreenCell(' '));
  dirty_first_.back() = kScreenColumns;
  dirty_last_.back() = -1;
  // At the region's last row the LF scrolls it, in a window of any size.
  append_cursor_move(1, visible_rows_);
  append("\r\n");
}

void AnsiScreen::cleared() {
  for (auto& row : wanted_) row.fill(ScreenCell(' '));
  for (auto& row : shown_) row.fill(ScreenCell(' '));
  dirty_first_.fill(kScreenColumns);
  dirty_last_.fill(-1);
  append("\x1b[H\x1b[2J");
  terminal_column_ = 1;
  terminal_row_ = 1;
}

void AnsiScreen::cleared_to_end_of_row() {
  auto r = static_cast<std::size_t>(row() - 1);
  for (int col = column() - 1; col < kScreenColumns; ++col) {
    wanted_[r][static_cast<std::size_t>(col)] = ScreenCell(' ');
  }
  mark(row(), column() - 1, kScreenColumns - 1);
}

void AnsiScreen::compose() {
  // Rows the window lacks keep their changes pending: a scroll brings them
  // into view.
  for (std::size_t r = 0; r < static_cast<std::size_t>(visible_rows_); ++r) {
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
      const ScreenCell& cell = wanted[static_cast<std::size_t>(col)];
      for (char c : cell.text()) append(c);
      shown[static_cast<std::size_t>(col)] = cell;
    }
    // After column 80 the terminal waits to wrap: its cursor is not known.
    terminal_column_ = last + 2 <= kScreenColumns ? last + 2 : 0;
  }
  for (; bells_ > 0; --bells_) append(kBell);
  if (row() <= visible_rows_ && (terminal_row_ != row() || terminal_column_ != column())) {
    append_cursor_move(column(), row());
  }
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
  draw_pending_number();
  if (session_ != nullptr) look_at_window();
  if (live_) last_flush_ms_ = now_ms();
  compose();
  write_buffer();
  int error = write_error_;
  write_error_ = 0;
  if (error != 0) fail(error, Operation::kConsole, "console output");
}

void AnsiScreen::check_flush_due() {
  if (live_ && now_ms() - last_flush_ms_ >= kFlushIntervalMs) flush();
}

void AnsiScreen::look_at_window() {
  bool redraw = false;
  for (;;) {
    TerminalSession::WindowSignals signals = session_->take_signals();
    if (signals.continued) {
      int error = session_->restore_raw_mode();
      if (error != 0) fail(error, Operation::kConsole, "console input");
    }
    if (signals.any()) {
      read_window_size();
      redraw = true;
    }
    if (!too_small_) break;
    show_notice();
    wait_for_window_signal();
    redraw = true;
  }
  if (redraw) redraw_all();
}

void AnsiScreen::read_window_size() {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    // A size the terminal does not tell: taken to be the screen's own.
    size.ws_col = kScreenColumns;
    size.ws_row = kScreenRows;
  }
  window_columns_ = size.ws_col;
  window_rows_ = size.ws_row;
  too_small_ = window_columns_ < kLeastWindowColumns || window_rows_ < kLeastWindowRows;
  visible_rows_ = std::min(window_rows_, kScreenRows);
}

void AnsiScreen::show_notice() {
  // Its phrases are not broken: `kKept` stands for a blank inside one.
  constexpr char kKept = '\x1f';
  const std::string kept_x = std::string(1, kKept) + 'x' + kKept;
  std::string notice = "This program needs a window of " + std::to_string(kLeastWindowColumns) +
                       kept_x + std::to_string(kLeastWindowRows) + " (this" + kKept + "one" +
                       kKept + "is" + kKept + std::to_string(window_columns_) + kept_x +
                       std::to_string(window_rows_) + "). Please" + kKept + "enlarge" + kKept +
                       "it.";
  // What is pending is drawn again in full once the window is large enough.
  length_ = 0;
  append("\x1b[r\x1b[H\x1b[2J");
  // Broken at blanks between phrases to the window's width, so that no
  // word and no size is cut.
  std::string_view rest = notice;
  std::size_t width = static_cast<std::size_t>(window_columns_);
  bool first = true;
  while (!rest.empty()) {
    std::size_t take = rest.size();
    if (take > width) {
      std::size_t blank = rest.rfind(' ', width);
      take = blank == std::string_view::npos || blank == 0 ? rest.find(' ') : blank;
      if (take == std::string_view::npos) take = rest.size();
    }
    if (!first) append("\r\n");
    first = false;
    for (char c : rest.substr(0, take)) append(c == kKept ? ' ' : c);
    rest.remove_prefix(take);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  terminal_column_ = 0;
  terminal_row_ = 0;
  int error = write_buffer();
  if (error != 0) {
    write_error_ = 0;
    fail(error, Operation::kConsole, "console output");
  }
}

void AnsiScreen::wait_for_window_signal() {
  // Only the signals are watched: keys typed meanwhile wait for the program.
  pollfd ready{session_->signal_fd(), POLLIN, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) fail(errno, Operation::kConsole, "console input");
  }
}

void AnsiScreen::redraw_all() {
  append_scroll_region();
  append("\x1b[2J");
  for (auto& row : shown_) row.fill(ScreenCell(' '));
  dirty_first_.fill(0);
  dirty_last_.fill(kScreenColumns - 1);
}

}  // namespace quillon
