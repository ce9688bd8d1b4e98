// A failed operation as a run without a screen reports it: one line on
// standard error, "PROGRAM: NAME: REASON", the reason in words, and the
// run-time error number of the dialogue as the exit status.
#pragma once

#include <string>
#include <string_view>

#include "files/run_error.h"

namespace quillon {

// What went wrong, in a few words: "no such file", "permission denied".
std::string reason_in_words(int system_error, Operation operation);

std::string failure_message(std::string_view program, const RunError& error);

// Writes the message and a line end on standard error; returns the error's
// number, the exit status. A broken standard output instead ends the
// process by SIGPIPE, silently.
int report_failure(std::string_view program, const RunError& error);

// The text with its control characters written as C escapes (`no\nsuch`,
// `\x1b`), so that a file name holding them keeps a message on one line
// and cannot steer the terminal.
std::string with_controls_escaped(std::string_view text);

// Writes `text`, its control characters escaped, and a line end on
// standard error, where nothing can report a failure.
void write_error_line(std::string_view text);

// Writes "PROGRAM: TEXT" and a line end on standard error.
void write_to_standard_error(std::string_view program, std::string_view text);

}  // namespace quillon
