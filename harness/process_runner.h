// Runs one of the programs in a child process the way a script or a person
// runs it: keys on a pipe or typed on a pseudo-terminal, standard output to
// a chosen place, in a chosen directory. Tells how it ended, what it wrote,
// its wall and processor time and its peak resident memory (from wait4).
// The tests and the benchmark both run the programs through it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "harness/child_process.h"

namespace quillon {

// Where the program's standard output goes.
enum class Output {
  kPipe,            // captured
  kPacketPerWrite,  // captured, and each write() counted (a packet socket)
  kDevNull,         // /dev/null, as a timed run throws the screen away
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
  // When set, what standard output sends (pipe, packets, terminal) goes
  // here as it arrives instead of into ProcessResult::output: a terminal
  // emulator then reads the screen while the program runs.
  std::function<void(const char*, std::size_t)> on_output;
  // When 0 or more, the child is kept to this one processor.
  int processor = -1;
};

struct ProcessResult {
  ProcessEnd end;
  bool timed_out = false;
  std::string output;      // what standard output received (pipe, packets, terminal)
  std::string errors;      // what standard error received
  int writes = 0;          // write() calls on standard output (kPacketPerWrite)
  double seconds = 0;      // wall time from the start to the end
  double cpu_seconds = 0;  // user and system time, all its threads
  long peak_rss_kib = 0;
  // On a terminal: whether the program took it into raw mode, and whether
  // its settings were as before once the program had ended.
  bool terminal_was_raw = false;
  bool terminal_restored = false;
};

// Runs the command to its end, or kills it at its timeout (`timed_out`).
// Throws std::runtime_error when the child cannot be set up.
ProcessResult run_watched(const ProcessCommand& command);

// Starts every command at once and waits for them all, each timed to its
// own end: keys from a file on standard input, standard output and error
// thrown away, nothing watching them meanwhile, so that no watcher takes
// processor time from them. Of the command only the program, the
// directory, the environment, the keys and the processor count; no
// timeout. Throws std::runtime_error as run_watched.
std::vector<ProcessResult> run_side_by_side(const std::vector<ProcessCommand>& commands);

}  // namespace quillon
