#include "files/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/posix_file_system.h"

namespace quillon {

namespace {

int duplicate(int stream, std::unique_ptr<RawFile>& file) {
  // Above the three standard numbers.
  int fd = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return errno;
  file = adopt_descriptor(fd);
  return 0;
}

}  // namespace

int open_standard_input(std::unique_ptr<RawFile>& file) { return duplicate(STDIN_FILENO, file); }

int open_standard_output(std::unique_ptr<RawFile>& file) { return duplicate(STDOUT_FILENO, file); }

}  // namespace quillon
