// UTF-16 text, little or big endian, turned into UTF-8 piece by piece, as a
// file's blocks come in. A surrogate without its partner, and an odd byte
// at the very end, become U+FFFD.
#pragma once

#include <cstddef>

#include "text/instruction_set.h"

namespace quillon {

class Utf16Decoder {
 public:
  // Runs of ASCII are taken one code unit at a time with the portable set,
  // 8 at a time with SSE2, 16 or 32 with AVX2.
  explicit Utf16Decoder(bool big_endian, InstructionSet instructions = fastest_instruction_set())
      : big_endian_(big_endian), instructions_(instructions) {}

  struct Step {
    std::size_t taken;    // bytes of the input used
    std::size_t written;  // bytes of UTF-8 put out
    bool zero = false;    // stopped in front of a code unit 0000
  };
  // Decodes `input` as far as the room in `out` takes whole characters,
  // and stops in front of the first code unit 0000 (`taken` its index),
  // which no text file holds: found in the pass that decodes, at no cost to
  // the runs of ASCII. Bytes that may be the start of a character still to
  // come (a lone byte, a high surrogate at the end) are left, unless
  // `at_end` says that nothing follows them. The input and the output may
  // be the same memory when the output begins far enough in front of it:
  // each character's bytes are read before its UTF-8 is written, and two
  // bytes give at most three.
  Step decode_until_zero(const char* input, std::size_t size, char* out, std::size_t room,
                         bool at_end) const;
  bool big_endian() const { return big_endian_; }

 private:
  bool big_endian_;
  InstructionSet instructions_;
};

}  // namespace quillon
