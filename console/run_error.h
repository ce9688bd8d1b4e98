// The two ways a program stops early: a failed operation (the run-time error
// report) and Ctrl-Break or a refusal that ends the run with a given status.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// What was being done when an operation failed; chooses the error number
// where the system error alone does not decide it.
enum class Operation { kOpen, kCreate, kRead, kWrite, kClose, kErase, kLock, kConsole };

// A failed file or console operation. Carries the classic run-time error
// number (it becomes the exit status) and a readable place; and, for a
// message in words, what the system said, what was being done and to what.
struct RunError {
  int code;
  std::string place;
  int system_error = 0;
  Operation operation = Operation::kOpen;
  std::string name;
  // The reason in words where no system error gives it.
  std::string reason = {};
};

// The run-time error number of an input that is no text file.
inline constexpr int kNotTextStatus = 65;

// Ends the run at once with this exit status (Ctrl-Break, refused names).
struct ProgramExit {
  int status;
};

// Maps a system error number to the run-time error number a user of these
// programs knows: 2 file not found, 3 path not found, 5 access denied,
// 100 disk read error, 101 disk write error, and so on.
int run_error_code(int system_error, Operation operation);

// Throws RunError for a failed operation on the named file.
[[noreturn]] void fail(int system_error, Operation operation, const std::string& name);

// Throws RunError for an input that holds a zero byte at `offset` (from 0),
// which no text file does: the run stops as at a failed read.
[[noreturn]] void fail_not_text(const std::string& name, std::int64_t offset);

}  // namespace quillon
