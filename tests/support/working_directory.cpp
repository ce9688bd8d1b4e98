/*
 * Makes a new temporary directory the process's current one for the object's lifetime, so that the
 * free functions here, which take relative names, read and write inside it.
 */
#include "tests/support/working_directory.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillon {

WorkingDirectory::WorkingDirectory() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillon-test-XXXXXX").string();
  // mkdtemp fills in the X's in `pattern` itself, which then names the created directory.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ignored;
  // The old directory is restored before the removal, and errors are ignored so that the
  // destructor does not throw.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::string& name, const std::string& contents) {
  std::ofstream(name, std::ios::binary) << contents;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quillon
