// The checks a user's text file gets as its blocks are read: where the
// text ends (a Ctrl-Z) or is no text at all (a zero byte), whether it is
// UTF-16 without a byte-order mark, and where its first byte lies that is
// not UTF-8. Each is a pass made 16 or 32 bytes at a time where the
// processor can, so that a valid UTF-8 file pays for them little.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/instruction_set.h"

namespace quillon {

// The index of the first byte 0 or 26 (Ctrl-Z) in text[0, length), or
// `length` when there is none. Reads nothing behind `length`. The first
// form also tells whether a byte from 0x80 on lies in front of it, found
// in the same pass.
std::size_t find_zero_or_ctrl_z(InstructionSet instructions, const char* text, std::size_t length,
                                bool& high);
std::size_t find_zero_or_ctrl_z(InstructionSet instructions, const char* text, std::size_t length);

// The line ends in text[0, length): a CR LF, a CR or an LF. `after_cr`
// tells whether the byte in front of the text was a CR (an LF first then
// ends no line), and is left telling it of the text's last byte.
std::int64_t count_line_ends(InstructionSet instructions, const char* text, std::size_t length,
                             bool& after_cr);

// Whether the start of a file, which holds zero bytes but no byte-order
// mark, is UTF-16: nearly all its zero bytes at odd places (little endian,
// ASCII's high byte behind it) or at even ones (big endian), and at least
// one in every other code unit. Sets `big_endian` when it is.
bool looks_like_utf16(const char* text, std::size_t length, bool& big_endian);

// Follows a text block by block until it meets the first byte that is not
// part of a well-formed UTF-8 character, and keeps where it lies. Lines
// are not counted here: the line is needed only once such a byte is found.
// Whether the processor has AVX-512 (F and BW), which the UTF-8 check
// below uses beside AVX2 where it can.
bool wide_utf8_checks_available();

class Utf8Watch {
 public:
  explicit Utf8Watch(InstructionSet instructions = fastest_instruction_set())
      : Utf8Watch(instructions, wide_utf8_checks_available()) {}
  // With AVX2 and `wide`, the check goes 64 bytes at a time with AVX-512.
  Utf8Watch(InstructionSet instructions, bool wide)
      : instructions_(instructions), wide_(wide && instructions == InstructionSet::kAvx2) {}
  // The next `length` bytes of the text, the first of them at `offset` in
  // the file; `high` tells whether any of them is from 0x80 on (without,
  // only a character that the bytes before began is looked at).
  void take(const char* text, std::size_t length, std::int64_t offset, bool high);
  // At the end of text: a character begun there and not ended is bad.
  void end_of_text();
  // Where the first bad byte lies, or the first byte of the character cut
  // short that it ends; -1 while there is none.
  std::int64_t first_bad_offset() const { return bad_offset_; }

 private:
  // One byte, as the plain loop takes it; false once it is bad.
  bool take_byte(unsigned char byte, std::int64_t offset);

  InstructionSet instructions_;
  bool wide_ = false;
  std::int64_t bad_offset_ = -1;
  // The bytes still to come of the character begun, the range of the next
  // one, and where the character began.
  int expected_ = 0;
  unsigned low_ = 0x80;
  unsigned high_ = 0xBF;
  std::int64_t character_offset_ = 0;
};

}  // namespace quillon
