// One record of the database file measured as its line comes in pieces, so
// that a line of any length, however many blocks it crosses, is measured
// whole without being held: by the same rule as measure_fields, in bytes
// and in characters as measure_bytes_and_characters gives them. A line of
// ordinary length is held until its end and measured by those, which is
// many times faster than a character at a time; only a longer one is
// measured as it comes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "evaluator/record_fields.h"

namespace quillon {

class LineMeter {
 public:
  // The next characters of the line.
  void add(std::string_view piece);
  // Whether the line holds anything so far.
  bool empty() const { return seen_ == 0 && line_length_ == 0; }
  // At the line's end: stores the lengths into the slots as measure_fields
  // and measure_field_characters would for the whole line (a line of fewer
  // than four characters leaves them alone; a length past the range of int
  // stays at its greatest value), and makes the meter ready for the next
  // line.
  void finish(FieldLengths& bytes, FieldLengths& characters);
  // The same in bytes alone.
  void finish(FieldLengths& bytes);

 private:
  // The longest line held whole.
  static constexpr std::size_t kHeldLine = 4096;
  // The next characters of a line measured as it comes.
  void measure(std::string_view piece);
  // Decides the character at position decided_ (counted from 0), whose
  // three followers, where the line has them, are in held_.
  void decide(bool at_end);
  // A character of the current field's text.
  void count(char c);
  // The same byte in the count of characters.
  void step(char c);
  // Ends the current field's count of characters.
  void close_characters();

  std::array<char, kHeldLine> line_;
  std::size_t line_length_ = 0;
  bool streaming_ = false;

  std::int64_t seen_ = 0;
  std::int64_t decided_ = 0;
  // The characters seen and not yet decided: each needs the three behind it.
  char held_[4] = {};
  std::size_t held_count_ = 0;
  // Where the piece after the last one taken begins (see measure_fields).
  std::int64_t next_ = 1;
  std::int64_t field_start_ = 1;
  std::int64_t separators_ = 0;
  std::int64_t field_bytes_ = 0;
  std::int64_t field_characters_ = 0;
  std::int64_t pairs_ = 0;
  // The bytes of a character begun and not yet ended.
  char unfinished_[4] = {};
  std::size_t unfinished_count_ = 0;
  // The fields closed by the first four separators.
  std::int64_t closed_bytes_[4] = {};
  std::int64_t closed_characters_[4] = {};
};

}  // namespace quillon
