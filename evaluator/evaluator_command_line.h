// The evaluator run from a command line: yardlo [OPTION]... [INPUT]. The
// same measures as the dialogue's, without any screen: the report (the text
// of MAX.DAT) on standard output or in a named file, or the longest values
// as JSON, or a CREATE TABLE statement sized from them.
#pragma once

#include <span>
#include <string_view>

namespace quillon {

// `args` are the arguments behind the program's name; returns the exit
// status.
int run_evaluator_command_line(std::string_view program, std::span<const char* const> args);

}  // namespace quillon
