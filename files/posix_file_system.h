// Files of this machine, by name relative to the current directory.
#pragma once

#include <memory>
#include <string>

#include "files/file_system.h"

namespace quillon {

class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem() = default;
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  int open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) override;
  int open_for_writing(const std::string& name, std::unique_ptr<RawFile>& file) override;
  int create(const std::string& name, const NewFile& how, std::unique_ptr<RawFile>& file) override;
  int erase(const std::string& name) override;
  int rename(const std::string& from, const std::string& to) override;
  int sync_directory(const std::string& name) override;
  int look_up(const std::string& name, FileFacts& facts) override;
  int resolve(const std::string& name, std::string& target) override;
  int may_follow(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override;
  int lock_directory(const std::string& name, std::unique_ptr<FileLock>& lock) override;

 private:
  void forget_temporary(const std::string& name);

  // The temporary a terminating signal is to remove; its buffer is what the
  // handler is given.
  std::string temporary_;
};

// A descriptor this process holds (a standard stream, a file without a
// name) as a file, which owns it from now on and closes it.
std::unique_ptr<RawFile> adopt_descriptor(int fd);

}  // namespace quillon
