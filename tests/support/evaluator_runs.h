// A whole dialogue run of the evaluator in memory, for the tests that
// compare what it writes.
#pragma once

#include <cstddef>
#include <string>

namespace quillon {

struct EvaluatorRun {
  int status = -1;
  std::string max_report;  // MAX.DAT as the run left it
};

// Runs the evaluator on the database file `name` holding `contents`, every
// read of it cut to at most `transfer` bytes (0: as the reader asks).
EvaluatorRun evaluate_in_memory(const std::string& name, const std::string& contents,
                                std::size_t transfer);

}  // namespace quillon
