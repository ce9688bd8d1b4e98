// The files the programs name, behind a small interface so that every part
// can run against real files or files in memory. Errors are system error
// numbers (errno values); 0 is success.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace quillon {

// Which file an open file or a name is: the same on one machine for as
// long as the file exists, whatever its names.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// An open file. Its operations are primitives; when to use them is for the
// caller to decide. Only sync_data() may be called on another thread, and
// then only while this one writes (write, start_writing_out).
class RawFile {
 public:
  virtual ~RawFile() = default;
  // Reads up to `size` bytes; returns the count (0 at the end) or -errno.
  virtual long read(char* buffer, std::size_t size) = 0;
  // Writes up to `size` bytes; returns the count written or -errno.
  virtual long write(const char* data, std::size_t size) = 0;
  // Asks the disk to start writing `length` bytes from `offset`, already
  // written, without waiting for it. Returns 0 or an errno; 0 also for a
  // file that has no disk to write to (a device, a pipe).
  virtual int start_writing_out(unsigned long long offset, unsigned long long length) = 0;
  // Puts the data written so far on the disk, and of what finds it only
  // what reading it back needs. Returns 0 or an errno; 0 also for a file
  // that has no disk to sync.
  virtual int sync_data() = 0;
  // Puts what was written, and all that finds it, on the disk. Returns 0
  // or an errno; 0 also for a file that has no disk to sync.
  virtual int sync() = 0;
  // Whether the bytes read can be read again (not from a pipe or a
  // terminal); asks nothing that can fail.
  virtual bool can_read_back() = 0;
  // Reads up to `size` bytes that lie `back` bytes in front of the read
  // position, which stays where it is; returns the count or -errno.
  virtual long read_back(char* buffer, std::size_t size, unsigned long long back) = 0;
  // Moves the read position back to the start of a file made to be read
  // back. Returns 0 or an errno.
  virtual int rewind() = 0;
  // Which file this is. Returns 0 or an errno.
  virtual int identify(FileIdentity& identity) = 0;
  // Returns 0 or an errno. The file is released either way.
  virtual int close() = 0;
};

// Held while it lives; the system also drops it when the process dies.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// What a name is, looked at without following a link.
enum class FileKind { kMissing, kRegular, kLink, kDirectory, kOther };

struct FileFacts {
  FileKind kind = FileKind::kMissing;
  unsigned mode = 0;      // permission bits of an existing file
  bool writable = true;   // false: a file by this name may not be written
  FileIdentity identity;  // of an existing regular file
};

// How a new file is made.
struct NewFile {
  unsigned mode = 0666;  // permission bits (the process's mask applies to the default)
  bool exact_mode = false;
  // A temporary of this run: removed if a signal ends the process first.
  bool temporary = false;
  // Open for reading too, so that what was written can be read back
  // through this same file, whatever its name comes to denote meanwhile.
  bool read_back = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading. Returns 0 or an errno.
  virtual int open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) = 0;
  // Opens an existing file that is not a regular one (a device, a FIFO) for
  // writing, without waiting for a reader.
  virtual int open_for_writing(const std::string& name, std::unique_ptr<RawFile>& file) = 0;
  // Makes a new regular file; EEXIST when anything (a link too) has the name.
  virtual int create(const std::string& name, const NewFile& how,
                     std::unique_ptr<RawFile>& file) = 0;
  virtual int erase(const std::string& name) = 0;
  // Gives `from` the name `to`, replacing what `to` named.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Makes a rename onto `name` last across a crash: syncs the directory
  // that holds it. 0 also where the directory cannot be opened to be
  // synced (it may be written but not read).
  virtual int sync_directory(const std::string& name) = 0;
  // Never follows a link; a missing name is not an error.
  virtual int look_up(const std::string& name, FileFacts& facts) = 0;
  // The name that `name` finally leads to, its links followed (a dangling
  // one to the name it points at); `name` itself when it is no link.
  virtual int resolve(const std::string& name, std::string& target) = 0;
  // 0 when an ordinary open of `name` may follow its links for this user
  // (or it is no link); else the errno that open gives: EACCES for another
  // user's link in a sticky world-writable directory under the system's
  // protection of links. Nothing is written through a link it refuses.
  virtual int may_follow(const std::string& name) = 0;
  // Whether the two names denote the same file: the same file where both
  // exist (a link is a file of its own here), else the same name in the
  // same directory.
  virtual bool same_file(const std::string& a, const std::string& b) = 0;
  // Takes the lock of the directory that holds `name`, without waiting;
  // EWOULDBLOCK when another process holds it.
  virtual int lock_directory(const std::string& name, std::unique_ptr<FileLock>& lock) = 0;
};

// What the name will finally denote; the name as typed when that cannot be
// found out (the later open then reports why).
inline std::string final_name(FileSystem& files, const std::string& name) {
  std::string target;
  return files.resolve(name, target) == 0 ? target : name;
}

}  // namespace quillon
