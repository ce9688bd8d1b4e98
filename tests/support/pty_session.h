// A program running on a pseudo-terminal of a given size, its output read
// back through a real terminal emulator: the test types keys, waits for the
// screen to show something and reads rows, as a person at the terminal would.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/child_process.h"
#include "tests/support/terminal_emulator.h"

namespace quillon {

class PtySession {
 public:
  // Starts `command` (program path first) in `directory` ("" for this one)
  // on a new terminal of `columns` x `rows`.
  PtySession(const std::vector<std::string>& command, const std::string& directory,
             int columns = 80, int rows = 25);
  // A program still running is killed.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Keys as the terminal sends them, in one write.
  void type(std::string_view keys);
  void send_signal(int signal_number);
  // The window is resized: the terminal's size changes (the program gets
  // SIGWINCH) and so does the emulator's.
  void resize(int columns, int rows);
  // Output of another program on the same terminal (a shell while the
  // program is stopped).
  void write_from_elsewhere(std::string_view text);
  // Sets the terminal's settings, as a shell does when it takes it back.
  void set_settings(const termios& settings);
  // Until the program is stopped by a signal.
  ::testing::AssertionResult wait_for_stop();

  // Pumps the program's output into the emulator until `done` holds.
  ::testing::AssertionResult wait_until(const std::function<bool(const TerminalEmulator&)>& done,
                                        std::string_view what,
                                        std::chrono::milliseconds timeout = kTimeout);
  // Until some row shows `text`.
  ::testing::AssertionResult wait_for_text(std::string_view text);
  // Until row `row` is exactly `text` (trailing blanks aside).
  ::testing::AssertionResult wait_for_row(int row, std::string_view text);
  // Until the program ends (then all its output is in); killed on a timeout.
  ProcessEnd wait_for_exit(std::chrono::milliseconds timeout = kTimeout);

  TerminalEmulator& screen() { return screen_; }
  const TerminalEmulator& screen() const { return screen_; }
  // The terminal's settings before the program started, and now.
  const termios& initial_settings() const { return initial_settings_; }
  termios settings() const;
  // Everything the program wrote, for messages.
  const std::string& transcript() const { return transcript_; }

 private:
  // Feeds what the program wrote within `timeout_ms`; whether anything came.
  bool pump(int timeout_ms);
  std::string describe() const;

  TerminalEmulator screen_;
  int master_ = -1;
  int slave_ = -1;  // kept open: the settings stay readable after the exit
  pid_t child_ = -1;
  bool reaped_ = false;
  ProcessEnd end_;
  termios initial_settings_{};
  std::string transcript_;
};

// Whether two terminal settings are the same in every flag and control
// character; describes the first difference otherwise.
::testing::AssertionResult same_settings(const termios& expected, const termios& actual);

}  // namespace quillon
