#include "console/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quillon {

namespace {

class PosixFile : public RawFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  long read(char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<long>(got);
      if (errno != EINTR) return -errno;
    }
  }

  long write(const char* data, std::size_t size) override {
    for (;;) {
      ssize_t put = ::write(fd_, data, size);
      if (put >= 0) return static_cast<long>(put);
      if (errno != EINTR) return -errno;
    }
  }

  int close() override {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
  }

 private:
  int fd_;
};

int open_file(const std::string& name, int flags, std::unique_ptr<RawFile>& file) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  file = std::make_unique<PosixFile>(fd);
  return 0;
}

// The directory part of a name ("." when it has none) and its last part.
void split(const std::string& name, std::string& directory, std::string& last) {
  std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) {
    directory.assign(1, '.');
    last.assign(name);
  } else {
    directory.assign(name, 0, slash == 0 ? 1 : slash);
    last.assign(name, slash + 1, std::string::npos);
  }
}

}  // namespace

int PosixFileSystem::open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) {
  int error = open_file(name, O_RDONLY, file);
  if (error != 0) return error;
  // A directory opens here, but it is not a text file.
  struct stat info;
  if (::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    file.reset();
    return EISDIR;
  }
  return 0;
}

int PosixFileSystem::create(const std::string& name, std::unique_ptr<RawFile>& file) {
  return open_file(name, O_WRONLY | O_CREAT | O_TRUNC, file);
}

int PosixFileSystem::erase(const std::string& name) {
  return ::unlink(name.c_str()) == 0 ? 0 : errno;
}

bool PosixFileSystem::same_file(const std::string& a, const std::string& b) {
  struct stat info_a, info_b;
  bool a_exists = ::stat(a.c_str(), &info_a) == 0;
  bool b_exists = ::stat(b.c_str(), &info_b) == 0;
  if (a_exists && b_exists) return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
  if (a_exists || b_exists) return false;
  std::string directory_a, last_a, directory_b, last_b;
  split(a, directory_a, last_a);
  split(b, directory_b, last_b);
  if (last_a != last_b) return false;
  if (::stat(directory_a.c_str(), &info_a) != 0 || ::stat(directory_b.c_str(), &info_b) != 0) {
    return directory_a == directory_b;
  }
  return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

}  // namespace quillon
