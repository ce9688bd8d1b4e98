// Threads that work beside the program's own, handing it work every few
// tens of microseconds: started with every signal blocked (the handlers run
// on the program's thread) and on processors apart from the program's
// thread. Left to itself the system tends to wake a thread where it was
// woken from, or to move the program's thread onto a helper's processor, and
// the two then take turns on one processor.
#pragma once

#include <sched.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace quillon {

// The processors the program's thread may run on, dealt out in shares that
// have no processor in common: one for the program's thread (with the one
// it runs on when this is made) and one per helper, so that no two threads
// of the program come to share a processor, while each can still move
// within its share when other work takes one. While this lives the
// program's thread stays in its share; afterwards it may run anywhere it
// could before.
class HelperProcessors {
 public:
  explicit HelperProcessors(std::size_t helpers);
  ~HelperProcessors();
  HelperProcessors(const HelperProcessors&) = delete;
  HelperProcessors& operator=(const HelperProcessors&) = delete;

  // The processors of helper `helper`, counted from 0; none when there are
  // too few, and that helper's work then falls to the program's thread.
  const cpu_set_t& share(std::size_t helper) const { return shares_[helper]; }

 private:
  cpu_set_t previous_;
  std::vector<cpu_set_t> shares_;
  bool held_ = false;
};

// Starts `work` on `thread`, on `processors`. False, with nothing started,
// when there are none or no thread can be had: the caller then does the
// work itself.
bool start_helper_thread(std::thread& thread, std::function<void()> work,
                         const cpu_set_t& processors);

// Waiting awake for another thread, one check at a time: between checks a
// pause, and now and then the processor given to any thread that waits for
// it.
class AwakeWait {
 public:
  void pause();

 private:
  int checks_ = 0;
};

// Waits until `value` is no longer `old` and returns what it is now. Waits
// awake for a while first: waking a sleeping thread can take longer than
// the work handed over.
std::uint32_t wait_for_change(const std::atomic<std::uint32_t>& value, std::uint32_t old);

}  // namespace quillon
