// Files held in memory, for tests and fuzzing. Names are compared after
// dropping "./" parts, so "./a" and "a" are one file.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "console/file_system.h"

namespace quillon {

class MemoryFileSystem : public FileSystem {
 public:
  void set_file(const std::string& name, std::string contents);
  bool exists(const std::string& name) const;
  // The file's bytes as last written out (what a crash would leave).
  const std::string& contents(const std::string& name) const;
  void make_read_only(const std::string& name);
  // Names a directory: it cannot be read as a file, and files can be made in it.
  void make_directory(const std::string& name);
  std::size_t file_count() const { return files_.size(); }

  int open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) override;
  int create(const std::string& name, std::unique_ptr<RawFile>& file) override;
  int erase(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override;

  static std::string normalize(const std::string& name);

 private:
  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::set<std::string> read_only_;
  std::set<std::string> directories_;
};

}  // namespace quillon
