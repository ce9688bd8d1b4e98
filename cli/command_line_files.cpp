#include "cli/command_line_files.h"

#include "files/run_error.h"
#include "files/standard_streams.h"

namespace quillon {

std::string input_display_name(const std::string& operand) {
  return operand == kStandardStreamOperand ? kStandardInputName : operand;
}

std::string output_display_name(const std::string& operand) {
  return operand == kStandardStreamOperand ? kStandardOutputName : operand;
}

std::unique_ptr<RawFile> open_input(FileSystem& files, const std::string& operand) {
  std::unique_ptr<RawFile> file;
  if (operand == kStandardStreamOperand) {
    if (int error = open_standard_input(file)) fail(error, Operation::kOpen, kStandardInputName);
  } else if (int error = files.open_for_reading(operand, file)) {
    fail(error, Operation::kOpen, operand);
  }
  return file;
}

void CommandLineOutput::create(FileSystem& files, const std::string& operand) {
  to_standard_output_ = operand == kStandardStreamOperand;
  if (!to_standard_output_) {
    file_.create(files, operand, ReplacedOutput::Links::kFollow);
    return;
  }
  std::unique_ptr<RawFile> file;
  if (int error = open_standard_output(file)) {
    fail(error, Operation::kCreate, kStandardOutputName);
  }
  standard_output_.adopt(std::move(file), kStandardOutputName);
}

void CommandLineOutput::commit() {
  if (to_standard_output_) {
    standard_output_.close();
  } else {
    file_.commit();
  }
}

}  // namespace quillon
