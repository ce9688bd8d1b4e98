// The terminal as the user had it, and the raw mode the programs need while
// they run: keys one at a time, no echo. Whatever way the program ends (a
// normal end, a run-time stop, Ctrl-C, SIGTERM, SIGHUP, SIGQUIT) the
// terminal's settings and its whole-window scrolling are put back.
#pragma once

namespace quillon {

class TerminalSession {
 public:
  TerminalSession(int input_fd, int output_fd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Standard input is a terminal (else it is a script: a pipe or a file).
  bool interactive() const { return interactive_; }

 private:
  bool interactive_ = false;
};

}  // namespace quillon
