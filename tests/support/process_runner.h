// Runs a program under test in a child process the way a script or a
// person runs it: keys on a pipe or typed on a pseudo-terminal, standard
// output to a chosen place, in a chosen directory. Tells how it ended, what
// it wrote and its peak resident memory (from wait4).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"

namespace quillon {

// Where the program's standard output goes.
enum class Output {
  kPipe,            // captured
  kPacketPerWrite,  // captured, and each write() counted (a packet socket)
  kClosed,          // closed
  kBrokenPipe,      // a pipe whose reading end is already closed
  kFull,            // /dev/full: every write fails for lack of space
  kFile,            // the file ProcessCommand::output_file (its directory's limits apply)
  kTerminal,        // standard input and output a pseudo-terminal of 80 x 25, captured
};

struct ProcessCommand {
  std::vector<std::string> command;      // the program's path, then its arguments
  std::string directory;                 // "" for the current one
  std::vector<std::string> environment;  // NAME=value, before the inherited ones
  // All of standard input. On a terminal the keys are typed once the
  // program has put the terminal into its raw mode.
  std::string keys;
  Output output = Output::kPipe;
  std::string output_file;
  std::chrono::milliseconds timeout = kTimeout;  // the child is killed after this
  // Sent once, `signal_after` after the start or as soon as the file
  // `signal_when_file` (relative to `directory`) has reached
  // `signal_when_size` bytes, whichever comes first.
  int signal = 0;
  std::chrono::duration<double> signal_after{0};
  std::string signal_when_file;
  long signal_when_size = 1;
};

struct ProcessResult {
  ProcessEnd end;
  bool timed_out = false;
  std::string output;  // what standard output received (pipe, packets, terminal)
  std::string errors;  // what standard error received
  int writes = 0;      // write() calls on standard output (kPacketPerWrite)
  double seconds = 0;  // wall time from the start to the end
  long peak_rss_kib = 0;
  // On a terminal: whether the program took it into raw mode, and whether
  // its settings were as before once the program had ended.
  bool terminal_was_raw = false;
  bool terminal_restored = false;
};

ProcessResult run_process(const ProcessCommand& command);

// Keys on a pipe that then ends, standard output `output`.
ProcessResult run_piped(const std::vector<std::string>& command, const std::string& directory,
                        std::string_view keys, Output output = Output::kPipe,
                        std::chrono::milliseconds timeout = kTimeout);

}  // namespace quillon
