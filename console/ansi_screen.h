// The screen on a real terminal: ANSI/VT100 sequences on a file descriptor,
// buffered until a key is awaited or the program ends, so that a long run
// does not cost a system call per update. Scrolling is confined to rows 1 to
// 25, so a larger window behaves as an 80x25 screen.
#pragma once

#include <cstddef>

#include "console/screen.h"

namespace quillon {

class AnsiScreen : public Screen {
 public:
  explicit AnsiScreen(int fd);
  // Writes what is still buffered, as far as the device takes it: every way
  // out of a program passes here, and a destructor cannot report a failure.
  ~AnsiScreen() override;
  AnsiScreen(const AnsiScreen&) = delete;
  AnsiScreen& operator=(const AnsiScreen&) = delete;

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
  static constexpr std::size_t kCapacity = 64 * 1024;

  void append(char c) {
    if (length_ == kCapacity) flush();
    buffer_[length_++] = c;
  }
  void append(const char* text);
  // Writes the buffer out; returns 0 or the errno of the failed write.
  int write_buffer();

  int fd_;
  std::size_t length_ = 0;
  char buffer_[kCapacity];
};

}  // namespace quillon
