// The evaluator's dialogue on the 80 by 25 screen.
#pragma once

#include "console/console.h"
#include "console/file_system.h"

namespace quillon {

// Runs the whole dialogue and evaluation; returns the exit status.
int run_evaluator_dialogue(Console& console, FileSystem& files);

}  // namespace quillon
