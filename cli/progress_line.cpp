#include "cli/progress_line.h"

#include <unistd.h>

#include <cerrno>

#include "text/number_text.h"

namespace quillon {

namespace {

// Erases the row from the cursor to its end.
constexpr std::string_view kEraseToEnd = "\033[K";

// Progress is a courtesy: a terminal that takes no more of it (gone, or
// stopped reading) does not stop the run, which says what went wrong where
// it can.
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

ProgressLine::ProgressLine(int fd, std::string_view program, bool wanted,
                           std::uint32_t calls_per_look)
    : fd_(fd),
      active_(wanted && ::isatty(fd) == 1),
      calls_per_look_(calls_per_look > 0 ? calls_per_look : 1),
      program_(program) {
  next_ = Clock::now() + kInterval;
}

ProgressLine::~ProgressLine() { erase(); }

void ProgressLine::show_if_due(std::string_view what, std::int64_t number, std::int64_t total) {
  const Clock::time_point now = Clock::now();
  if (now < next_) return;
  next_ = now + kInterval;
  line_.clear();
  line_ += '\r';
  line_ += program_;
  line_ += ": ";
  line_ += what;
  line_ += ' ';
  line_ += NumberText(number).text();
  if (total > 0) {
    line_ += " of ";
    line_ += NumberText(total).text();
  }
  line_ += kEraseToEnd;
  write_all(fd_, line_);
  shown_ = true;
}

void ProgressLine::erase() {
  if (!shown_) return;
  shown_ = false;
  write_all(fd_, "\r\033[K");
}

}  // namespace quillon
