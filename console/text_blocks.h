// A text file read from start to end in large blocks: the text ends at the
// physical end or at the first Ctrl-Z, and nothing behind a Ctrl-Z is ever
// read. A failed open, read or close is a run-time stop.
//
// A file the user names is read as today's editors save text: a UTF-8
// byte-order mark at its start is passed over, and a file that begins with
// a UTF-16 mark (FF FE little endian, FE FF big endian) is read as the
// UTF-8 form of its text, so that every rule and count applies to UTF-8
// bytes. The programs' own work file is read as it was written.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/file_system.h"
#include "console/utf16_decoder.h"

namespace quillon {

inline constexpr char kCtrlZ = 26;
inline constexpr std::size_t kFileBlockSize = 64 * 1024;
// The memory a block is read into: a block of the file, and room for a
// UTF-16 block's UTF-8, which can be half as long again, with the room for
// a longest character that the decoding asks for before each one. A UTF-16
// block of kFileBlockSize bytes is read into the end of it and decoded in
// place from its start: two bytes give at most three of UTF-8, so the text
// never reaches bytes not yet decoded.
inline constexpr std::size_t kBlockMemory = kFileBlockSize + kFileBlockSize / 2 + 4;

// Whose file is read: a user's may begin with a byte-order mark; the
// program's own is read as it was written.
enum class TextSource { kUserFile, kOwnFile };

class TextBlocks {
 public:
  TextBlocks() = default;
  TextBlocks(const TextBlocks&) = delete;
  TextBlocks& operator=(const TextBlocks&) = delete;

  // Opens an existing file by name.
  // A user's file is read in the encoding its first bytes show; a file of
  // the program's own (temp1.dat) as it is.
  void open(FileSystem& files, const std::string& name, TextSource source = TextSource::kUserFile);
  // Reads a file opened elsewhere, from where it stands; `name` is the one
  // failures report.
  void adopt(std::unique_ptr<RawFile> file, const std::string& name, TextSource source);
  void close();

  // A block as read, its text still to be made: readers that take turns
  // make the read in turn, in the file's order, and the text apart.
  class RawBlock {
   public:
    RawBlock() = default;
    // The block's text, at the start of the buffer it was read into: empty
    // only at the end of text. Once for each block: UTF-16 is turned into
    // UTF-8 in place.
    std::string_view text();

   private:
    friend class TextBlocks;
    char* buffer_ = nullptr;
    std::size_t start_ = 0;
    std::size_t length_ = 0;
    bool utf16_ = false;
    Utf16Decoder decoder_{false};
  };

  // Reads the next block into `buffer`, which holds kBlockMemory bytes, and
  // returns its text: empty only at the end of text, after which nothing
  // more is read, as after a read that failed.
  std::string_view read(char* buffer) { return read_raw(buffer).text(); }
  // The same read, the text still to be made.
  RawBlock read_raw(char* buffer);

 private:
  enum class Encoding { kNotYetSeen, kBytes, kUtf16 };

  // One read of the file; 0 at its end.
  std::size_t read_file(char* into, std::size_t size);
  // The first block: its start tells the encoding.
  RawBlock read_first(char* buffer);
  RawBlock read_bytes(char* buffer, std::size_t length);
  RawBlock read_utf16(char* buffer);

  std::unique_ptr<RawFile> file_;
  std::string name_;
  TextSource source_ = TextSource::kUserFile;
  Encoding encoding_ = Encoding::kNotYetSeen;
  bool exhausted_ = false;
  // A UTF-16 file's bytes that were read and belong to the next blocks:
  // the rest of the first read, and the start of a character that a read
  // cut. Allocated once, for such a file only.
  std::unique_ptr<char[]> pending_;
  std::size_t pending_length_ = 0;
  bool file_ended_ = false;
  Utf16Decoder decoder_{false};
};

}  // namespace quillon
