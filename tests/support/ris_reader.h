// A strict reader of RIS files, written from the RIS format's tag list, for
// checking what the converter writes: every line TAG, two blanks, a hyphen
// and a blank, then the value; lines end in CR LF; a record opens with TY
// and a known type and closes with ER; only known tags; PY a year, DA a
// YYYY/MM/DD/ date; values UTF-8 without control characters.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {

struct RisRecord {
  std::string type;
  std::vector<std::pair<std::string, std::string>> fields;  // in order, TY and ER left out
  // The values of `tag`, in order.
  std::vector<std::string> values(std::string_view tag) const;
};

struct RisReading {
  std::vector<RisRecord> records;
  std::string error;  // empty when the whole file is read; else "line N: what"
};

RisReading read_ris(std::string_view file);

}  // namespace quillon
