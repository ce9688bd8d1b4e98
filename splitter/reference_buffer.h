// The converter's reference buffer: 1020 positions, four pieces of 255.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "text/utf8_text.h"

namespace quillon {

inline constexpr std::size_t kReferencePieceLength = 255;
inline constexpr std::size_t kReferenceLength = 4 * kReferencePieceLength;

// A reference as read: the buffer's positions and the bytes behind them
// that a UTF-8 character begun in front of the cut may take.
inline constexpr std::size_t kReferenceReadLength = kReferenceLength + kLongestUtf8Character - 1;

// The bytes behind a reference's text that write_record() may read (what
// they hold does not matter).
inline constexpr std::size_t kReferenceSlack = 64;

// Room for a reference read out of its block, and the slack behind it.
struct ReferenceSpill {
  std::array<char, kReferenceReadLength + kReferenceSlack> bytes{};
  // Where the reference goes: kReferenceReadLength bytes.
  std::span<char> room() { return std::span<char>(bytes).first(kReferenceReadLength); }
};

}  // namespace quillon
