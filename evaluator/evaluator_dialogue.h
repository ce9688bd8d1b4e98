// The evaluator's dialogue on the 80 by 25 screen.
#pragma once

#include "files/file_system.h"
#include "screen/console.h"

namespace quillon {

// Runs the whole dialogue and evaluation; returns the exit status.
int run_evaluator_dialogue(Console& console, FileSystem& files);

}  // namespace quillon
