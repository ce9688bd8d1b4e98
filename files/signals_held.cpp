#include "files/signals_held.h"

#include <pthread.h>

namespace quillon {

SignalsHeld::SignalsHeld(const sigset_t& signals) {
  ::pthread_sigmask(SIG_BLOCK, &signals, &previous_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

sigset_t SignalsHeld::all() {
  sigset_t signals;
  sigfillset(&signals);
  return signals;
}

sigset_t SignalsHeld::terminating() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&signals, signal_number);
  return signals;
}

}  // namespace quillon
