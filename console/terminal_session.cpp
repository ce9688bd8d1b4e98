#include "console/terminal_session.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "console/interrupt_cleanup.h"

namespace quillon {

namespace {

// A signal handler can reach nothing else, so what it restores lives here.
// It is filled in before any handler that reads it is installed.
struct SavedTerminal {
  int input_fd = -1;
  int output_fd = -1;
  volatile sig_atomic_t raw = 0;  // the settings below are to be put back
  termios settings{};
};
SavedTerminal saved;

// Resets the scroll region to the whole window without moving the cursor,
// which the reset alone would home: Esc 7 saves the cursor, Esc [ r resets,
// Esc 8 restores.
constexpr char kResetScrolling[] = "\0337\033[r\0338";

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
    // At once, not after the output drains: the output settings were never
    // changed, and a terminal that stopped reading must not hang the exit.
    ::tcsetattr(saved.input_fd, TCSANOW, &saved.settings);
    saved.raw = 0;
  }
  errno = saved_errno;
}

void on_interrupt(int) {
  // Ctrl-Break: ^C and a line end, status 255; only the output's temporary goes.
  write_all(saved.output_fd, "^C\r\n", 4);
  restore_terminal();
  remove_interrupted_file();
  ::_exit(255);
}

void on_termination(int signal_number) {
  restore_terminal();
  remove_interrupted_file();
  // Die of the same signal, so that the parent sees why. It is blocked
  // while this handler runs and strikes as soon as it returns.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Leave a signal ignored that was ignored when we started (nohup, a
  // background job of a shell without job control).
  struct sigaction previous {};
  if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
    return;
  }
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

TerminalSession::TerminalSession(int input_fd, int output_fd) {
  saved.input_fd = input_fd;
  saved.output_fd = output_fd;
  saved.raw = 0;
  ::signal(SIGPIPE, SIG_IGN);  // a closed output is a write error, not a silent death
  ::signal(SIGXFSZ, SIG_IGN);  // so is a file grown past its size limit
  bool terminal = ::isatty(input_fd) && ::tcgetattr(input_fd, &saved.settings) == 0;
  // Handlers first, so that no signal finds the terminal raw and nobody to
  // restore it.
  install(SIGINT, on_interrupt);
  install(SIGTERM, on_termination);
  install(SIGHUP, on_termination);
  install(SIGQUIT, on_termination);
  if (!terminal) return;
  termios raw = saved.settings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;  // Ctrl-C stays a signal, so it works while busy too
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
#ifdef VSUSP
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl-Z is a key here, not a job stop
#endif
  // Marked before the change, so that a signal right after it restores.
  saved.raw = 1;
  // Keys typed ahead stay: they answer the first reads.
  if (::tcsetattr(input_fd, TCSADRAIN, &raw) == 0) {
    interactive_ = true;
  } else {
    saved.raw = 0;
  }
}

TerminalSession::~TerminalSession() {
  restore_terminal();
  saved.output_fd = -1;
}

}  // namespace quillon
