// Preloaded into a program under test (LD_PRELOAD), makes system calls fail
// that real files cannot be made to fail on demand, each chosen by an
// environment variable:
//   QUILLON_FAIL_DIRECTORY_SYNC  fsync of a directory fails with EIO
//   QUILLON_FAIL_CLOSE_OF=NAME   close of a file whose last part is NAME
//                                closes it, then reports EIO
// Everything else goes on to the C library.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool names(int fd, const char* last) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t length = ::readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash != nullptr ? slash + 1 : path, last) == 0;
}

}  // namespace

extern "C" int fsync(int fd) {
  struct stat info;
  if (std::getenv("QUILLON_FAIL_DIRECTORY_SYNC") != nullptr && ::fstat(fd, &info) == 0 &&
      S_ISDIR(info.st_mode)) {
    errno = EIO;
    return -1;
  }
  return next<int (*)(int)>("fsync")(fd);
}

extern "C" int close(int fd) {
  const char* last = std::getenv("QUILLON_FAIL_CLOSE_OF");
  const bool failing = last != nullptr && names(fd, last);
  const int result = next<int (*)(int)>("close")(fd);
  if (failing && result == 0) {
    errno = EIO;
    return -1;
  }
  return result;
}
