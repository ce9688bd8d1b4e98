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

// Waiting awake costs a processor: only a while, and giving way to any
// thread that waits for this processor.
constexpr auto kAwakeTime = std::chrono::microseconds(100);
constexpr int kChecksBetweenYields = 32;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

HelperProcessors::HelperProcessors(std::size_t helpers) : shares_(helpers) {
  for (cpu_set_t& share : shares_) CPU_ZERO(&share);
  if (helpers == 0) return;
  if (::pthread_getaffinity_np(::pthread_self(), sizeof previous_, &previous_) != 0) return;
  const int here = ::sched_getcpu();
  if (here < 0 || here >= CPU_SETSIZE || CPU_COUNT(&previous_) < 2) return;
  // Dealt in turn from the processor this thread runs on, so that each
  // share has processors from all over.
  cpu_set_t own;
  CPU_ZERO(&own);
  std::size_t dealt = 0;
  for (std::size_t step = 0; step < CPU_SETSIZE; ++step) {
    const std::size_t processor = (static_cast<std::size_t>(here) + step) % CPU_SETSIZE;
    if (!CPU_ISSET(processor, &previous_)) continue;
    const std::size_t taker = dealt++ % (helpers + 1);
    CPU_SET(processor, taker == 0 ? &own : &shares_[taker - 1]);
  }
  held_ = ::pthread_setaffinity_np(::pthread_self(), sizeof own, &own) == 0;
  if (!held_) {
    for (cpu_set_t& share : shares_) CPU_ZERO(&share);
  }
}

HelperProcessors::~HelperProcessors() {
  if (held_) ::pthread_setaffinity_np(::pthread_self(), sizeof previous_, &previous_);
}

bool start_helper_thread(std::thread& thread, std::function<void()> work,
                         const cpu_set_t& processors) {
  if (CPU_COUNT(&processors) == 0) return false;
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool started = true;
  try {
    // The helper moves itself: a thread that has already ended may no
    // longer be told apart from the one that started it.
    const cpu_set_t set = processors;
    thread = std::thread([set, work = std::move(work)] {
      ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
      work();
    });
  } catch (const std::system_error&) {
    started = false;
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

void AwakeWait::pause() {
  if (++checks_ % kChecksBetweenYields == 0) {
    std::this_thread::yield();
  } else {
    relax();
  }
}

std::uint32_t wait_for_change(const std::atomic<std::uint32_t>& value, std::uint32_t old) {
  const auto until = std::chrono::steady_clock::now() + kAwakeTime;
  AwakeWait awake;
  do {
    for (int check = 0; check < kChecksBetweenYields; ++check) {
      const std::uint32_t now = value.load(std::memory_order_acquire);
      if (now != old) return now;
      awake.pause();
    }
  } while (std::chrono::steady_clock::now() < until);
  value.wait(old, std::memory_order_acquire);
  return value.load(std::memory_order_acquire);
}

}  // namespace quillon
