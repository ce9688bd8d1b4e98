// Starting one of the programs in a child process and telling how it ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace quillon {

inline constexpr std::chrono::milliseconds kTimeout{10'000};

// How a process ended: its exit status, or the signal that ended it.
struct ProcessEnd {
  int status = -1;  // -1 when it did not exit by itself
  int signal = 0;

  static ProcessEnd exited(int status) { return {status, 0}; }
  static ProcessEnd killed(int signal) { return {-1, signal}; }
  static ProcessEnd from_wait_status(int wait_status);
  bool operator==(const ProcessEnd&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ProcessEnd& end);

// How a forked child starts a program, made in the parent before the fork.
// A child of a process with threads (tests start runs from several) may only
// make async-signal-safe calls until it execs: an allocation could wait for
// a lock that another thread held at the fork, for ever. So everything the
// child needs is built here, and the child only resets its signals, changes
// its directory and execs.
class ExecPlan {
 public:
  // `environment` (NAME=value) goes in front of the inherited variables;
  // with a `processor` of 0 or more the program is kept to that processor.
  ExecPlan(const std::vector<std::string>& command, const std::string& directory,
           const std::vector<std::string>& environment = {}, int processor = -1);
  ExecPlan(const ExecPlan&) = delete;
  ExecPlan& operator=(const ExecPlan&) = delete;

  // In the freshly forked child: default signal handling (as a new terminal
  // gives it), the working directory, the processor, then the program.
  // Never returns.
  [[noreturn]] void run_in_child() const;

 private:
  std::vector<std::string> command_;
  std::vector<std::string> environment_;
  std::string directory_;
  int processor_;
  std::vector<char*> arguments_;
  std::vector<char*> variables_;
};

// Reaps `pid` if it has ended; `end` is then set.
bool poll_exit(pid_t pid, ProcessEnd& end);
// Kills `pid` and reaps it.
void kill_and_reap(pid_t pid);

// Runs until `deadline`; how many milliseconds remain, at most `cap`.
int milliseconds_left(std::chrono::steady_clock::time_point deadline, int cap);

}  // namespace quillon
