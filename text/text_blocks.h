// A text file read from start to end in large blocks: the text ends at the
// physical end or at the first Ctrl-Z, and nothing behind a Ctrl-Z is ever
// read. A failed open, read or close is a run-time stop.
//
// A file the user names is read as today's editors save text: a UTF-8
// byte-order mark at its start is passed over, and a file that begins with
// a UTF-16 mark (FF FE little endian, FE FF big endian) is read as the
// UTF-8 form of its text, so that every rule and count applies to UTF-8
// bytes; so is one without a mark whose zero bytes show it to be UTF-16.
// Any other zero byte makes it no text file: a run-time stop. An encoding
// that the user names is turned into UTF-8 as it is read. What the reading
// found out (text behind a Ctrl-Z, the first byte that is not UTF-8) is
// there to be told. The programs' own work file is read as it was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "text/instruction_set.h"
#include "text/text_checks.h"
#include "text/text_encoding.h"
#include "text/utf16_decoder.h"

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

// What reading a user's file found, once its text has ended.
struct TextFacts {
  // The text ended at a Ctrl-Z, and the file holds more behind it than
  // Ctrl-Z bytes.
  bool text_after_ctrl_z = false;
  // The line (from 1) of the first byte that is no part of a UTF-8
  // character, in a file read as it is; 0 when there is none.
  std::int64_t first_line_not_utf8 = 0;
};

class TextBlocks {
 public:
  TextBlocks() = default;
  ~TextBlocks();
  TextBlocks(const TextBlocks&) = delete;
  TextBlocks& operator=(const TextBlocks&) = delete;

  // The encoding of the user's file, for the next file opened or adopted:
  // told by its start unless the user named one.
  void set_encoding(const TextEncoding& encoding) { encoding_choice_ = encoding; }
  const TextFacts& facts() const { return facts_; }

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
    // UTF-8 in place, and a zero code unit in it stops the run.
    std::string_view text();

   private:
    friend class TextBlocks;
    char* buffer_ = nullptr;
    std::size_t start_ = 0;
    std::size_t length_ = 0;
    bool utf16_ = false;
    Utf16Decoder decoder_{false};
    // For a zero code unit, which the decoding finds: the file's name and
    // where the block lies in it.
    const std::string* name_ = nullptr;
    std::int64_t offset_ = 0;
  };

  // Reads the next block into `buffer`, which holds kBlockMemory bytes, and
  // returns its text: empty only at the end of text, after which nothing
  // more is read, as after a read that failed.
  std::string_view read(char* buffer) { return read_raw(buffer).text(); }
  // The same read, the text still to be made.
  RawBlock read_raw(char* buffer);

 private:
  enum class Encoding { kNotYetSeen, kBytes, kUtf16, kConverted };

  // One read of the file; 0 at its end.
  std::size_t read_file(char* into, std::size_t size);
  // The first block: its start tells the encoding.
  RawBlock read_first(char* buffer);
  RawBlock read_bytes(char* buffer, std::size_t length);
  // From the bytes read so far, `length` at `buffer` (behind a mark of
  // `mark` bytes), as UTF-16 from here on.
  RawBlock start_utf16(char* buffer, std::size_t mark, std::size_t length, bool big_endian);
  RawBlock read_utf16(char* buffer);
  RawBlock read_converted(char* buffer);
  // The text ends at a Ctrl-Z with `rest` behind it in the block: notes
  // whether the file holds more, reading on if it must. With
  // `padding_counts`, Ctrl-Z bytes behind it count as text.
  void note_ctrl_z(std::string_view rest, bool padding_counts);
  void close_converter();
  // The line (from 1) of the byte at `offset`, which lies in `block` (at
  // `block_offset` in the file) or in the character cut short in front of
  // it.
  std::int64_t line_at(std::int64_t offset, std::string_view block, std::int64_t block_offset);

  std::unique_ptr<RawFile> file_;
  std::string name_;
  const InstructionSet instructions_ = fastest_instruction_set();
  TextEncoding encoding_choice_;
  TextFacts facts_;
  // Where the next byte handed out lies in the file, and the bytes read.
  std::int64_t offset_ = 0;
  std::int64_t read_total_ = 0;
  // Follows a file read as it is, for the first byte that is not UTF-8.
  Utf8Watch watch_;
  bool watching_ = false;
  // The line of that byte is found once there is one, from the line ends
  // in front of it: read again where the file allows, else counted block
  // by block as the text comes (`line_ends_` in the text before the
  // current block, `after_cr_` whether it ended in a CR).
  bool count_as_read_ = false;
  std::int64_t line_ends_ = 0;
  bool after_cr_ = false;
  // The C library's converter of a named encoding (an iconv_t).
  void* converter_ = nullptr;
  TextSource source_ = TextSource::kUserFile;
  Encoding encoding_ = Encoding::kNotYetSeen;
  bool exhausted_ = false;
  // A UTF-16 or converted file's bytes that were read and belong to the
  // next blocks: the rest of the first read, and the start of a character
  // that a read cut. Allocated once, for such a file only.
  std::unique_ptr<char[]> pending_;
  std::size_t pending_length_ = 0;
  bool file_ended_ = false;
  Utf16Decoder decoder_{false};
};

}  // namespace quillon
