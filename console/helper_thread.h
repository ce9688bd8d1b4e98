// Threads that work beside the program's own, handing it work every few
// tens of microseconds: started with every signal blocked (the handlers run
// on the program's thread) and kept off the processor the program's thread
// runs on, since the system tends to wake a thread where it was woken from
// and the two would then take turns on one processor.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace quillon {

// Starts `work` on `thread`. False, with nothing started, when the process
// has no other processor to give it or no thread can be had: the caller
// then does the work itself.
bool start_helper_thread(std::thread& thread, std::function<void()> work);

// Waits until `value` is no longer `old` and returns what it is now. Waits
// awake for a while first: waking a sleeping thread can take longer than
// the work handed over.
std::uint32_t wait_for_change(const std::atomic<std::uint32_t>& value, std::uint32_t old);

}  // namespace quillon
