#include "converter/record_loader.h"

namespace quillon {

int load_reference(ReferenceBuffer& buffer, TextReader& intermediate) {
  // The four pieces of 255 lie side by side and a piece is only non-empty
  // when the one before it was full, so together they are simply the first
  // 1020 characters of the line. An empty line is never a reference.
  return static_cast<int>(intermediate.read_filled_line(buffer.data(), buffer.size()));
}

}  // namespace quillon
