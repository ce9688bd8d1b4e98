// Keys for the items of a run, as BibTeX cites them and CSL-JSON names
// them: the first author's family name, the year and a letter
// (velliner1990a, velliner1990b), unique in the run and the same in every
// run of the same list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "items/reference_item.h"

namespace quillon {

inline constexpr std::size_t kLongestKey = 48;

class ItemKeys {
 public:
  ItemKeys();
  // Writes the key of `item` (of the reference `text`) at `out`, which
  // holds kLongestKey bytes; returns its length.
  std::size_t next(std::string_view text, const ReferenceItem& item, char* out);

 private:
  // How many keys each stem has had, by the stem's hash; two stems that
  // share a hash share a count, and their keys stay unique.
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t count = 0;
  };
  std::uint32_t take(std::uint64_t hash);
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace quillon
