#include "console/failure_message.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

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
    // Opening a FIFO for writing without waiting fails this way when nobody has it open for
    // reading.
    case ENXIO:
      return "no reader on the pipe, or no such device";
    default:
      break;
  }
  std::string words = std::strerror(system_error);
  if (!words.empty()) {
    // The system's text starts with a capital, as in "Invalid argument", while the phrases above
    // do not. The cast matters because tolower is undefined for a negative char.
    words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  }
  return words;
}

std::string failure_message(std::string_view program, const RunError& error) {
  std::string message(program);
  message += ": ";
  message += error.name.empty() ? error.place : error.name;
  message += ": ";
  message +=
      error.reason.empty() ? reason_in_words(error.system_error, error.operation) : error.reason;
  return message;
}

void write_error_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  // A write may take only part of the line: if 4 of 10 bytes go out, the loop goes on with the
  // other 6. An interrupted write is repeated, and a result of 0 ends the loop, which could
  // otherwise spin forever.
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

int report_failure(std::string_view program, const RunError& error) {
  write_error_line(failure_message(program, error));
  return error.code;
}

}  // namespace quillon
