// The tests' runs of a program: the harness's, and a test failure when the
// program does not end in time.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "harness/process_runner.h"

namespace quillon {

ProcessResult run_process(const ProcessCommand& command);

// Keys on a pipe that then ends, standard output `output`.
ProcessResult run_piped(const std::vector<std::string>& command, const std::string& directory,
                        std::string_view keys, Output output = Output::kPipe,
                        std::chrono::milliseconds timeout = kTimeout);

}  // namespace quillon
