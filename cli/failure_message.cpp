#include "cli/failure_message.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/interrupt_cleanup.h"
#include "files/standard_streams.h"
#include "text/character_predicates.h"

namespace quillon {

std::string reason_in_words(int system_error, Operation operation) {
  switch (system_error) {
    case ENOENT:
      // Making a file fails this way only when its directory is missing.
      return operation == Operation::kCreate ? "no such directory" : "no such file";
    case ENOTDIR:
      return "a part of the name is not a directory";
    case ENAMETOOLONG:
      return "name too long";
    case ELOOP:
      return "too many symbolic links";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case EISDIR:
      return "is a directory";
    case ETXTBSY:
      return "file busy";
    case EEXIST:
      return "file exists";
    case EBADF:
      return "not open";
    case ENOSPC:
      return "no space left on the device";
    case EDQUOT:
      return "disk quota exceeded";
    case EFBIG:
      return "file too large";
    case EPIPE:
      return "broken pipe";
    case EIO:
      return "input/output error";
    case ENXIO:
      return "no reader on the pipe, or no such device";
    default:
      break;
  }
  std::string words = std::strerror(system_error);
  if (!words.empty()) {
    words[0] = to_lower(words[0]);
  }
  return words;
}

std::string failure_message(std::string_view program, const RunError& error) {
  std::string message(program);
  message += ": ";
  message += with_controls_escaped(error.name.empty() ? error.place : error.name);
  message += ": ";
  // Where the failure is not the file's reading or writing, what failed.
  if (error.operation == Operation::kCloseInput) message += "closing it after reading: ";
  if (error.operation == Operation::kSyncDirectory) message += "syncing its directory: ";
  message +=
      error.reason.empty() ? reason_in_words(error.system_error, error.operation) : error.reason;
  if (!error.outcome.empty()) {
    message += "; ";
    message += with_controls_escaped(error.outcome);
  }
  return message;
}

std::string with_controls_escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      escaped += c;
      continue;
    }
    escaped += '\\';
    switch (c) {
      case '\a':
        escaped += 'a';
        break;
      case '\b':
        escaped += 'b';
        break;
      case '\t':
        escaped += 't';
        break;
      case '\n':
        escaped += 'n';
        break;
      case '\v':
        escaped += 'v';
        break;
      case '\f':
        escaped += 'f';
        break;
      case '\r':
        escaped += 'r';
        break;
      default:
        escaped += 'x';
        escaped += kHex[byte >> 4];
        escaped += kHex[byte & 0xf];
        break;
    }
  }
  return escaped;
}

void write_error_line(std::string_view text) {
  std::string line = with_controls_escaped(text);
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t put = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    // Nowhere left to say it.
    if (put <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
}

void write_to_standard_error(std::string_view program, std::string_view text) {
  std::string line(program);
  line += ": ";
  line += text;
  write_error_line(line);
}

namespace {

// A reader that went away (`| head`) ends the run as it ends cat or sort:
// by SIGPIPE, without a word, exit status 141 in a shell.
void end_if_standard_output_broke(const RunError& error) {
  if (error.system_error != EPIPE || error.name != kStandardOutputName) return;
  remove_interrupted_file();
  ::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
  ::raise(SIGPIPE);
}

}  // namespace

int report_failure(std::string_view program, const RunError& error) {
  end_if_standard_output_broke(error);
  write_error_line(failure_message(program, error));
  return error.code;
}

}  // namespace quillon
