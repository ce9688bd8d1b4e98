// A fresh temporary directory for one program run, removed with its files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillon::terminal_test {

class ScratchDirectory {
 public:
  ScratchDirectory();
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
};

}  // namespace quillon::terminal_test
