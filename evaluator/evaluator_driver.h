// The evaluator's main program.
#pragma once

#include "console/console.h"
#include "console/file_system.h"

namespace quillon {

// Runs the whole dialogue and evaluation; returns the exit status.
int run_evaluator(Console& console, FileSystem& files);

}  // namespace quillon
