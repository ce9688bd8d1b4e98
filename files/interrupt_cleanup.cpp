#include "files/interrupt_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace quillon {

namespace {
// What a signal handler needs, so it lives at file level. A lock-free
// atomic can be read in a handler.
std::atomic<const char*> interrupted_file{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);
}  // namespace

void remove_if_interrupted(const char* path) { interrupted_file.store(path); }

void forget_interrupted_file() { interrupted_file.store(nullptr); }

void remove_interrupted_file() {
  const char* path = interrupted_file.exchange(nullptr);
  if (path == nullptr) return;
  int saved_errno = errno;
  ::unlink(path);
  errno = saved_errno;
}

}  // namespace quillon
