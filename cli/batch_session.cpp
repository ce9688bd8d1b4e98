#include "cli/batch_session.h"

#include <signal.h>

#include "files/interrupt_cleanup.h"

namespace quillon {

namespace {

constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void on_termination(int signal_number) {
  remove_interrupted_file();
  // Die of the same signal. It is blocked while this handler runs and
  // strikes as soon as it returns.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

BatchSession::BatchSession() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  for (int signal_number : kTerminatingSignals) {
    struct sigaction previous {};
    // A signal ignored at the start (nohup) stays ignored.
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = on_termination;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

BatchSession::~BatchSession() {
  for (int signal_number : kTerminatingSignals) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) == 0 &&
        current.sa_handler == on_termination) {
      ::signal(signal_number, SIG_DFL);
    }
  }
}

}  // namespace quillon
