#include "evaluator/line_meter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "evaluator/field_characters.h"
#include "evaluator/record_scanner.h"
#include "text/utf8_text.h"

namespace quillon {

void LineMeter::add(std::string_view piece) {
  if (!streaming_) {
    if (piece.size() <= kHeldLine - line_length_) {
      std::memcpy(line_.data() + line_length_, piece.data(), piece.size());
      line_length_ += piece.size();
      return;
    }
    streaming_ = true;
    measure(std::string_view(line_.data(), line_length_));
  }
  measure(piece);
}

void LineMeter::measure(std::string_view piece) {
  for (char c : piece) {
    held_[held_count_++] = c;
    ++seen_;
    if (held_count_ == 4) decide(false);
  }
}

void LineMeter::decide(bool at_end) {
  const std::int64_t q = decided_;
  const char c = held_[0];
  // Where the fields' text ends: in front of the line's last character, the
  // last field's closing quote. Before the line's end the three followers
  // are there, none of them the last character.
  const std::int64_t end = at_end ? seen_ - 1 : seen_;
  if (q == 0 || q >= end) {
    // The first field's opening quote and the last field's closing one,
    // whatever they hold.
  } else if (q < next_) {
    // The second quote of a "", taken with the first; or the `,"` of a
    // separator, in no field.
    if (q >= field_start_) count(c);
  } else if (c == '"' && q + 2 < end && held_[1] == ',' && held_[2] == '"') {
    ++separators_;
    if (separators_ <= 4) {
      const auto slot = static_cast<std::size_t>(separators_ - 1);
      close_characters();
      closed_bytes_[slot] = field_bytes_ - pairs_;
      closed_characters_[slot] = field_characters_ - pairs_;
    }
    field_start_ = next_ = q + 3;
    field_bytes_ = field_characters_ = pairs_ = 0;
    unfinished_count_ = 0;
  } else {
    if (c == '"' && q + 1 < end && held_[1] == '"') {
      ++pairs_;
      next_ = q + 2;
    }
    count(c);
  }
  std::memmove(held_, held_ + 1, --held_count_);
  ++decided_;
}

void LineMeter::count(char c) {
  ++field_bytes_;
  step(c);
}

void LineMeter::step(char c) {
  // Characters as utf8_characters counts them: a well-formed character is
  // one, and so is each byte that begins none.
  if (unfinished_count_ == 0) {
    if (utf8_unfinished_length(std::string_view(&c, 1)) > 0) {
      unfinished_[unfinished_count_++] = c;
    } else {
      ++field_characters_;
    }
    return;
  }
  unfinished_[unfinished_count_++] = c;
  const std::string_view begun(unfinished_, unfinished_count_);
  if (utf8_character_length(begun) == begun.size()) {
    ++field_characters_;
    unfinished_count_ = 0;
  } else if (utf8_unfinished_length(begun) == 0) {
    // Its first byte begins no character: one, and the bytes behind it
    // are taken again from the start.
    char rest[4];
    const std::size_t rest_count = unfinished_count_ - 1;
    std::memcpy(rest, unfinished_ + 1, rest_count);
    unfinished_count_ = 0;
    ++field_characters_;
    for (std::size_t i = 0; i < rest_count; ++i) step(rest[i]);
  }
}

void LineMeter::close_characters() {
  // A character the field ends inside: each of its bytes begins none.
  field_characters_ += static_cast<std::int64_t>(unfinished_count_);
  unfinished_count_ = 0;
}

namespace {

int bounded(std::int64_t length) {
  return static_cast<int>(std::min<std::int64_t>(length, INT_MAX));
}

}  // namespace

void LineMeter::finish(FieldLengths& bytes) {
  if (streaming_) {
    FieldLengths characters{};
    finish(bytes, characters);
    return;
  }
  if (line_length_ >= 4) measure_fields(std::string_view(line_.data(), line_length_), bytes);
  line_length_ = 0;
}

void LineMeter::finish(FieldLengths& bytes, FieldLengths& characters) {
  if (!streaming_) {
    if (line_length_ >= 4) {
      measure_bytes_and_characters(std::string_view(line_.data(), line_length_), bytes, characters);
    }
    line_length_ = 0;
    return;
  }
  if (seen_ >= 4) {
    while (held_count_ > 0) decide(true);
    close_characters();
    for (std::size_t slot = 0;
         slot < static_cast<std::size_t>(std::min<std::int64_t>(separators_, 4)); ++slot) {
      bytes[slot] = bounded(closed_bytes_[slot]);
      characters[slot] = bounded(closed_characters_[slot]);
    }
    bytes[kCitation] = bounded(field_bytes_ - pairs_);
    characters[kCitation] = bounded(field_characters_ - pairs_);
  }
  *this = LineMeter();
}

}  // namespace quillon
