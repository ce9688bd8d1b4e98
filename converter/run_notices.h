// What a run tells of when its records are written: the references cut at
// 1020 characters, those with a field over the limit, those without a year;
// how many of each and the first. The dialogue's final screen and the
// command line's warnings say the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "converter/record_writer.h"

namespace quillon {

// References the run tells of: how many, and the first.
struct Notice {
  std::int64_t count = 0;
  std::int64_t first = 0;

  void note(bool happened, std::int64_t number) {
    if (!happened) return;
    if (count++ == 0) first = number;
  }
};

struct RunNotices {
  Notice cut;
  Notice over_limit;
  Notice no_year;

  void note(const RecordFacts& facts, std::int64_t number) {
    if (!(facts.cut || facts.over_limit || facts.no_year)) return;
    cut.note(facts.cut, number);
    over_limit.note(facts.over_limit, number);
    no_year.note(facts.no_year, number);
  }
};

// One sentence for each kind the run has to tell of, in lower case, in the
// order cut, long field, no year: "3 references were cut at 1020 characters
// (first: reference 17)", "1 reference has no year (reference 9)".
std::vector<std::string> notice_sentences(const RunNotices& notices, int field_limit);

}  // namespace quillon
