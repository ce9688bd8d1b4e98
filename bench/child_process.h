// Runs one of the programs as a child process the way a script does: keys
// from a file on standard input, screen output to a chosen place, in a chosen
// directory. Reports how it ended, its wall time and its peak resident
// memory (from wait4). The benchmark's own, kept small and free of the test
// framework; the tests have theirs in tests/support.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quillon::bench {

enum class Output {
  kDevNull,     // standard output to /dev/null
  kClosed,      // standard output closed
  kBrokenPipe,  // a pipe whose reading end is already closed
  kFile,        // the file named by ChildCommand::output_file
  kTerminal,    // standard input and output are a pseudo-terminal
};

struct ChildCommand {
  std::string program;
  std::vector<std::string> arguments;    // after the program's name
  std::vector<std::string> environment;  // NAME=value, before the inherited ones
  std::string directory;                 // working directory of the child
  // All of standard input. On a terminal the keys are typed once the
  // program has put the terminal into its raw mode.
  std::string keys;
  Output output = Output::kDevNull;
  std::string output_file;
  double timeout_seconds = 60;  // the child is killed after this
  // Sent once, `signal_after_seconds` after the start or as soon as
  // `signal_when_file_exists` (relative to `directory`) has reached a
  // size of `signal_when_size` bytes, whichever comes first.
  int signal = 0;
  double signal_after_seconds = 0;
  std::string signal_when_file_exists;
  long signal_when_size = 1;
  // On a terminal: everything the program writes, as it arrives.
  std::function<void(const char*, std::size_t)> on_terminal_output;
  // When 0 or more: the child is kept to this one processor.
  int processor = -1;
};

struct ChildResult {
  bool started = false;
  bool exited = false;  // else it was killed by a signal
  int status = -1;      // exit status, or the signal number
  bool timed_out = false;
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time, all its threads
  long peak_rss_kib = 0;
  std::string error_output;  // everything written on standard error
  // On a terminal: whether the program took it into raw mode, and whether
  // the settings were the same as before once it had ended.
  bool terminal_was_raw = false;
  bool terminal_restored = false;
  std::size_t terminal_bytes = 0;
};

namespace detail {

inline std::string read_whole_file(const std::string& name) {
  std::string text;
  if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    std::fclose(file);
  }
  return text;
}

inline bool write_whole_file(const std::string& name, const std::string& text) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

