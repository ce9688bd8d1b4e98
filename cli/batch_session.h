// A run without a screen, from a script or a pipeline: what the terminal
// session does for the dialogue, without the terminal. A closed output is a
// write error, not a silent death; a terminating signal (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) removes the output's temporary and ends the program by
// that same signal, so that the shell or make sees why it stopped.
#pragma once

namespace quillon {

class BatchSession {
 public:
  BatchSession();
  ~BatchSession();
  BatchSession(const BatchSession&) = delete;
  BatchSession& operator=(const BatchSession&) = delete;
};

}  // namespace quillon
