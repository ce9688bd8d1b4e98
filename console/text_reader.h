// Reading a DOS text file: a line ends at CR, an LF right after that CR
// belongs to the line end, any other LF is a character; the text ends at the
// physical end or at the first Ctrl-Z. Read in large blocks, with no
// allocation per line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "console/file_system.h"

namespace quillon {

inline constexpr char kCarriageReturn = 13;
inline constexpr char kLineFeed = 10;
inline constexpr char kCtrlZ = 26;
inline constexpr std::size_t kFileBlockSize = 64 * 1024;

class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens an existing file by name; a failure is a run-time stop.
  void open(FileSystem& files, const std::string& name);
  void close();
  bool is_open() const { return file_ != nullptr; }

  // At the end of text: nothing more, or a Ctrl-Z next.
  bool at_end() { return position_ == length_ && !refill(); }
  // At a line end (a CR next) or at the end of text.
  bool at_line_end() { return at_end() || buffer_[position_] == kCarriageReturn; }
  // Copies the characters of the current line, at most `limit`, stopping in
  // front of the line end or the end of text. Returns the count.
  std::size_t read(char* destination, std::size_t limit);
  // Passes over the rest of the line and its line end.
  void skip_line();
  // Passes over empty lines, copies at most `limit` characters of the next
  // line that holds anything and passes over the rest of it. Returns the
  // count: 0 only at the end of text, which it never waits past.
  std::size_t read_filled_line(char* destination, std::size_t limit);

 private:
  // Loads the next block; false at the physical end of the file.
  bool refill();

  std::unique_ptr<RawFile> file_;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool exhausted_ = false;
};

}  // namespace quillon
