// libquillon_file_call_probe.so: loaded with LD_PRELOAD into one untimed run
// of a program, it notes the file calls that the I/O floor must match, one
// line each, in the file named by QUILLON_FILE_CALL_PROBE:
//   erase SIZE    the work file temp1.dat erased, SIZE bytes long by then
//   sync          fsync or fdatasync
//   rename        rename, renameat or renameat2
//   lock          flock or lockf
// The calls themselves go on to the C library unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kWorkFile[] = "temp1.dat";

template <typename Function>
Function next(const char* name) {
  void* symbol = ::dlsym(RTLD_NEXT, name);
  Function function;
  std::memcpy(&function, &symbol, sizeof function);
  return function;
}

void note(const char* text) {
  const char* trace = std::getenv("QUILLON_FILE_CALL_PROBE");
  if (trace == nullptr) return;
  int fd = ::open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t ignored = ::write(fd, text, std::strlen(text));
  (void)ignored;
  ::close(fd);
}

void note_erase(int directory, const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (std::strcmp(slash != nullptr ? slash + 1 : path, kWorkFile) != 0) return;
  struct stat info;
  if (::fstatat(directory, path, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
  char line[64];
  ::snprintf(line, sizeof line, "erase %lld\n", static_cast<long long>(info.st_size));
  note(line);
}

}  // namespace

extern "C" {

int unlink(const char* path) noexcept {
  note_erase(AT_FDCWD, path);
  return next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int directory, const char* path, int flags) noexcept {
  note_erase(directory, path);
  return next<int (*)(int, const char*, int)>("unlinkat")(directory, path, flags);
}

int remove(const char* path) noexcept {
  note_erase(AT_FDCWD, path);
  return next<int (*)(const char*)>("remove")(path);
}

int fsync(int fd) {
  note("sync\n");
  return next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
  note("sync\n");
  return next<int (*)(int)>("fdatasync")(fd);
}

int rename(const char* from, const char* to) noexcept {
  note("rename\n");
  return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int from_directory, const char* from, int to_directory, const char* to) noexcept {
  note("rename\n");
  return next<int (*)(int, const char*, int, const char*)>("renameat")(from_directory, from,
                                                                       to_directory, to);
}

int renameat2(int from_directory, const char* from, int to_directory, const char* to,
              unsigned flags) noexcept {
  note("rename\n");
  return next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(
      from_directory, from, to_directory, to, flags);
}

int flock(int fd, int operation) noexcept {
  if ((operation & LOCK_UN) == 0) note("lock\n");
  return next<int (*)(int, int)>("flock")(fd, operation);
}

int lockf(int fd, int command, off_t length) {
  if (command != F_ULOCK && command != F_TEST) note("lock\n");
  return next<int (*)(int, int, off_t)>("lockf")(fd, command, length);
}

}  // extern "C"
