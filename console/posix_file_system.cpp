#include "console/posix_file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <system_error>
#include <thread>

#include "console/interrupt_cleanup.h"

namespace quillon {

namespace {

class PosixFile : public RawFile {
 public:
  // `write_behind`: a file that will be synced, whose written blocks are
  // handed to the disk as they come.
  explicit PosixFile(int fd, bool write_behind = false) : fd_(fd), write_behind_(write_behind) {}
  ~PosixFile() override {
    finish_flushing();
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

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
      if (put >= 0) {
        if (write_behind_) start_writing_back(static_cast<std::size_t>(put));
        return static_cast<long>(put);
      }
      if (errno != EINTR) return -errno;
    }
  }

  int sync() override {
    finish_flushing();
    // A failure the helper met is this sync's: the system reports it once.
    if (flush_error_ != 0) return flush_error_;
    while (::fsync(fd_) != 0) {
      // A device or a pipe has nothing to sync.
      if (errno == EINVAL || errno == EROFS) return 0;
      if (errno != EINTR) return errno;
    }
    return 0;
  }

  bool regular() const override {
    struct stat info;
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  }

  int close() override {
    finish_flushing();
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
  }

 private:
  static constexpr std::size_t kWriteBehindBytes = 1 << 20;
  static constexpr std::size_t kFlushBehindBytes = 8 << 20;

  // Starts the disk writing what was written so far, every megabyte or so,
  // without waiting for it: the sync at the end then finds most of the file
  // on the disk, and the disk has worked while the program computed. Only a
  // hint; the sync reports any failure.
  void start_writing_back(std::size_t written) {
    unsent_ += written;
    if (unsent_ < kWriteBehindBytes) return;
#if defined(__linux__)
    ::sync_file_range(fd_, static_cast<off_t>(sent_), static_cast<off_t>(unsent_),
                      SYNC_FILE_RANGE_WRITE);
#endif
    sent_ += unsent_;
    unflushed_ += unsent_;
    unsent_ = 0;
    if (unflushed_ >= kFlushBehindBytes) start_flushing();
  }

  // Blocks written back may still wait in the disk's cache, and emptying it
  // is most of what the final sync waits for (about as long as writing the
  // whole file on a virtual disk). So every few megabytes a helper thread
  // syncs the data written so far while the program goes on computing;
  // when the last one is still at it, this mark is passed over. The final
  // sync is still made, on the caller's thread, and reports any failure.
  void start_flushing() {
    if (flusher_.joinable()) {
      if (!flushed_.load(std::memory_order_acquire)) return;
      flusher_.join();
    }
    if (flush_error_ != 0) return;
    unflushed_ = 0;
    flushed_.store(false, std::memory_order_relaxed);
    // The helper takes no signal: the handlers run on the program's thread.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
      flusher_ = std::thread([this] {
        int error = 0;
        while (::fdatasync(fd_) != 0) {
          if (errno == EINTR) continue;
          if (errno != EINVAL && errno != EROFS) error = errno;
          break;
        }
        flush_error_ = error;
        flushed_.store(true, std::memory_order_release);
      });
    } catch (const std::system_error&) {
      // No thread to spare: the final sync does it all, as without the hint.
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  void finish_flushing() {
    if (flusher_.joinable()) flusher_.join();
  }

  int fd_;
  bool write_behind_ = false;
  std::size_t sent_ = 0;       // bytes handed to the disk to write
  std::size_t unsent_ = 0;     // written behind those
  std::size_t unflushed_ = 0;  // handed to the disk since the helper last synced
  std::thread flusher_;
  std::atomic<bool> flushed_{true};
  int flush_error_ = 0;  // read only once the helper is joined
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
int sync_directory(const std::string& directory) {
  int fd = open_descriptor(directory, O_RDONLY | O_DIRECTORY, 0);
  // A directory that may be written but not read cannot be opened to be
  // synced; the rename stands all the same.
  if (fd < 0) return errno == EACCES || errno == EPERM ? 0 : errno;
  int error = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != EROFS) error = errno;
    break;
  }
  ::close(fd);
  return error;
}

// The signals whose handlers remove the temporary, held off while it is
// made and registered, so that none finds it made and unregistered.
class TerminatingSignalsHeld {
 public:
  TerminatingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal_number);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~TerminatingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
  TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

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
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
  std::optional<TerminatingSignalsHeld> held;
  if (how.temporary) held.emplace();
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
  // A temporary is synced before it replaces its file.
  file = std::make_unique<PosixFile>(fd, how.temporary);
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
  std::string directory, last;
  split(to, directory, last);
  return sync_directory(directory);
}

int PosixFileSystem::look_up(const std::string& name, FileFacts& facts) {
  facts = FileFacts{};
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  facts.mode = static_cast<unsigned>(info.st_mode & 07777);
  if (S_ISREG(info.st_mode)) {
    facts.kind = FileKind::kRegular;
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
