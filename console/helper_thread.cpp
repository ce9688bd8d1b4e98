#include "console/helper_thread.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <chrono>
#include <cstddef>
#include <system_error>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace quillon {

namespace {

// Waiting awake costs a processor: a while, and giving way to any thread
// that waits for this processor (the other of the two, when the system put
// both on one).
constexpr auto kAwakeTime = std::chrono::microseconds(100);
constexpr int kChecksBetweenYields = 32;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// The processors of the process but the one this thread runs on now.
bool other_processors(cpu_set_t& others) {
  if (::sched_getaffinity(0, sizeof others, &others) != 0) return false;
  const int here = ::sched_getcpu();
  if (here >= 0 && here < CPU_SETSIZE) CPU_CLR(static_cast<std::size_t>(here), &others);
  return CPU_COUNT(&others) > 0;
}

}  // namespace

bool start_helper_thread(std::thread& thread, std::function<void()> work) {
  cpu_set_t others;
  if (!other_processors(others)) return false;
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool started = true;
  try {
    thread = std::thread(std::move(work));
    ::pthread_setaffinity_np(thread.native_handle(), sizeof others, &others);
  } catch (const std::system_error&) {
    started = false;
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

std::uint32_t wait_for_change(const std::atomic<std::uint32_t>& value, std::uint32_t old) {
  const auto until = std::chrono::steady_clock::now() + kAwakeTime;
  do {
    for (int check = 0; check < kChecksBetweenYields; ++check) {
      const std::uint32_t now = value.load(std::memory_order_acquire);
      if (now != old) return now;
      relax();
    }
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  value.wait(old, std::memory_order_acquire);
  return value.load(std::memory_order_acquire);
}

}  // namespace quillon
