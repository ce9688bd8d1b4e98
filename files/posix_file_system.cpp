#include "files/posix_file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "files/interrupt_cleanup.h"
#include "files/signals_held.h"

namespace quillon {

namespace {

enum class SyncScope { kData, kAll };

// The one way every file and directory is synced: again when a signal
// interrupted it, never after a failure (the system reports a failed write
// once, and a second sync would find nothing to report). A file with no
// disk to sync (a device, a pipe, a read-only file system) has nothing to do.
int sync_to_disk(int fd, SyncScope scope) {
  for (;;) {
    const int result = scope == SyncScope::kData ? ::fdatasync(fd) : ::fsync(fd);
    if (result == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EINVAL || errno == EROFS ? 0 : errno;
  }
}

class PosixFile : public RawFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  long read(char* buffer, std::size_t size) override {
    return transfer([&] { return ::read(fd_, buffer, size); }, POLLIN);
  }

  bool can_read_back() override { return ::lseek(fd_, 0, SEEK_CUR) >= 0; }

  long read_back(char* buffer, std::size_t size, unsigned long long back) override {
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    if (position < 0) return -errno;
    if (back > static_cast<unsigned long long>(position)) return -EINVAL;
    for (;;) {
      ssize_t got = ::pread(fd_, buffer, size, position - static_cast<off_t>(back));
      if (got >= 0) return static_cast<long>(got);
      if (errno != EINTR) return -errno;
    }
  }

  long write(const char* data, std::size_t size) override {
    return transfer([&] { return ::write(fd_, data, size); }, POLLOUT);
  }

  int start_writing_out(unsigned long long offset, unsigned long long length) override {
#if defined(__linux__)
    if (::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length),
                          SYNC_FILE_RANGE_WRITE) == 0) {
      return 0;
    }
    // Nothing to start on a pipe, or where the system cannot be asked.
    return errno == ESPIPE || errno == EINVAL || errno == ENOSYS || errno == EINTR ? 0 : errno;
#else
    (void)offset;
    (void)length;
    return 0;
#endif
  }

  int sync_data() override { return sync_to_disk(fd_, SyncScope::kData); }
  int sync() override { return sync_to_disk(fd_, SyncScope::kAll); }

  int rewind() override { return ::lseek(fd_, 0, SEEK_SET) == 0 ? 0 : errno; }

  int identify(FileIdentity& identity) override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return errno;
    identity = {static_cast<unsigned long long>(info.st_dev),
                static_cast<unsigned long long>(info.st_ino)};
    return 0;
  }

  int close() override {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
  }

 private:
  // What `call`, a read or a write, moved, or -errno: made again when a
  // signal interrupted it, and once `events` is ready when the descriptor
  // would block.
  template <typename Call>
  long transfer(Call call, short events) {
    for (;;) {
      const ssize_t moved = call();
      if (moved >= 0) return static_cast<long>(moved);
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (int error = wait_until_ready(events)) return -error;
      } else if (errno != EINTR) {
        return -errno;
      }
    }
  }

  // A standard stream inherited non-blocking (its open file is shared with
  // other processes, so the flag stays) is waited on, as a blocking one is.
  int wait_until_ready(short events) {
    pollfd ready{fd_, events, 0};
    while (::poll(&ready, 1, -1) < 0) {
      if (errno != EINTR) return errno;
    }
    return 0;
  }

  int fd_;
};

class DirectoryLock : public FileLock {
 public:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  ~DirectoryLock() override { ::close(fd_); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_;
};

int open_descriptor(const std::string& name, int flags, unsigned mode) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int open_file(const std::string& name, int flags, std::unique_ptr<RawFile>& file) {
  int fd = open_descriptor(name, flags, 0666);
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

// Makes a rename in `directory` last across a crash.
int sync_directory_named(const std::string& directory) {
  int fd = open_descriptor(directory, O_RDONLY | O_DIRECTORY, 0);
  // A directory that may be written but not read cannot be opened to be
  // synced; the rename stands all the same.
  if (fd < 0) return errno == EACCES || errno == EPERM ? 0 : errno;
  const int error = sync_to_disk(fd, SyncScope::kAll);
  ::close(fd);
  return error;
}

constexpr int kMostLinks = 40;  // as the system allows in one lookup

}  // namespace

PosixFileSystem::~PosixFileSystem() {
  if (!temporary_.empty()) forget_interrupted_file();
}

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

int PosixFileSystem::open_for_writing(const std::string& name, std::unique_ptr<RawFile>& file) {
  // A FIFO without a reader fails at once (ENXIO) instead of waiting; the
  // writes after that may wait as writes to a device do.
  int fd = open_descriptor(name, O_WRONLY | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) return errno;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    int error = errno;
    ::close(fd);
    return error;
  }
  file = std::make_unique<PosixFile>(fd);
  return 0;
}

