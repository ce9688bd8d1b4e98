// A decimal number as the screen and the text files write it: right-aligned
// in a field of a given width, wider numbers taking what they need.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillon {

class NumberText {
 public:
  // Widths above 24 are taken as 24, which every 64-bit value fits.
  NumberText(std::int64_t value, int width = 0);

  std::string_view text() const { return {text_, static_cast<std::size_t>(length_)}; }

 private:
  char text_[48];
  int length_ = 0;
};

}  // namespace quillon
