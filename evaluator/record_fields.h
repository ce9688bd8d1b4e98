// The five fields of a database record. Every group of five (the measured
// lengths, the maxima, their holders) is indexed in this order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillon {

enum Field : std::size_t { kAuthor, kYear, kTitle1, kTitle2, kCitation, kFieldCount };

// Lengths are counts of characters, a doubled quote counted once.
using FieldLengths = std::array<int, kFieldCount>;
// Reference numbers, wide enough that no count of records wraps them.
using FieldHolders = std::array<std::int64_t, kFieldCount>;

}  // namespace quillon
