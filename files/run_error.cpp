#include "files/run_error.h"

#include <cerrno>

#include "files/standard_streams.h"

namespace quillon {

int run_error_code(int system_error, Operation operation) {
  switch (system_error) {
    case ENOENT:
      // Creating a file only fails this way when a directory is missing.
      return operation == Operation::kCreate ? 3 : 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return 5;
    case EBADF:
      return 6;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    default:
      break;
  }
  switch (operation) {
    case Operation::kRead:
    case Operation::kCloseInput:
      return 100;
    case Operation::kWrite:
    case Operation::kClose:
    case Operation::kSyncDirectory:
    case Operation::kConsole:
      return 101;
    case Operation::kOpen:
    case Operation::kCreate:
    case Operation::kErase:
    case Operation::kLock:
      return 5;
  }
  return 5;
}

namespace {

const char* verb(Operation operation) {
  switch (operation) {
    case Operation::kOpen:
      return "opening ";
    case Operation::kCreate:
      return "creating ";
    case Operation::kRead:
      return "reading ";
    case Operation::kWrite:
      return "writing ";
    case Operation::kClose:
    case Operation::kCloseInput:
      return "closing ";
    case Operation::kSyncDirectory:
      return "syncing the directory of ";
    case Operation::kErase:
      return "erasing ";
    case Operation::kLock:
      return "locking ";
    case Operation::kConsole:
      return "";
  }
  return "";
}

}  // namespace

std::string complete_and_in_place(const std::string& name) {
  return name == kStandardOutputName ? name + " is complete" : name + " is complete and in place";
}

void fail(int system_error, Operation operation, const std::string& name) {
  throw RunError{run_error_code(system_error, operation), verb(operation) + name, system_error,
                 operation, name};
}

void fail_because(int code, Operation operation, const std::string& name,
                  const std::string& reason) {
  throw RunError{code, verb(operation) + name, 0, operation, name, reason};
}

}  // namespace quillon

namespace quillon {

void fail_not_text(const std::string& name, std::int64_t offset) {
  throw RunError{kNotTextStatus,
                 "reading " + name,
                 0,
                 Operation::kRead,
                 name,
                 "not a text file (a zero byte at offset " + std::to_string(offset) + ")"};
}

}  // namespace quillon
