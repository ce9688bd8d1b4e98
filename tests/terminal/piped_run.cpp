/*
 * Starts a program with its three standard streams redirected, then runs one loop that feeds it
 * input, collects its output and errors, and watches for its exit or the deadline. The loop
 * handles all of this together because a program blocked on a full output pipe would stop reading
 * its input. A descriptor is set to -1 once its stream is finished, and the loop ends when the
 * child is reaped and both captured streams are closed.
 */
#include "tests/terminal/piped_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace quillon::terminal_test {

namespace {

// Close-on-exec keeps the parent's ends out of the started program. If it inherited the writing
// end of its own input, it would never see that input end.
void make_pipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// The -1 makes a second call harmless and makes poll() skip the entry.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what is there; false at the end of the stream.
bool drain(int fd, std::string& into, int* packets) {
  // Larger than a packet is expected to be: on a packet socket, what does not fit the buffer is
  // lost. One read() takes one packet there, which is what makes the count equal the program's
  // write() calls.
  std::vector<char> bytes(256 * 1024);
  ssize_t got;
  do {
    got = ::read(fd, bytes.data(), bytes.size());
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  into.append(bytes.data(), static_cast<std::size_t>(got));
  if (packets != nullptr) ++*packets;
  return true;
}

}  // namespace

PipedRun run_piped(const std::vector<std::string>& command, const std::string& directory,
                   std::string_view input, Output output, std::chrono::milliseconds timeout) {
  // The program may end before it has read all its input.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], err[2], out[2] = {-1, -1};
  make_pipe(in);
  make_pipe(err);
  switch (output) {
    case Output::kPipe:
      make_pipe(out);
      break;
    case Output::kPacketPerWrite:
      if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, out) != 0) {
        throw std::runtime_error("socketpair failed");
      }
      break;
    case Output::kClosedPipe:
      make_pipe(out);
      close_fd(out[0]);
      break;
    case Output::kFull:
      // out[0] stays -1, so the loop takes standard output as already finished.
      out[1] = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      if (out[1] < 0) throw std::runtime_error("cannot open /dev/full");
      break;
  }
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    exec_in_child(command, directory);
  }
  // The parent's copies of the child's ends must go, or the reading ends would never report the
  // end of the stream.
  close_fd(in[0]);
  close_fd(out[1]);
  close_fd(err[1]);

  PipedRun run;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  bool reaped = false;
  while (!reaped || out[0] >= 0 || err[0] >= 0) {
    if (!reaped) reaped = poll_exit(child, run.end);
    // Closing gives the program its end of input, at once if there was none to send.
    if (in[1] >= 0 && input.empty()) close_fd(in[1]);
    pollfd ready[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int left = milliseconds_left(deadline, 20);
    if (left == 0 && !reaped) {
      kill_and_reap(child);
      reaped = true;
      run.end = ProcessEnd{};
      ADD_FAILURE_AT(__FILE__, __LINE__) << command[0] << " did not end in time";
    }
    ::poll(ready, 3, reaped ? 0 : left);
    // An error or hang-up also leads to write(), whose failure then closes the pipe.
    if (in[1] >= 0 && (ready[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      ssize_t put = ::write(in[1], input.data(), input.size());
      if (put > 0) {
        input.remove_prefix(static_cast<std::size_t>(put));
      } else if (errno != EINTR && errno != EAGAIN) {
        close_fd(in[1]);  // the program is gone
      }
    }
    int* packets = output == Output::kPacketPerWrite ? &run.writes : nullptr;
    // Once the child is reaped, reading goes on without waiting for an event, so output still in
    // the pipe is kept.
    if (out[0] >= 0 && (ready[1].revents != 0 || reaped) && !drain(out[0], run.output, packets)) {
      close_fd(out[0]);
    }
    if (err[0] >= 0 && (ready[2].revents != 0 || reaped) && !drain(err[0], run.errors, nullptr)) {
      close_fd(err[0]);
    }
  }
  // Still open if the program ended without taking all its input.
  close_fd(in[1]);
  return run;
}

}  // namespace quillon::terminal_test
