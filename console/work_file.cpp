#include "console/work_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "console/posix_file_system.h"

namespace quillon {

namespace {

// A file given a name for a moment, where the file system cannot make one
// without: the terminating signals are held until the name is gone again.
int create_and_unlink(const std::string& directory) {
  std::string pattern = directory + "/.quillon-work-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  sigset_t held, previous;
  sigemptyset(&held);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal_number);
  ::sigprocmask(SIG_BLOCK, &held, &previous);
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0 && ::unlink(name.data()) != 0) {
    error = errno;
    ::close(fd);
    fd = -1;
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return fd >= 0 ? fd : -error;
}

}  // namespace

WorkFile::~WorkFile() {
  if (fd_ >= 0) ::close(fd_);
}

int WorkFile::create(const std::string& directory, std::unique_ptr<RawFile>& file, Way way) {
  int fd = -1;
  errno = EOPNOTSUPP;
  while (way == Way::kUnnamedIfPossible) {
    fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EINTR) break;
  }
  // Kernels and file systems without unnamed files say so in these ways.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    fd = create_and_unlink(directory);
    if (fd < 0) return -fd;
  } else if (fd < 0) {
    return errno;
  }
  int writer = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (writer < 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  fd_ = fd;
  file = adopt_descriptor(writer);
  return 0;
}

int WorkFile::read_back(std::unique_ptr<RawFile>& file) {
  if (fd_ < 0) return EBADF;
  if (::lseek(fd_, 0, SEEK_SET) != 0) return errno;
  file = adopt_descriptor(fd_);
  fd_ = -1;
  return 0;
}

}  // namespace quillon
