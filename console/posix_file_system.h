// Files of this machine, by name relative to the current directory.
#pragma once

#include "console/file_system.h"

namespace quillon {

class PosixFileSystem : public FileSystem {
 public:
  int open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) override;
  int create(const std::string& name, std::unique_ptr<RawFile>& file) override;
  int erase(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override;
};

}  // namespace quillon
