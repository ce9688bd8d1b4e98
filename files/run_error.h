// The two ways a program stops early: a failed operation (the run-time error
// report) and Ctrl-Break or a refusal that ends the run with a given status.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// What was being done when an operation failed; chooses the error number
// where the system error alone does not decide it.
// kCloseInput closes a file that was read; kSyncDirectory makes a rename
// last.
enum class Operation {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kClose,
  kCloseInput,
  kSyncDirectory,
  kErase,
  kLock,
  kConsole
};

// A failed file or console operation. Carries the classic run-time error
// number (it becomes the exit status) and a readable place; and, for a
// message in words, what the system said, what was being done and to what.
struct RunError {
  int code;
  std::string place;
  int system_error = 0;
  Operation operation = Operation::kOpen;
  std::string name;
  // The reason in words where no system error names it (system_error 0).
  std::string reason = {};
  // What stands despite the failure, in words: a new output that is already
  // complete and in place ("OUT.DAT is complete and in place").
  std::string outcome = {};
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

// The outcome of a failure once the output `name` is complete and in place
// (standard output: once all of it is written).
std::string complete_and_in_place(const std::string& name);

// Runs `rest` once an output is complete and in place: a run-time stop
// there keeps its number and tells `outcome` beside its reason.
template <typename Rest>
void after_output_in_place(const std::string& outcome, Rest&& rest) {
  try {
    rest();
  } catch (RunError& error) {
    if (error.outcome.empty()) error.outcome = outcome;
    throw;
  }
}

// Throws RunError for a failed operation on the named file.
[[noreturn]] void fail(int system_error, Operation operation, const std::string& name);

// Throws RunError with run-time error `code` for what the program itself
// found wrong with the named file, told in words as `reason`.
[[noreturn]] void fail_because(int code, Operation operation, const std::string& name,
                               const std::string& reason);

// Throws RunError for an input that holds a zero byte at `offset` (from 0),
// which no text file does: the run stops as at a failed read.
[[noreturn]] void fail_not_text(const std::string& name, std::int64_t offset);

}  // namespace quillon
