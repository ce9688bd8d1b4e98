#include "files/work_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/posix_file_system.h"
#include "files/signals_held.h"

namespace quillon {

namespace {

// A file given a name for a moment, where the file system cannot make one
// without: the terminating signals are held until the name is gone again.
int create_and_unlink(const std::string& directory) {
  std::string pattern = directory + "/.quillon-work-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const SignalsHeld held(SignalsHeld::terminating());
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -errno;
  if (::unlink(name.data()) != 0) {
    int error = errno;
    ::close(fd);
    return -error;
  }
  return fd;
}

}  // namespace

int create_work_file(const std::string& directory, std::unique_ptr<RawFile>& file,
                     WorkFileWay way) {
  int fd = -1;
  errno = EOPNOTSUPP;
  while (way == WorkFileWay::kUnnamedIfPossible) {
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
  file = adopt_descriptor(fd);
  return 0;
}

}  // namespace quillon
