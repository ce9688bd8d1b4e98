// A fresh directory of real files that is the current one for the object's
// lifetime, since the programs name their files relative to it.
#pragma once

#include <filesystem>
#include <string>

namespace quillon {

class WorkingDirectory {
 public:
  WorkingDirectory();
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

void write_file(const std::string& name, const std::string& contents);
std::string read_file(const std::string& name);

}  // namespace quillon
