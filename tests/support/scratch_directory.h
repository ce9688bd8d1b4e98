// A fresh temporary directory of real files, removed with them at the end.
// A run that names its files relative to the current directory makes it
// the current one for its lifetime.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

class ScratchDirectory {
 public:
  enum class Current { kKept, kEntered };

  explicit ScratchDirectory(Current current = Current::kKept);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  void write(const std::string& name, std::string_view bytes) const;
  // The file's bytes, or nothing when it does not exist.
  std::optional<std::string> read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // A symbolic link `name` here that points at `target`.
  void link(const std::string& name, const std::string& target) const;

 private:
  std::string path_;
  std::filesystem::path previous_;  // the current directory before, when entered
};

// Whole files by a name relative to the current directory; an unreadable
// file reads as empty.
void write_file(const std::string& name, const std::string& contents);
std::string read_file(const std::string& name);

}  // namespace quillon
