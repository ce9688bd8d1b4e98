// The converter run from a command line, for scripts, make files and
// pipelines: quillon255 [OPTION]... INPUT OUTPUT. The same records as the
// dialogue writes, without any screen: errors and warnings in words on
// standard error, progress there only when it is a terminal. The work file
// is a file of this run alone, so any number of runs may share a directory.
#pragma once

#include <span>
#include <string_view>

namespace quillon {

// `args` are the arguments behind the program's name; returns the exit
// status.
int run_converter_command_line(std::string_view program, std::span<const char* const> args,
                               int field_limit);

}  // namespace quillon
