#include "harness/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace quillon {

namespace {

void make_pipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what is there into `into`, or hands it to `sink` when there is
// one; false at the end of the stream (or of the terminal).
bool drain(int fd, std::string& into, int* packets,
           const std::function<void(const char*, std::size_t)>& sink = nullptr) {
  char bytes[64 * 1024];
  ssize_t got;
  do {
    got = ::read(fd, bytes, sizeof bytes);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  if (sink) {
    sink(bytes, static_cast<std::size_t>(got));
  } else {
    into.append(bytes, static_cast<std::size_t>(got));
  }
  if (packets != nullptr) ++*packets;
  return true;
}

double cpu_seconds(const rusage& usage) {
  auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long file_size(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

// Standard output's descriptor for the child (-1: closed); `reader` gets
// the end the parent reads, if any.
int output_for(const ProcessCommand& command, int& reader) {
  int ends[2] = {-1, -1};
  switch (command.output) {
    case Output::kPipe:
      make_pipe(ends);
      break;
    case Output::kPacketPerWrite:
      if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        throw std::runtime_error("socketpair failed");
      }
      break;
    case Output::kBrokenPipe:
      make_pipe(ends);
      close_fd(ends[0]);
      break;
    case Output::kDevNull:
      ends[1] = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (ends[1] < 0) throw std::runtime_error("cannot open /dev/null");
      break;
    case Output::kFull:
      ends[1] = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      if (ends[1] < 0) throw std::runtime_error("cannot open /dev/full");
      break;
    case Output::kFile:
      ends[1] = ::open(command.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (ends[1] < 0) throw std::runtime_error("cannot create " + command.output_file);
      break;
    case Output::kClosed:
    case Output::kTerminal:
      break;
  }
  reader = ends[0];
  return ends[1];
}

}  // namespace

ProcessResult run_watched(const ProcessCommand& command) {
  // The program may end before it has read all its keys.
  ::signal(SIGPIPE, SIG_IGN);
  const bool terminal = command.output == Output::kTerminal;
  int in[2] = {-1, -1}, err[2], out = -1;
  make_pipe(err);
  int child_out = output_for(command, out);
  int controller = -1, side = -1;
  termios before{};
  if (terminal) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (::openpty(&controller, &side, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
    ::fcntl(controller, F_SETFD, FD_CLOEXEC);
    ::fcntl(side, F_SETFD, FD_CLOEXEC);
    ::tcgetattr(side, &before);
  } else {
    make_pipe(in);
  }
  const ExecPlan plan(command.command, command.directory, command.environment, command.processor);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (terminal) {
      // The terminal becomes the controlling terminal of a new session.
      ::setsid();
      ::ioctl(side, TIOCSCTTY, 0);
      ::dup2(side, 0);
      ::dup2(side, 1);
    } else {
      ::dup2(in[0], 0);
      if (child_out >= 0) {
        ::dup2(child_out, 1);
      } else {
        ::close(1);
      }
    }
    ::dup2(err[1], 2);
    plan.run_in_child();
  }
  close_fd(in[0]);
  close_fd(child_out);
  close_fd(err[1]);

  ProcessResult result;
  std::string_view keys = command.keys;
  bool typed = !terminal;
  bool signalled = command.signal == 0;
  const std::string watched =
      command.signal_when_file.empty()
          ? std::string()
          : (command.directory.empty() ? std::string(".") : command.directory) + "/" +
                command.signal_when_file;
  const auto deadline = start + command.timeout;
  bool reaped = false;
  rusage usage{};
  for (;;) {
    if (!reaped) {
      int wait_status = 0;
      if (::wait4(child, &wait_status, WNOHANG, &usage) == child) {
        reaped = true;
        result.end = ProcessEnd::from_wait_status(wait_status);
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
    if (reaped && out < 0 && err[0] < 0 && controller < 0) break;
    if (!typed) {
      termios now{};
      if (::tcgetattr(side, &now) == 0 && (now.c_lflag & ICANON) == 0) {
        result.terminal_was_raw = true;
        while (!keys.empty()) {
          ssize_t put = ::write(controller, keys.data(), keys.size());
          if (put <= 0) break;
          keys.remove_prefix(static_cast<std::size_t>(put));
        }
        typed = true;
      }
    }
    if (!reaped && !signalled) {
      bool due = command.signal_after.count() > 0 &&
                 std::chrono::steady_clock::now() - start >= command.signal_after;
      if (!watched.empty() && file_size(watched) >= command.signal_when_size) due = true;
      if (due) {
        ::kill(child, command.signal);
        signalled = true;
      }
    }
    // A signal due at a moment is sent within a millisecond of it.
    const bool timed_signal = command.signal_after.count() > 0 && !signalled && !reaped;
    int left = milliseconds_left(deadline, timed_signal ? 1 : 5);
    if (left == 0 && !reaped) {
      ::kill(child, SIGKILL);
      int wait_status = 0;
      ::wait4(child, &wait_status, 0, &usage);
      reaped = true;
      result.timed_out = true;
      result.end = ProcessEnd{};
    }
    if (in[1] >= 0 && keys.empty()) close_fd(in[1]);
    pollfd ready[4] = {
        {in[1], POLLOUT, 0}, {out, POLLIN, 0}, {err[0], POLLIN, 0}, {controller, POLLIN, 0}};
    ::poll(ready, 4, reaped ? 0 : left);
    if (in[1] >= 0 && (ready[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      ssize_t put = ::write(in[1], keys.data(), keys.size());
      if (put > 0) {
        keys.remove_prefix(static_cast<std::size_t>(put));
      } else if (errno != EINTR && errno != EAGAIN) {
        close_fd(in[1]);  // the program is gone
      }
    }
    int* packets = command.output == Output::kPacketPerWrite ? &result.writes : nullptr;
    if (out >= 0 && (ready[1].revents != 0 || reaped) &&
        !drain(out, result.output, packets, command.on_output)) {
      close_fd(out);
    }
    if (err[0] >= 0 && (ready[2].revents != 0 || reaped) &&
        !drain(err[0], result.errors, nullptr)) {
      close_fd(err[0]);
    }
    // The terminal stays open on this side, so it has no end: once the
    // program has ended, what it holds is read and it is done.
    if (controller >= 0 && (ready[3].revents & POLLIN) != 0) {
      drain(controller, result.output, nullptr, command.on_output);
    } else if (controller >= 0 && reaped) {
      termios after{};
      result.terminal_restored = ::tcgetattr(side, &after) == 0 && same_settings(before, after);
      close_fd(controller);
      close_fd(side);
    }
  }
  close_fd(in[1]);
  result.peak_rss_kib = usage.ru_maxrss;
  result.cpu_seconds = cpu_seconds(usage);
  return result;
}

std::vector<ProcessResult> run_side_by_side(const std::vector<ProcessCommand>& commands) {
  struct Started {
    pid_t pid = -1;
    std::chrono::steady_clock::time_point start;
    std::string keys_file;
  };
  char scratch[] = "/tmp/quillon-keys-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) throw std::runtime_error("mkdtemp failed");
  std::vector<Started> started(commands.size());
  std::size_t waiting = 0;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const ProcessCommand& command = commands[i];
    started[i].keys_file = std::string(scratch) + "/keys-" + std::to_string(i);
    const int written =
        ::open(started[i].keys_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (written < 0) throw std::runtime_error("cannot create " + started[i].keys_file);
    const bool whole = ::write(written, command.keys.data(), command.keys.size()) ==
                       static_cast<ssize_t>(command.keys.size());
    if (::close(written) != 0 || !whole) {
      throw std::runtime_error("cannot write " + started[i].keys_file);
    }
    int keys = ::open(started[i].keys_file.c_str(), O_RDONLY | O_CLOEXEC);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (keys < 0 || null < 0) throw std::runtime_error("cannot open the keys or /dev/null");
    const ExecPlan plan(command.command, command.directory, command.environment, command.processor);
    started[i].start = std::chrono::steady_clock::now();
    started[i].pid = ::fork();
    if (started[i].pid == 0) {
      if (::dup2(keys, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(126);
      plan.run_in_child();
    }
    close_fd(keys);
    close_fd(null);
    if (started[i].pid < 0) throw std::runtime_error("fork failed");
    ++waiting;
  }
  std::vector<ProcessResult> results(commands.size());
  while (waiting > 0) {
    int wait_status = 0;
    rusage usage{};
    const pid_t done = ::wait4(-1, &wait_status, 0, &usage);
    if (done < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const auto end = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < started.size(); ++i) {
      if (started[i].pid != done) continue;
      ProcessResult& result = results[i];
      result.end = ProcessEnd::from_wait_status(wait_status);
      result.seconds = std::chrono::duration<double>(end - started[i].start).count();
      result.cpu_seconds = cpu_seconds(usage);
      result.peak_rss_kib = usage.ru_maxrss;
      started[i].pid = -1;
      --waiting;
    }
  }
  for (const Started& child : started) ::unlink(child.keys_file.c_str());
  ::rmdir(scratch);
  return results;
}

}  // namespace quillon