int PosixFileSystem::create(const std::string& name, const NewFile& how,
                            std::unique_ptr<RawFile>& file) {
  // O_EXCL: never through a link and never an existing FIFO or device, so
  // the open cannot wait.
  const int flags = (how.read_back ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW;
  // The signals whose handlers remove the temporary are held off while it
  // is made and registered, so that none finds it made and unregistered.
  std::optional<SignalsHeld> held;
  if (how.temporary) held.emplace(SignalsHeld::terminating());
  int fd = open_descriptor(name, flags, how.mode & 0777);
  if (fd < 0) return errno;
  // The mask applies to the mode of open(); a kept mode is set as it was.
  if (how.exact_mode && ::fchmod(fd, static_cast<mode_t>(how.mode & 0777)) != 0) {
    int error = errno;
    ::close(fd);
    ::unlink(name.c_str());
    return error;
  }
  if (how.temporary) {
    forget_interrupted_file();
    temporary_ = name;
    remove_if_interrupted(temporary_.c_str());
  }
  file = std::make_unique<PosixFile>(fd);
  return 0;
}

void PosixFileSystem::forget_temporary(const std::string& name) {
  if (!temporary_.empty() && name == temporary_) {
    forget_interrupted_file();
    temporary_.clear();
  }
}

int PosixFileSystem::erase(const std::string& name) {
  int error = ::unlink(name.c_str()) == 0 ? 0 : errno;
  forget_temporary(name);
  return error;
}

int PosixFileSystem::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return errno;
  forget_temporary(from);
  return 0;
}

int PosixFileSystem::sync_directory(const std::string& name) {
  std::string directory, last;
  split(name, directory, last);
  return sync_directory_named(directory);
}

int PosixFileSystem::look_up(const std::string& name, FileFacts& facts) {
  facts = FileFacts{};
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  facts.mode = static_cast<unsigned>(info.st_mode & 07777);
  if (S_ISREG(info.st_mode)) {
    facts.kind = FileKind::kRegular;
    facts.identity = {static_cast<unsigned long long>(info.st_dev),
                      static_cast<unsigned long long>(info.st_ino)};
    // Permission and the immutable flag, as opening it for writing would see them.
    facts.writable = ::access(name.c_str(), W_OK) == 0 ||
                     (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY);
  } else if (S_ISLNK(info.st_mode)) {
    facts.kind = FileKind::kLink;
  } else if (S_ISDIR(info.st_mode)) {
    facts.kind = FileKind::kDirectory;
  } else {
    facts.kind = FileKind::kOther;
  }
  return 0;
}

int PosixFileSystem::resolve(const std::string& name, std::string& target) {
  std::string current = name;
  for (int links = 0;; ++links) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return errno;
      break;
    }
    if (!S_ISLNK(info.st_mode)) break;
    if (links == kMostLinks) return ELOOP;
    // The size lstat gives may be 0 (as in /proc); grow until it fits.
    std::string text(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 64) + 1, '\0');
    for (;;) {
      ssize_t length = ::readlink(current.c_str(), text.data(), text.size());
      if (length < 0) return errno;
      if (static_cast<std::size_t>(length) < text.size()) {
        text.resize(static_cast<std::size_t>(length));
        break;
      }
      text.resize(text.size() * 2);
    }
    // A relative link leads from the directory that holds it.
    std::size_t slash = current.find_last_of('/');
    if (text.front() == '/' || slash == std::string::npos) {
      current = std::move(text);
    } else {
      current.resize(slash + 1);
      current += text;
    }
  }
  target = std::move(current);
  return 0;
}

int PosixFileSystem::may_follow(const std::string& name) {
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
  // Whether this user may follow the links is the kernel's to say
  // (fs.protected_symlinks refuses another user's link in a sticky
  // world-writable directory): asked by following them once, as an ordinary
  // open would. A missing end is a dangling link, no refusal.
  if (::stat(name.c_str(), &info) != 0 && errno != ENOENT) return errno;
  return 0;
}

bool PosixFileSystem::same_file(const std::string& a, const std::string& b) {
  struct stat info_a, info_b;
  bool a_exists = ::lstat(a.c_str(), &info_a) == 0;
  bool b_exists = ::lstat(b.c_str(), &info_b) == 0;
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

int PosixFileSystem::lock_directory(const std::string& name, std::unique_ptr<FileLock>& lock) {
  std::string directory, last;
  split(name, directory, last);
  int fd = open_descriptor(directory, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return errno;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    int error = errno;
    ::close(fd);
    return error;
  }
  lock = std::make_unique<DirectoryLock>(fd);
  return 0;
}

std::unique_ptr<RawFile> adopt_descriptor(int fd) { return std::make_unique<PosixFile>(fd); }

}  // namespace quillon
