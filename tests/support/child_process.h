// Starting a program under test in a child process and telling how it ended.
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

// In a freshly forked child: default signal handling (as a new terminal
// gives it), the working directory, then the program with `environment`
// (NAME=value) in front of the inherited variables. Never returns.
[[noreturn]] void exec_in_child(const std::vector<std::string>& command,
                                const std::string& directory,
                                const std::vector<std::string>& environment = {});

// Reaps `pid` if it has ended; `end` is then set.
bool poll_exit(pid_t pid, ProcessEnd& end);
// Kills `pid` and reaps it.
void kill_and_reap(pid_t pid);

// Runs until `deadline`; how many milliseconds remain, at most `cap`.
int milliseconds_left(std::chrono::steady_clock::time_point deadline, int cap);

}  // namespace quillon
