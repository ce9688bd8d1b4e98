#include "converter/record_loader.h"

namespace quillon {

int load_reference(ReferenceBuffer& buffer, TextReader& intermediate) {
  // The four pieces of 255 lie side by side and a piece is only non-empty
  // when the one before it was full, so together they are simply the first
  // 1020 characters of the line.
  std::size_t n = intermediate.read(buffer.data(), buffer.size());
  while (n == 0) {
    if (intermediate.at_end()) return 0;
    intermediate.skip_line();  // an empty line is never a reference
    n = intermediate.read(buffer.data(), buffer.size());
  }
  intermediate.skip_line();
  return static_cast<int>(n);
}

}  // namespace quillon
