// Runs a program's main sequence and turns its early stops into the
// program's exit status: the run-time error report for a failed operation,
// 255 for Ctrl-Break.
#pragma once

#include <functional>

#include "files/run_error.h"
#include "screen/console.h"

namespace quillon {

int run_program(Console& console, const std::function<int()>& main_sequence);

// Writes "Runtime error NNN at PLACE." and a line end on the console, or on
// the standard error stream when the console itself has failed; and the
// error in words on standard error when the console is to tell it so.
void report_run_error(Console& console, const RunError& error);

}  // namespace quillon
