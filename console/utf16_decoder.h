// UTF-16 text, little or big endian, turned into UTF-8 piece by piece, as a
// file's blocks come in. A surrogate without its partner, and an odd byte
// at the very end, become U+FFFD.
#pragma once

#include <cstddef>

namespace quillon {

class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool big_endian) : big_endian_(big_endian) {}

  struct Step {
    std::size_t taken;    // bytes of the input used
    std::size_t written;  // bytes of UTF-8 put out
  };
  // Decodes `input` as far as the room in `out` takes whole characters.
  // Bytes that may be the start of a character still to come (a lone byte,
  // a high surrogate at the end) are left, unless `at_end` says that
  // nothing follows them.
  Step decode(const char* input, std::size_t size, char* out, std::size_t room, bool at_end) const;

 private:
  bool big_endian_;
};

}  // namespace quillon
