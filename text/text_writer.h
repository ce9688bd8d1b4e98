// Writing a DOS text file: characters, strings, numbers and CR LF line ends,
// buffered in large blocks. Text still in the buffer when the program stops
// on a failure is not written; close() writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace quillon {

class TextWriter {
 public:
  // The buffer, and every block written but the last.
  static constexpr std::size_t kCapacity = 64 * 1024;

  TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates the file as a new one of this run, made as `how` says: a
  // regular file or a link of that name is removed first (the link, never
  // what it leads to); anything else by that name is refused as a directory
  // is. A failure is a run-time stop.
  void create(FileSystem& files, const std::string& name, const NewFile& how = NewFile{});
  // Writes into a file opened elsewhere; `name` is the one failures report.
  void adopt(std::unique_ptr<RawFile> file, const std::string& name);
  // Writes what is buffered and closes the file.
  void close();
  // Writes what is buffered, puts it on the disk and closes the file.
  void close_synced();
  // Lets the file go without writing what is buffered (an early stop).
  void abandon();
  // Writes what is buffered and hands the file, still open, to the caller.
  std::unique_ptr<RawFile> release();

  void put(char c) {
    if (length_ == kCapacity) write_block();
    buffer_[length_++] = c;
  }
  void write(std::string_view text) {
    if (text.size() <= kCapacity - length_) {
      std::memcpy(buffer_.get() + length_, text.data(), text.size());
      length_ += text.size();
    } else {
      write_across_blocks(text);
    }
  }
  // Writes a text of any length, taking one of at most kShortText bytes in
  // one copy of that many, with no branch on its length: kShortText bytes
  // from the text's start must be readable (a line of the reader's block
  // is), and the buffer has as many behind its capacity.
  static constexpr std::size_t kShortText = 128;
  void write_short(std::string_view text) {
    if (text.size() <= kShortText && text.size() <= kCapacity - length_) {
      std::memcpy(buffer_.get() + length_, text.data(), kShortText);
      length_ += text.size();
    } else {
      write(text);
    }
  }
  // Where `size` bytes may be written straight into the buffer, or null
  // when fewer are free (so that every block written stays whole);
  // filled() then takes what was written in front of `end`.
  char* room(std::size_t size) {
    return kCapacity - length_ >= size ? buffer_.get() + length_ : nullptr;
  }
  void filled(const char* end) { length_ = static_cast<std::size_t>(end - buffer_.get()); }
  // Decimal, right-aligned in `width` columns; wider numbers take what they need.
  void write_number(std::int64_t value, int width = 0);
  void line_end() {
    put('\r');
    put('\n');
  }

 private:
  void write_block();
  void write_across_blocks(std::string_view text);

  std::unique_ptr<RawFile> file_;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t length_ = 0;
};

}  // namespace quillon
