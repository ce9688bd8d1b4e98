// A program's arguments, read the way the system's commands read theirs:
// options anywhere among the operands, "--name=value" or "--name value",
// "-x" and "-xvalue" for those with a letter, several letters in one "-xy";
// "-" alone is an operand (standard input or output), and everything after
// "--" is an operand.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_encoding.h"

namespace quillon {

// The exit status of a command line that makes no sense.
inline constexpr int kUsageStatus = 64;

// What is wrong with the arguments, in words.
struct UsageError {
  std::string message;
};

struct OptionSpec {
  std::string_view name;  // without the two dashes
  char letter = 0;        // 0: none
  bool takes_value = false;
};

struct GivenOption {
  std::string_view name;  // as its OptionSpec names it
  std::string value;
};

struct Arguments {
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string> operands;
  // The first thing not understood; the options before it and after it are
  // still read, so that --help anywhere can be seen.
  std::string error;
};

Arguments read_arguments(std::span<const OptionSpec> specs, std::span<const char* const> args);

// Sets `command.action` to Command::Action::kHelp or kVersion when --help
// or --version is given, the first of them anywhere on the line winning
// over everything else on it, a mistake included; returns whether one was.
template <typename Command>
bool take_help_or_version(const Arguments& arguments, Command& command) {
  for (const GivenOption& option : arguments.options) {
    if (option.name == "help") {
      command.action = Command::Action::kHelp;
      return true;
    }
    if (option.name == "version") {
      command.action = Command::Action::kVersion;
      return true;
    }
  }
  return false;
}

// Writes "PROGRAM: MESSAGE" and where to find the usage on standard error;
// returns kUsageStatus.
int report_usage_error(std::string_view program, const UsageError& error);

// Writes `text` on standard output and returns 0, or the run-time error
// number of a failed write (after a message on standard error).
int print_text(std::string_view program, std::string_view text);

// The encoding that --encoding names; a UsageError for a name that is none
// of them, or one this system cannot convert.
TextEncoding read_encoding_option(std::string_view name);

}  // namespace quillon
