// Standard input and output as the files of a run without a screen. Each is
// taken as a duplicate of the stream, which the file owns and closes, so that
// no file the run opens later can take the stream's number.
#pragma once

#include <memory>

#include "files/file_system.h"

namespace quillon {

// The names failures report.
inline constexpr char kStandardInputName[] = "standard input";
inline constexpr char kStandardOutputName[] = "standard output";

// 0 or an errno: EBADF when the stream is closed.
int open_standard_input(std::unique_ptr<RawFile>& file);
int open_standard_output(std::unique_ptr<RawFile>& file);

}  // namespace quillon
