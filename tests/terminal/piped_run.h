// A program run as a script runs it: standard input from a pipe that holds
// the keys and then ends, standard output and error captured.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/terminal/child_process.h"

namespace quillon::terminal_test {

// Where the program's standard output goes.
enum class Output {
  kPipe,            // captured
  kPacketPerWrite,  // captured, and each write() counted (a packet socket)
  kClosedPipe,      // a pipe whose reading end is already closed
  kFull,            // /dev/full: every write fails for lack of space
};

struct PipedRun {
  ProcessEnd end;
  std::string output;  // what standard output received (kPipe, kPacketPerWrite)
  std::string errors;  // what standard error received
  int writes = 0;      // write() calls on standard output (kPacketPerWrite)
};

// `command` is the program's path and its arguments.
PipedRun run_piped(const std::vector<std::string>& command, const std::string& directory,
                   std::string_view input, Output output = Output::kPipe,
                   std::chrono::milliseconds timeout = kTimeout);

}  // namespace quillon::terminal_test
