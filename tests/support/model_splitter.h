// The year-comma rules written out plainly, one position at a time, with no
// search that skips ahead: for a reference of that form the converter's
// record writer, fast as it has to be, must give byte for byte the same
// record. Other references go to the labeller, which this does not model.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The database record (ending in CR LF) of a reference's joined text, cut
// to the 1020 positions of the buffer (a UTF-8 character that would not
// fit whole left out), with field limit 255 or 254.
std::string model_record(std::string_view text, int field_limit);

// The same record, and whether a YEAR field was taken.
struct ModelSplit {
  std::string record;
  bool year_taken;
};
ModelSplit model_split(std::string_view text, int field_limit);

}  // namespace quillon
