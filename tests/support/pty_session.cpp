/*
 * Starts a program in a child process on a new pseudo-terminal and keeps both ends open in the
 * parent: the master end carries keys in and output out, the slave end serves for settings and for
 * text from another program. The waiting methods alternate between asking waitpid how the child
 * stands and pumping output into the transcript and the emulator, so a condition on the screen is
 * tested only against output already pumped. Whichever method sees the child end sets reaped_ and
 * end_ together, and later calls rely on that pair instead of waiting for the child again.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

namespace quillon {

PtySession::PtySession(const std::vector<std::string>& command, const std::string& directory,
                       int columns, int rows)
    : screen_(columns, rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::tcgetattr(slave_, &initial_settings_);
  // Built before the fork, so that the child has nothing left to prepare and only runs it.
  const ExecPlan plan(command, directory);
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // The terminal becomes the controlling terminal of a new session, so
    // that Ctrl-C on it signals the program.
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    // dup2 clears the close-on-exec flag on the copies, so descriptors 0 to 2 survive the exec
    // while master_ and slave_ themselves close in the program.
    for (int fd = 0; fd <= 2; ++fd) ::dup2(slave_, fd);
    plan.run_in_child();
  }
}

PtySession::~PtySession() {
  // Once the child is reaped its process id may belong to another process, so it must not be
  // signalled then.
  if (child_ > 0 && !reaped_) kill_and_reap(child_);
  ::close(master_);
  ::close(slave_);
}

// A write to the terminal may take only part of the keys; the loop sends the rest and starts again
// when a signal interrupts it.
void PtySession::type(std::string_view keys) {
  while (!keys.empty()) {
    ssize_t put = ::write(master_, keys.data(), keys.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw std::runtime_error("writing to the terminal failed");
    keys.remove_prefix(static_cast<std::size_t>(put));
  }
}

void PtySession::send_signal(int signal_number) { ::kill(child_, signal_number); }

// The order matters: old output is drained into the emulator at its old size, the emulator changes
// next, and the terminal last. What the program redraws on SIGWINCH is thus read by an emulator
// that already has the new size.
void PtySession::resize(int columns, int rows) {
  // What the program drew for the old size is read first.
  while (pump(0)) {
  }
  screen_.resize(columns, rows);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The kernel signals the terminal's foreground process group.
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0) throw std::runtime_error("TIOCSWINSZ failed");
}

// Writing on the slave end makes the text output of the terminal, so it comes back through pump()
// and lands in the emulator and the transcript beside the program's own.
void PtySession::write_from_elsewhere(std::string_view text) {
  while (!text.empty()) {
    ssize_t put = ::write(slave_, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw std::runtime_error("writing on the terminal failed");
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

void PtySession::set_settings(const termios& settings) {
  if (::tcsetattr(slave_, TCSANOW, &settings) != 0) throw std::runtime_error("tcsetattr failed");
}

::testing::AssertionResult PtySession::wait_for_stop() {
  auto deadline = std::chrono::steady_clock::now() + kTimeout;
  for (;;) {
    int wait_status = 0;
    // WUNTRACED makes waitpid report a stopped child as well as an ended one. A stop leaves the
    // child to be reaped later and is reported once, so a second wait needs the program to have
    // been continued and stopped again.
    pid_t done = ::waitpid(child_, &wait_status, WNOHANG | WUNTRACED);
    if (done == child_ && WIFSTOPPED(wait_status)) return ::testing::AssertionSuccess();
    if (done == child_) {
      // This waitpid has reaped the child and its status cannot be fetched again, so it is kept
      // here for wait_for_exit() and the destructor.
      reaped_ = true;
      end_ = ProcessEnd::from_wait_status(wait_status);
      return ::testing::AssertionFailure() << "the program ended instead of stopping\n"
                                           << describe();
    }
    if (milliseconds_left(deadline, 1) == 0) {
      return ::testing::AssertionFailure() << "the program did not stop\n" << describe();
    }
    // Output is read while waiting too, or a program with much to write could block on a full
    // terminal buffer and never reach its stop.
    pump(milliseconds_left(deadline, 5));
  }
}

// Makes one read of at most 4096 bytes, so callers loop until it returns false to drain the
// terminal. False covers a timeout, a failed poll and a failed read alike; it does not tell
// whether the program has ended.
bool PtySession::pump(int timeout_ms) {
  pollfd ready{master_, POLLIN, 0};
  if (::poll(&ready, 1, timeout_ms) <= 0) return false;
  char bytes[4096];
  ssize_t got = ::read(master_, bytes, sizeof bytes);
  if (got <= 0) return false;
  std::string_view text(bytes, static_cast<std::size_t>(got));
  transcript_ += text;
  screen_.feed(text);
  return true;
}

std::string PtySession::describe() const {
  std::ostringstream out;
  out << "screen:\n"
      << screen_.screen() << "\ncursor at column " << screen_.cursor_column() << ", row "
      << screen_.cursor_row();
  if (reaped_) out << "; program ended: " << end_;
  return out.str();
}

::testing::AssertionResult PtySession::wait_until(
    const std::function<bool(const TerminalEmulator&)>& done, std::string_view what,
    std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done(screen_)) return ::testing::AssertionSuccess();
    // The exit is looked for before the pump: output written just before the end is then still
    // read, since failure is reported only after a pump that found nothing.
    if (!reaped_) reaped_ = poll_exit(child_, end_);
    // After the exit no new output of the program can come, so the pump takes what is buffered
    // without waiting.
    bool more = pump(reaped_ ? 0 : milliseconds_left(deadline, 5));
    if (more) continue;
    if ((reaped_ || milliseconds_left(deadline, 1) == 0) && !done(screen_)) {
      return ::testing::AssertionFailure() << "the screen never showed " << what << "\n"
                                           << describe();
    }
  }
}

::testing::AssertionResult PtySession::wait_for_text(std::string_view text) {
  return wait_until([&](const TerminalEmulator& s) { return s.shows(text); },
                    "\"" + std::string(text) + "\"");
}

::testing::AssertionResult PtySession::wait_for_row(int row, std::string_view text) {
  // row() has its trailing blanks removed, so a `text` that ends in a blank never matches.
  return wait_until([&](const TerminalEmulator& s) { return s.row(row) == text; },
                    "row " + std::to_string(row) + " as \"" + std::string(text) + "\"");
}

ProcessEnd PtySession::wait_for_exit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reaped_) {
    reaped_ = poll_exit(child_, end_);
    if (reaped_) break;
    if (milliseconds_left(deadline, 1) == 0) {
      // On a timeout the child is killed and end_ goes back to its default value, so the caller
      // does not get the kill as the program's own ending. ADD_FAILURE marks the test failed but
      // lets it run on.
      kill_and_reap(child_);
      reaped_ = true;
      end_ = ProcessEnd{};
      ADD_FAILURE() << "the program did not end in time\n" << describe();
      return end_;
    }
    pump(milliseconds_left(deadline, 5));
  }
  // The program may have left output in the terminal's buffer when it ended; it is drained so that
  // screen and transcript are complete.
  while (pump(0)) {
  }
  return end_;
}

termios PtySession::settings() const {
  termios now{};
  ::tcgetattr(slave_, &now);
  return now;
}

::testing::AssertionResult same_settings(const termios& expected, const termios& actual) {
  auto differs = [](const char* what, unsigned long a, unsigned long b) {
    return ::testing::AssertionFailure()
           << what << " differ: 0" << std::oct << a << " before, 0" << b << " after";
  };
  if (expected.c_iflag != actual.c_iflag)
    return differs("input flags", expected.c_iflag, actual.c_iflag);
  if (expected.c_oflag != actual.c_oflag)
    return differs("output flags", expected.c_oflag, actual.c_oflag);
  if (expected.c_cflag != actual.c_cflag)
    return differs("control flags", expected.c_cflag, actual.c_cflag);
  if (expected.c_lflag != actual.c_lflag)
    return differs("local flags", expected.c_lflag, actual.c_lflag);
  for (std::size_t i = 0; i < NCCS; ++i) {
    // The values are converted to int so that the message shows numbers, not raw control
    // characters.
    if (expected.c_cc[i] != actual.c_cc[i]) {
      return ::testing::AssertionFailure()
             << "control character " << i << " differs: " << int{expected.c_cc[i]} << " before, "
             << int{actual.c_cc[i]} << " after";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quillon
