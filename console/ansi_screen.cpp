#include "console/ansi_screen.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console/run_error.h"

namespace quillon {

AnsiScreen::AnsiScreen(int fd) : fd_(fd) {
  buffer_.reserve(kFlushSize + 64);
  // Scroll only rows 1 to 25 (this homes the cursor, as the model expects
  // after the clear that every program starts with).
  append("\x1b[1;25r");
  moved();
}

void AnsiScreen::append(const char* text) {
  buffer_ += text;
  if (buffer_.size() >= kFlushSize) flush();
}

void AnsiScreen::newline(bool /*scrolled*/) {
  // CR also ends a pending wrap after column 80; at row 25 the LF scrolls
  // the 25-row region.
  append("\r\n");
}

void AnsiScreen::moved() {
  char sequence[24];
  std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row(), column());
  append(sequence);
}

void AnsiScreen::cleared() { append("\x1b[H\x1b[2J"); }

void AnsiScreen::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      int error = put < 0 ? errno : EIO;
      buffer_.clear();
      fail(error, Operation::kConsole, "console output");
    }
    done += static_cast<std::size_t>(put);
  }
  buffer_.clear();
}

}  // namespace quillon
