// The five fields' longest values as JSON, for programs that size or check
// a database: each in bytes (as MAX.DAT counts) and in characters (UTF-8
// code points), with the number of the first reference that has it.
//
//   {
//     "file": "refs.dat",
//     "references": 2,
//     "fields": {
//       "author": {"bytes": {"longest": 11, "reference": 1},
//                  "characters": {"longest": 10, "reference": 1}},
//       ...
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "evaluator/record_scanner.h"

namespace quillon {

// `file` is nothing for standard input. Ends in a line end.
std::string maxima_json(std::optional<std::string_view> file, const RecordTally& bytes,
                        const RecordTally& characters);

// `text` as a JSON string, quotes included; each byte that is not part of
// a well-formed UTF-8 character becomes U+FFFD.
std::string json_string(std::string_view text);

}  // namespace quillon
