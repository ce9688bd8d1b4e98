// Runs a program on this machine: the terminal (or a script) on standard
// input and output, and the files of the current directory.
#pragma once

#include <functional>

#include "console/console.h"
#include "console/file_system.h"

namespace quillon {

// Returns the program's exit status, with the terminal as the user had it.
int run_on_terminal(const std::function<int(Console&, FileSystem&)>& program);

}  // namespace quillon
