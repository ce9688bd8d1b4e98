// The screen on a real terminal: ANSI/VT100 sequences on a file descriptor,
// buffered until a key is awaited. Scrolling is confined to rows 1 to 25, so
// a larger window behaves as an 80x25 screen.
#pragma once

#include <string>

#include "console/screen.h"

namespace quillon {

class AnsiScreen : public Screen {
 public:
  explicit AnsiScreen(int fd);
  // Writes what is buffered; a failed write is a run-time stop.
  void flush() override;

 protected:
  void draw(char c) override { append(c); }
  void ring() override { append(kBell); }
  void newline(bool scrolled) override;
  void moved() override;
  void cleared() override;
  void cleared_to_end_of_row() override { append("\x1b[K"); }

 private:
  static constexpr std::size_t kFlushSize = 64 * 1024;

  void append(char c) {
    buffer_ += c;
    if (buffer_.size() >= kFlushSize) flush();
  }
  void append(const char* text);

  int fd_;
  std::string buffer_;
};

}  // namespace quillon
