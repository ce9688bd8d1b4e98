// The terminal as the user had it, and the raw mode the programs need while
// they run: keys one at a time, no echo. Whatever way the program ends (a
// normal end, a run-time stop, Ctrl-C, SIGTERM, SIGHUP, SIGQUIT) the
// terminal's settings and its whole-window scrolling are put back.
//
// On a terminal the session also watches the window: a resize (SIGWINCH)
// and a continue after an outside stop (SIGCONT) are noted and announced on
// a pipe that the keyboard's wait watches, so the screen can draw itself
// again wherever the program is.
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

  // Readable when a resize or a continue is waiting to be taken; -1 when
  // the window is not watched (not interactive).
  int signal_fd() const;

  struct WindowSignals {
    bool resized = false;
    bool continued = false;
    bool any() const { return resized || continued; }
  };
  // What arrived since the last call; empties the pipe.
  WindowSignals take_signals();

  // Sets raw mode again: whoever ran while the program was stopped (the
  // shell) may have put its own settings in. 0 or the errno of the failure.
  int restore_raw_mode();

 private:
  bool interactive_ = false;
};

}  // namespace quillon
