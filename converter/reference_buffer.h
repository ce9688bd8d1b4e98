// The converter's reference buffer: 1020 positions, four pieces of 255.
#pragma once

#include <array>
#include <cstddef>

namespace quillon {

inline constexpr std::size_t kReferencePieceLength = 255;
inline constexpr std::size_t kReferenceLength = 4 * kReferencePieceLength;

// Position p (1-based) of the text is element p - 1.
using ReferenceBuffer = std::array<char, kReferenceLength>;

}  // namespace quillon