inline long file_size(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

inline double cpu_seconds(const struct rusage& usage) {
  auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// In the child, before exec: kept to one processor when asked.
inline void keep_to_processor(int processor) {
  if (processor < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<std::size_t>(processor), &one);
  if (::sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(126);
}

inline bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

// Opens a pseudo-terminal of 80x25; returns the controller's descriptor and
// the name of the terminal side, or -1.
inline int open_terminal(std::string& terminal_name) {
  int controller = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (controller < 0) return -1;
  if (::grantpt(controller) != 0 || ::unlockpt(controller) != 0) {
    ::close(controller);
    return -1;
  }
  const char* name = ::ptsname(controller);
  if (name == nullptr) {
    ::close(controller);
    return -1;
  }
  terminal_name = name;
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  ::ioctl(controller, TIOCSWINSZ, &size);
  return controller;
}

}  // namespace detail

inline ChildResult run_child(const ChildCommand& command) {
  ChildResult result;
  char scratch[] = "/tmp/quillon-child-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return result;
  const std::string keys_name = std::string(scratch) + "/keys";
  const std::string errors_name = std::string(scratch) + "/errors";
  if (!detail::write_whole_file(keys_name, command.keys)) return result;
  const bool terminal = command.output == Output::kTerminal;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& argument : command.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The added entries first: a lookup takes the first of a name.
  std::vector<char*> envp;
  for (const std::string& entry : command.environment)
    envp.push_back(const_cast<char*>(entry.c_str()));
  for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
  envp.push_back(nullptr);

  int broken_pipe[2] = {-1, -1};
  if (command.output == Output::kBrokenPipe) {
    if (::pipe(broken_pipe) != 0) return result;
    ::close(broken_pipe[0]);
  }
  std::string terminal_name;
  int controller = -1;
  termios before{};
  if (terminal) {
    controller = detail::open_terminal(terminal_name);
    if (controller < 0 || ::tcgetattr(controller, &before) != 0) return result;
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) {
    // Only what is safe between fork and exec.
    int errors = ::open(errors_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errors < 0 || ::dup2(errors, 2) < 0) ::_exit(126);
    if (terminal) {
      ::setsid();
      int side = ::open(terminal_name.c_str(), O_RDWR);
      if (side < 0 || ::ioctl(side, TIOCSCTTY, 0) != 0 || ::dup2(side, 0) < 0 ||
          ::dup2(side, 1) < 0) {
        ::_exit(126);
      }
      ::close(controller);
    } else {
      int keys = ::open(keys_name.c_str(), O_RDONLY);
      if (keys < 0 || ::dup2(keys, 0) < 0) ::_exit(126);
    }
    switch (command.output) {
      case Output::kDevNull: {
        int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, 1) < 0) ::_exit(126);
        break;
      }
      case Output::kClosed:
        ::close(1);
        break;
      case Output::kBrokenPipe:
        if (::dup2(broken_pipe[1], 1) < 0) ::_exit(126);
        break;
      case Output::kFile: {
        int out = ::open(command.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || ::dup2(out, 1) < 0) ::_exit(126);
        break;
      }
      case Output::kTerminal:
        break;
    }
    // A broken pipe must be seen as a write error, as it is by a user's
    // shell, whatever the test runner did with SIGPIPE.
    ::signal(SIGPIPE, SIG_DFL);
    if (!command.directory.empty() && ::chdir(command.directory.c_str()) != 0) ::_exit(126);
    detail::keep_to_processor(command.processor);
    ::execve(command.program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  if (broken_pipe[1] >= 0) ::close(broken_pipe[1]);
  result.started = true;

  bool signalled = command.signal == 0;
  bool typed = !terminal;
  const std::string watched =
      command.signal_when_file_exists.empty()
          ? std::string()
          : (command.directory.empty() ? std::string(".") : command.directory) + "/" +
                command.signal_when_file_exists;
  int wait_status = 0;
  struct rusage usage {};
  char block[65536];
  for (;;) {
    pid_t done = ::wait4(child, &wait_status, WNOHANG, &usage);
    if (done == child) break;
    if (done < 0 && errno != EINTR) break;
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!typed) {
      termios now{};
      if (::tcgetattr(controller, &now) == 0 && (now.c_lflag & ICANON) == 0) {
        result.terminal_was_raw = true;
        std::size_t sent = 0;
        while (sent < command.keys.size()) {
          ssize_t put = ::write(controller, command.keys.data() + sent, command.keys.size() - sent);
          if (put <= 0) break;
          sent += static_cast<std::size_t>(put);
        }
        typed = true;
      }
    }
    if (!signalled) {
      bool due = command.signal_after_seconds > 0 && elapsed >= command.signal_after_seconds;
      if (!watched.empty() && detail::file_size(watched) >= command.signal_when_size) due = true;
      if (due) {
        ::kill(child, command.signal);
        signalled = true;
      }
    }
    if (elapsed > command.timeout_seconds) {
      result.timed_out = true;
      ::kill(child, SIGKILL);
      ::wait4(child, &wait_status, 0, &usage);
      break;
    }
    if (terminal) {
      // Drain the terminal so that the program never blocks on its output.
      struct pollfd ready {
        controller, POLLIN, 0
      };
      if (::poll(&ready, 1, 1) > 0 && (ready.revents & POLLIN) != 0) {
        ssize_t got = ::read(controller, block, sizeof block);
        if (got > 0) {
          result.terminal_bytes += static_cast<std::size_t>(got);
          if (command.on_terminal_output)
            command.on_terminal_output(block, static_cast<std::size_t>(got));
        }
      }
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peak_rss_kib = usage.ru_maxrss;
  result.cpu_seconds = detail::cpu_seconds(usage);
  if (WIFEXITED(wait_status)) {
    result.exited = true;
    result.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    result.status = WTERMSIG(wait_status);
  }
  if (terminal) {
    // What is still in the terminal, then its settings as the program left them.
    for (;;) {
      struct pollfd ready {
        controller, POLLIN, 0
      };
      if (::poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0) break;
      ssize_t got = ::read(controller, block, sizeof block);
      if (got <= 0) break;
      result.terminal_bytes += static_cast<std::size_t>(got);
      if (command.on_terminal_output)
        command.on_terminal_output(block, static_cast<std::size_t>(got));
    }
    termios after{};
    result.terminal_restored =
        ::tcgetattr(controller, &after) == 0 && detail::same_settings(before, after);
    ::close(controller);
  }
  result.error_output = detail::read_whole_file(errors_name);
  ::unlink(keys_name.c_str());
  ::unlink(errors_name.c_str());
  ::rmdir(scratch);
  return result;
}

// A child started to run beside others: keys from a file on standard
// input, screen output and errors to /dev/null, in its directory. Waited
// for by finish_children, which gives its times; nothing watches it
// meanwhile.
struct StartedChild {
  pid_t pid = -1;
  std::chrono::steady_clock::time_point start;
  std::string scratch;
};

inline StartedChild start_child(const ChildCommand& command) {
  StartedChild started;
  char scratch[] = "/tmp/quillon-child-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return started;
  started.scratch = scratch;
  const std::string keys_name = started.scratch + "/keys";
  if (!detail::write_whole_file(keys_name, command.keys)) return started;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& argument : command.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  started.start = std::chrono::steady_clock::now();
  started.pid = ::fork();
  if (started.pid == 0) {
    int keys = ::open(keys_name.c_str(), O_RDONLY);
    int null = ::open("/dev/null", O_WRONLY);
    if (keys < 0 || null < 0 || ::dup2(keys, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) {
      ::_exit(126);
    }
    if (!command.directory.empty() && ::chdir(command.directory.c_str()) != 0) ::_exit(126);
    detail::keep_to_processor(command.processor);
    ::execv(command.program.c_str(), argv.data());
    ::_exit(127);
  }
  return started;
}

// Waits for every child of `children`, each timed to its own end.
inline std::vector<ChildResult> finish_children(std::vector<StartedChild>& children) {
  std::vector<ChildResult> results(children.size());
  std::size_t waiting = 0;
  for (const StartedChild& child : children) waiting += child.pid > 0;
  while (waiting > 0) {
    int wait_status = 0;
    struct rusage usage {};
    const pid_t done = ::wait4(-1, &wait_status, 0, &usage);
    if (done < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const auto end = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i].pid != done) continue;
      ChildResult& result = results[i];
      result.started = true;
      result.seconds = std::chrono::duration<double>(end - children[i].start).count();
      result.cpu_seconds = detail::cpu_seconds(usage);
      result.peak_rss_kib = usage.ru_maxrss;
      result.exited = WIFEXITED(wait_status);
      result.status = result.exited ? WEXITSTATUS(wait_status) : WTERMSIG(wait_status);
      children[i].pid = -1;
      --waiting;
    }
  }
  for (StartedChild& child : children) {
    if (child.scratch.empty()) continue;
    ::unlink((child.scratch + "/keys").c_str());
    ::rmdir(child.scratch.c_str());
    child.scratch.clear();
  }
  return results;
}

}  // namespace quillon::bench
