// The files a command line names: "-" is standard input or standard output,
// any other name a file. A named output is replaced whole, as the dialogue
// replaces its outputs (a temporary beside it, synced, renamed onto it),
// unless it is a FIFO or a device, which is written into; standard output is
// written as it stands.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "text/replaced_output.h"
#include "text/text_writer.h"

namespace quillon {

inline constexpr std::string_view kStandardStreamOperand = "-";

// The name failures report for an operand.
std::string input_display_name(const std::string& operand);
std::string output_display_name(const std::string& operand);

// Opens the input; a failure is a run-time stop.
std::unique_ptr<RawFile> open_input(FileSystem& files, const std::string& operand);

class CommandLineOutput {
 public:
  CommandLineOutput() = default;
  CommandLineOutput(const CommandLineOutput&) = delete;
  CommandLineOutput& operator=(const CommandLineOutput&) = delete;

  // A failure is a run-time stop; an earlier file stays as it was.
  void create(FileSystem& files, const std::string& operand);
  TextWriter& writer() { return to_standard_output_ ? standard_output_ : file_.writer(); }
  // Everything written is out, a file in place under its name.
  void commit();

 private:
  bool to_standard_output_ = false;
  ReplacedOutput file_;
  TextWriter standard_output_;
};

}  // namespace quillon
