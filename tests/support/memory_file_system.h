// Files held in memory, for tests and fuzzing. Names are compared after
// dropping "./" parts and taking "d/.." away, so "./a", "d/../a" and "a" are
// one file.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace quillon {

class MemoryFileSystem : public FileSystem {
 public:
  void set_file(const std::string& name, std::string contents);
  bool exists(const std::string& name) const;
  // The file's bytes as last written out (what a crash would leave).
  const std::string& contents(const std::string& name) const;
  // Whether everything written to the file has been synced.
  bool synced(const std::string& name) const;
  unsigned mode(const std::string& name) const;
  // A file by this name, existing or not, cannot be written or replaced.
  void make_read_only(const std::string& name);
  // Names a directory: it cannot be read as a file, and files can be made in it.
  void make_directory(const std::string& name);
  // A symbolic link `name` that leads to `target` (relative to its directory).
  void make_link(const std::string& name, const std::string& target);
  std::size_t file_count() const { return files_.size(); }
  // The names of the regular files, sorted.
  std::vector<std::string> file_names() const;

  int open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) override;
  int open_for_writing(const std::string& name, std::unique_ptr<RawFile>& file) override;
  int create(const std::string& name, const NewFile& how, std::unique_ptr<RawFile>& file) override;
  int erase(const std::string& name) override;
  int rename(const std::string& from, const std::string& to) override;
  int sync_directory(const std::string&) override { return 0; }
  int may_follow(const std::string&) override { return 0; }
  int look_up(const std::string& name, FileFacts& facts) override;
  int resolve(const std::string& name, std::string& target) override;
  bool same_file(const std::string& a, const std::string& b) override;
  int lock_directory(const std::string& name, std::unique_ptr<FileLock>& lock) override;

  static std::string normalize(const std::string& name);

  struct Data {
    std::string bytes;
    bool synced = true;
    unsigned mode = 0644;
    unsigned long long serial = 0;  // which file this is
    // A file may be synced on another thread while it is written.
    std::mutex lock;
  };

 private:
  std::map<std::string, std::shared_ptr<Data>> files_;
  std::map<std::string, std::string> links_;
  std::set<std::string> read_only_;
  std::set<std::string> directories_;
  std::shared_ptr<std::set<std::string>> locked_ = std::make_shared<std::set<std::string>>();
  unsigned long long serials_ = 0;
};

}  // namespace quillon
