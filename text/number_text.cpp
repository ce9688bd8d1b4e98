#include "text/number_text.h"

#include <algorithm>

namespace quillon {

NumberText::NumberText(std::int64_t value, int width) {
  char digits[24];
  int count = 0;
  // Work in unsigned so that the most negative value has a magnitude too.
  std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[count++] = '-';
  for (int pad = std::min(width, 24) - count; pad > 0; --pad) text_[length_++] = ' ';
  while (count > 0) text_[length_++] = digits[--count];
}

}  // namespace quillon
