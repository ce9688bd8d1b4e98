// Runs a program on this machine: the terminal (or a script) on standard
// input and output, and the files of the current directory.
#pragma once

#include <functional>
#include <string_view>

#include "files/file_system.h"
#include "screen/console.h"

namespace quillon {

// Returns the program's exit status, with the terminal as the user had it.
// Keys from a script (standard input no terminal): a run-time error is
// also told in words on standard error, under the name `program`.
int run_on_terminal(std::string_view program,
                    const std::function<int(Console&, FileSystem&)>& program_run);

}  // namespace quillon
