#include "console/terminal_session.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace quillon {

namespace {

// A signal handler can reach nothing else, so the settings to restore live
// here, written once before any handler is installed.
struct SavedTerminal {
  int input_fd = -1;
  int output_fd = -1;
  bool raw = false;
  termios settings{};
};
SavedTerminal saved;

// Resets the scroll region to the whole window without moving the cursor.
constexpr char kResetScrolling[] = "\x1b" "7" "\x1b[r" "\x1b" "8";

void write_all(int fd, const char* text, std::size_t length) {
  while (length > 0) {
    ssize_t put = ::write(fd, text, length);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text += put;
    length -= static_cast<std::size_t>(put);
  }
}

// Only async-signal-safe calls: this also runs inside signal handlers.
void restore_terminal() {
  int saved_errno = errno;
  if (saved.output_fd >= 0) write_all(saved.output_fd, kResetScrolling, sizeof kResetScrolling - 1);
  if (saved.raw) {
    ::tcsetattr(saved.input_fd, TCSADRAIN, &saved.settings);
    saved.raw = false;
  }
  errno = saved_errno;
}

void on_interrupt(int) {
  // Ctrl-Break: ^C and a line end, status 255, nothing cleaned up.
  write_all(saved.output_fd, "^C\r\n", 4);
  restore_terminal();
  ::_exit(255);
}

void on_termination(int signal_number) {
  restore_terminal();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

TerminalSession::TerminalSession(int input_fd, int output_fd) {
  saved.input_fd = input_fd;
  saved.output_fd = output_fd;
  ::signal(SIGPIPE, SIG_IGN);  // a closed output is a write error, not a silent death
  if (::isatty(input_fd) && ::tcgetattr(input_fd, &saved.settings) == 0) {
    termios raw = saved.settings;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_lflag |= ISIG;  // Ctrl-C stays a signal, so it works while busy too
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
#ifdef VSUSP
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl-Z is a key here, not a job stop
#endif
    if (::tcsetattr(input_fd, TCSADRAIN, &raw) == 0) {
      saved.raw = true;
      interactive_ = true;
    }
  }
  install(SIGINT, on_interrupt);
  install(SIGTERM, on_termination);
  install(SIGHUP, on_termination);
  install(SIGQUIT, on_termination);
}

TerminalSession::~TerminalSession() {
  restore_terminal();
  saved.output_fd = -1;
}

}  // namespace quillon
