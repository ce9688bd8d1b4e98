#include "screen/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "files/interrupt_cleanup.h"

namespace quillon {

namespace {

// A signal handler can reach nothing else, so what it restores lives here.
// It is filled in before any handler that reads it is installed.
struct SavedTerminal {
  int input_fd = -1;
  int output_fd = -1;
  volatile sig_atomic_t raw = 0;  // the settings below are to be put back
  termios settings{};
  termios raw_settings{};
  // The window watch: flags the handlers set, and a pipe they write a byte
  // to so that a wait for a key wakes up.
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  int wake_read = -1;
  int wake_write = -1;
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

void on_window_signal(int signal_number) {
  int saved_errno = errno;
  if (signal_number == SIGWINCH) {
    saved.resized = 1;
  } else {
    saved.continued = 1;
  }
  char wake = 1;
  if (saved.wake_write >= 0 && ::write(saved.wake_write, &wake, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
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
  saved.raw_settings = raw;
  // Keys typed ahead stay: they answer the first reads.
  if (::tcsetattr(input_fd, TCSADRAIN, &raw) == 0) {
    interactive_ = true;
  } else {
    saved.raw = 0;
    return;
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    saved.wake_read = wake[0];
    saved.wake_write = wake[1];
    // Restarted, so that a resize does not break a file operation.
    install(SIGWINCH, on_window_signal, SA_RESTART);
    install(SIGCONT, on_window_signal, SA_RESTART);
  }
}

TerminalSession::~TerminalSession() {
  if (saved.wake_read >= 0) {
    ::signal(SIGWINCH, SIG_DFL);
    ::signal(SIGCONT, SIG_DFL);
    ::close(saved.wake_read);
    ::close(saved.wake_write);
    saved.wake_read = -1;
    saved.wake_write = -1;
  }
  restore_terminal();
  saved.output_fd = -1;
}

int TerminalSession::signal_fd() const { return saved.wake_read; }

TerminalSession::WindowSignals TerminalSession::take_signals() {
  WindowSignals taken;
  if (saved.wake_read < 0) return taken;
  // With the two signals held back, so that none falls between the pipe
  // and its flag.
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGWINCH);
  sigaddset(&held, SIGCONT);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &held, &before);
  char drain[64];
  while (::read(saved.wake_read, drain, sizeof drain) > 0) {
  }
  taken.resized = saved.resized != 0;
  taken.continued = saved.continued != 0;
  saved.resized = 0;
  saved.continued = 0;
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  return taken;
}

int TerminalSession::restore_raw_mode() {
  if (!saved.raw) return 0;
  while (::tcsetattr(saved.input_fd, TCSANOW, &saved.raw_settings) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace quillon
