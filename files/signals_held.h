// Signals held off the calling thread for a while, and threads started with
// every signal held off for good: the handlers that remove a run's
// temporary must run on the program's own thread, which a signal sent to
// the process then reaches.
#pragma once

#include <signal.h>

#include <thread>
#include <utility>

namespace quillon {

// Blocks `signals` on this thread while it lives, then gives the thread
// back the mask it had, however the scope is left.
class SignalsHeld {
 public:
  explicit SignalsHeld(const sigset_t& signals);
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  static sigset_t all();
  // Those that end the process, whose handlers remove the temporary.
  static sigset_t terminating();

 private:
  sigset_t previous_;
};

// Starts `work` on `thread`, which holds no thread yet, with every signal
// blocked (a thread takes the mask of the one that makes it); this thread's
// mask is as before on every path. False, with nothing started, when no
// thread or no memory for it can be had: the caller then does without.
template <typename Work>
bool start_thread_without_signals(std::thread& thread, Work work) noexcept {
  try {
    const SignalsHeld held(SignalsHeld::all());
    thread = std::thread(std::move(work));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace quillon
