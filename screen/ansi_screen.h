// The screen on a real terminal: ANSI/VT100 sequences on a file descriptor.
// Drawing goes to a copy of the 80x25 screen in memory; a flush (before
// every key wait, at the end, and every 100 ms or so of a long phase on a
// terminal) sends only the cells that differ from what the terminal shows, so
// a long run's progress display costs a few stores per update, not an escape
// sequence and a system call. Scrolling is confined to rows 1 to 25, so a
// larger window behaves as an 80x25 screen.
//
// With a session that watches the window, a window of 24 rows is used as it
// is (row 25 is kept in the copy and not drawn); a smaller one gets a notice
// instead of the screen until it is enlarged, and every resize or continue
// after a stop draws the whole screen again from the copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/screen.h"

namespace quillon {

class TerminalSession;

// The smallest window the screens fit in: they use rows 1 to 21.
inline constexpr int kLeastWindowColumns = kScreenColumns;
inline constexpr int kLeastWindowRows = 24;

class AnsiScreen : public Screen {
 public:
  explicit AnsiScreen(int fd, TerminalSession* session = nullptr);
  // Sends what is still pending, as far as the device takes it: every way
  // out of a program passes here, and a destructor cannot report a failure.
  ~AnsiScreen() override;
  AnsiScreen(const AnsiScreen&) = delete;
  AnsiScreen& operator=(const AnsiScreen&) = delete;

  // Brings the terminal up to date; a failed write is a run-time stop.
  void flush() override;

 protected:
  void draw(const ScreenCell& cell) override;
  void ring() override { ++bells_; }
  void newline(bool scrolled) override;
  void cleared() override;
  void cleared_to_end_of_row() override;
  void check_flush_due() override;

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;
  using Cells = std::array<std::array<ScreenCell, kScreenColumns>, kScreenRows>;

  void append(char c) {
    if (length_ == kCapacity) write_buffer();
    buffer_[length_++] = c;
  }
  void append(const char* text);
  void append_cursor_move(int column, int row);
  // Scrolling confined to the rows of the copy that the window shows.
  void append_scroll_region();
  void mark(int row, int first_column, int last_column);
  // Puts the changed cells, the bells and the cursor into the buffer.
  void compose();
  // Writes the buffer out; returns 0 or the errno of the failed write.
  int write_buffer();
  // Takes the session's resizes and continues; while the window is too
  // small, shows the notice and waits.
  void look_at_window();
  void read_window_size();
  void show_notice();
  void wait_for_window_signal();
  // The whole copy is sent again on a cleared window.
  void redraw_all();

  int fd_;
  Cells wanted_;  // the screen as the program drew it
  Cells shown_;   // the screen as the terminal shows it
  // Per row, the columns (0-based) that may differ; first > last: none.
  std::array<int, kScreenRows> dirty_first_;
  std::array<int, kScreenRows> dirty_last_;
  int bells_ = 0;
  // Where the terminal's cursor stands (1-based); 0 when not known.
  int terminal_column_ = 0;
  int terminal_row_ = 0;
  int write_error_ = 0;                 // of a write made while composing
  TerminalSession* session_ = nullptr;  // set when the window is watched
  int window_columns_ = kScreenColumns;
  int window_rows_ = kScreenRows;
  int visible_rows_ = kScreenRows;  // rows of the copy the window shows
  bool too_small_ = false;
  // Output is a terminal: a long phase is shown as it goes.
  bool live_ = false;
  std::int64_t last_flush_ms_ = 0;
  std::size_t length_ = 0;
  char buffer_[kCapacity];
};

}  // namespace quillon
