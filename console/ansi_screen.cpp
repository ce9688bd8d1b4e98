#include "console/ansi_screen.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/run_error.h"

namespace quillon {

AnsiScreen::AnsiScreen(int fd) : fd_(fd) {
  // Scroll only rows 1 to 25. This also homes the cursor, where the model
  // starts.
  append("\x1b[1;25r");
  moved();
}

AnsiScreen::~AnsiScreen() { write_buffer(); }

void AnsiScreen::append(const char* text) {
  while (*text != '\0') append(*text++);
}

void AnsiScreen::newline(bool /*scrolled*/) {
  // The CR also ends the terminal's pending wrap after column 80; at row 25
  // the LF scrolls the 25-row region, in a window of any size.
  append("\r\n");
}

namespace {

// Rows and columns have one or two digits; this runs for every progress
// number, so it does without the general formatter.
char* put_small_number(char* out, int value) {
  if (value >= 10) *out++ = static_cast<char>('0' + value / 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

}  // namespace

void AnsiScreen::moved() {
  char sequence[16] = "\x1b[";
  char* end = put_small_number(sequence + 2, row());
  *end++ = ';';
  end = put_small_number(end, column());
  *end++ = 'H';
  *end = '\0';
  append(sequence);
}

void AnsiScreen::cleared() { append("\x1b[H\x1b[2J"); }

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
  return error;
}

void AnsiScreen::flush() {
  int error = write_buffer();
  if (error != 0) fail(error, Operation::kConsole, "console output");
}

}  // namespace quillon
