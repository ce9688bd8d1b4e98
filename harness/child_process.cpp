#include "harness/child_process.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quillon {

ProcessEnd ProcessEnd::from_wait_status(int wait_status) {
  if (WIFEXITED(wait_status)) return exited(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) return killed(WTERMSIG(wait_status));
  return {};
}

std::ostream& operator<<(std::ostream& out, const ProcessEnd& end) {
  if (end.signal != 0)
    return out << "killed by signal " << end.signal << " (" << strsignal(end.signal) << ")";
  return out << "exit status " << end.status;
}

ExecPlan::ExecPlan(const std::vector<std::string>& command, const std::string& directory,
                   const std::vector<std::string>& environment, int processor)
    : command_(command), environment_(environment), directory_(directory), processor_(processor) {
  for (std::string& argument : command_) arguments_.push_back(argument.data());
  arguments_.push_back(nullptr);
  // The added entries first: a lookup takes the first of a name.
  for (std::string& entry : environment_) variables_.push_back(entry.data());
  for (char** entry = environ; *entry != nullptr; ++entry) variables_.push_back(*entry);
  variables_.push_back(nullptr);
}

void ExecPlan::run_in_child() const {
  for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP}) {
    ::signal(signal_number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!directory_.empty() && ::chdir(directory_.c_str()) != 0) ::_exit(126);
  if (processor_ >= 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(processor_), &one);
    if (::sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(126);
  }
  ::execve(arguments_[0], arguments_.data(), variables_.data());
  static constexpr char kFailed[] = "exec failed: ";
  [[maybe_unused]] ssize_t ignored = ::write(2, kFailed, sizeof kFailed - 1);
  ignored = ::write(2, arguments_[0], std::strlen(arguments_[0]));
  ignored = ::write(2, "\n", 1);
  ::_exit(127);
}

bool poll_exit(pid_t pid, ProcessEnd& end) {
  int wait_status = 0;
  pid_t done = ::waitpid(pid, &wait_status, WNOHANG);
  if (done != pid) return false;
  end = ProcessEnd::from_wait_status(wait_status);
  return true;
}

void kill_and_reap(pid_t pid) {
  ::kill(pid, SIGKILL);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
}

int milliseconds_left(std::chrono::steady_clock::time_point deadline, int cap) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, cap));
}

}  // namespace quillon
