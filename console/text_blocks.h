// A text file read from start to end in large blocks: the text ends at the
// physical end or at the first Ctrl-Z, and nothing behind a Ctrl-Z is ever
// read. A failed open, read or close is a run-time stop.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/file_system.h"

namespace quillon {

inline constexpr char kCtrlZ = 26;
inline constexpr std::size_t kFileBlockSize = 64 * 1024;

class TextBlocks {
 public:
  TextBlocks() = default;
  TextBlocks(const TextBlocks&) = delete;
  TextBlocks& operator=(const TextBlocks&) = delete;

  // Opens an existing file by name.
  void open(FileSystem& files, const std::string& name);
  // Reads a file opened elsewhere, from where it stands; `name` is the one
  // failures report.
  void adopt(std::unique_ptr<RawFile> file, const std::string& name);
  void close();

  // Reads the next block into `buffer`, which holds kFileBlockSize bytes,
  // and returns its text: empty only at the end of text, after which
  // nothing more is read, as after a read that failed.
  std::string_view read(char* buffer);

 private:
  std::unique_ptr<RawFile> file_;
  std::string name_;
  bool exhausted_ = false;
};

}  // namespace quillon
