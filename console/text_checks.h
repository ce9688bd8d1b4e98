// The checks a user's text file gets as its blocks are read: where the
// text ends (a Ctrl-Z) or is no text at all (a zero byte), whether it is
// UTF-16 without a byte-order mark, and where its first byte lies that is
// not UTF-8. Each is a pass made 16 or 32 bytes at a time where the
// processor can, so that a valid UTF-8 file pays for them little.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/instruction_set.h"

namespace quillon {

// The index of the first byte 0 or 26 (Ctrl-Z) in text[0, length), or
// `length` when there is none. Reads nothing behind `length`.
std::size_t find_zero_or_ctrl_z(InstructionSet instructions, const char* text, std::size_t length);

// The index of the first 16-bit unit 0000 of a UTF-16 text, from an even
// index on, or `length` when there is none.
std::size_t find_zero_unit(const char* text, std::size_t length);

// Whether the start of a file, which holds zero bytes but no byte-order
// mark, is UTF-16: nearly all its zero bytes at odd places (little endian,
// ASCII's high byte behind it) or at even ones (big endian), and at least
// one in every other code unit. Sets `big_endian` when it is.
bool looks_like_utf16(const char* text, std::size_t length, bool& big_endian);

// Follows a text block by block, counting its lines (a line ends at CR LF,
// a CR or an LF), until it meets the first byte that is not part of a
// well-formed UTF-8 character, and keeps that byte's line.
class Utf8Watch {
 public:
  explicit Utf8Watch(InstructionSet instructions = fastest_instruction_set())
      : instructions_(instructions) {}
  void take(const char* text, std::size_t length);
  // At the end of text: a character begun there and not ended is bad.
  void end_of_text();
  // The line (from 1) of the first bad byte; 0 while there is none.
  std::int64_t first_bad_line() const { return bad_line_; }

 private:
  // One byte, as the plain loop takes it.
  void take_byte(unsigned char byte);

  InstructionSet instructions_;
  std::int64_t line_ = 1;
  std::int64_t bad_line_ = 0;
  // The last byte taken was a CR: an LF next belongs to its line end.
  bool after_cr_ = false;
  // The bytes still to come of the character begun, the range of the next
  // one, and the line the character began in.
  int expected_ = 0;
  unsigned low_ = 0x80;
  unsigned high_ = 0xBF;
  std::int64_t character_line_ = 0;
};

}  // namespace quillon
