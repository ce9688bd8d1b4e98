// The converter's dialogue on the 80 by 25 screen, for both editions.
#pragma once

#include "files/file_system.h"
#include "screen/console.h"

namespace quillon {

// Runs the whole dialogue and conversion; returns the exit status.
int run_converter_dialogue(Console& console, FileSystem& files, int field_limit);

}  // namespace quillon
