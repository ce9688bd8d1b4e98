// The evaluator's main program.
#pragma once

#include "files/file_system.h"
#include "screen/console.h"

namespace quillon {

// Runs the whole dialogue and evaluation; returns the exit status.
int run_evaluator(Console& console, FileSystem& files);

}  // namespace quillon
