/*
 * Creates a uniquely named directory under the system's temporary path and deletes it with its
 * contents on destruction. The methods join names to the stored path, so they work whether or not
 * the directory was entered, while the free functions at the end depend on the current directory.
 */
#include "tests/support/scratch_directory.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace quillon {

ScratchDirectory::ScratchDirectory(Current current) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillon-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (current == Current::kEntered) {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // An empty previous_ means the directory was never entered. Going back comes before the removal,
  // so the process is not left in a deleted directory; the error_code forms keep the destructor
  // from throwing.
  if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::optional<std::string> ScratchDirectory::read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  // A file that cannot be opened gives nothing, while an empty file gives an empty string.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDirectory::exists(const std::string& name) const {
  std::error_code ignored;
  // symlink_status does not follow links, so a link whose target is missing still counts as
  // existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path_ + "/" + name, ignored));
}

void ScratchDirectory::link(const std::string& name, const std::string& target) const {
  // The target is stored as given; a relative one is resolved from this directory, not from the
  // current one.
  std::filesystem::create_symlink(target, path_ + "/" + name);
}

void write_file(const std::string& name, const std::string& contents) {
  std::ofstream(name, std::ios::binary) << contents;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quillon
