#include "tests/support/process_runner.h"

#include <gtest/gtest.h>

namespace quillon {

ProcessResult run_process(const ProcessCommand& command) {
  ProcessResult result = run_watched(command);
  if (result.timed_out) ADD_FAILURE() << command.command[0] << " did not end in time";
  return result;
}

ProcessResult run_piped(const std::vector<std::string>& command, const std::string& directory,
                        std::string_view keys, Output output, std::chrono::milliseconds timeout) {
  ProcessCommand run;
  run.command = command;
  run.directory = directory;
  run.keys = keys;
  run.output = output;
  run.timeout = timeout;
  return run_process(run);
}

}  // namespace quillon
