/*
 * Gives each test a private directory under the system's temporary path and removes it with
 * everything in it on destruction. The other methods join a name onto the stored path without
 * checking it, so callers pass plain file names.
 */
#include "tests/terminal/scratch_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace quillon::terminal_test {

ScratchDirectory::ScratchDirectory() {
  // mkdtemp overwrites the six X's in this buffer with the suffix it picked, so the path is kept
  // only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "quillon-term-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::optional<std::string> ScratchDirectory::read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDirectory::exists(const std::string& name) const {
  std::error_code ignored;
  // symlink_status looks at the link itself, so a link whose target is missing still counts as
  // existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path_ + "/" + name, ignored));
}

void ScratchDirectory::link(const std::string& name, const std::string& target) const {
  std::filesystem::create_symlink(target, path_ + "/" + name);
}

}  // namespace quillon::terminal_test
