#include "converter/batch_conversion.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "console/batch_session.h"
#include "console/command_line.h"
#include "console/command_line_files.h"
#include "console/dialogue.h"
#include "console/failure_message.h"
#include "console/instruction_set.h"
#include "console/posix_file_system.h"
#include "console/program_version.h"
#include "console/progress_line.h"
#include "console/read_back_check.h"
#include "console/run_error.h"
#include "console/text_blocks.h"
#include "console/text_encoding.h"
#include "console/text_reader.h"
#include "console/text_writer.h"
#include "console/work_file.h"
#include "converter/converter_options.h"
#include "converter/item_output.h"
#include "converter/paragraph_reader.h"
#include "converter/record_writer.h"
#include "converter/reference_buffer.h"
#include "converter/run_notices.h"

namespace quillon {

namespace {

constexpr std::uint32_t kReferencesPerLook = 64;

// Everything the run holds from start to end.
struct BatchState {
  explicit BatchState(InstructionSet chosen) : instructions(chosen) {}

  // For every pass over the text.
  const InstructionSet instructions;
  TextReader references;
  std::string work_name;  // what failures of the work file report
  TextWriter intermediate_out;
  TextReader intermediate_in;
  ReadBackCheck* work_check = nullptr;  // the work file through both
  CommandLineOutput database;
  std::int64_t count = 0;
  // A reference line that does not lie whole in the reader's block.
  ReferenceSpill spill;
  RunNotices notices;
};

// The directory for temporary files, as the system's commands choose it.
std::string temporary_directory() {
  const char* named = ::getenv("TMPDIR");
  return named != nullptr && named[0] != '\0' ? named : "/tmp";
}

// Writing the output would replace the input: compared as the dialogue
// compares them, by what the names finally lead to.
bool output_replaces_input(FileSystem& files, const ConverterCommand& command) {
  if (command.input == kStandardStreamOperand || command.output == kStandardStreamOperand) {
    return false;
  }
  return files.same_file(final_name(files, command.output), final_name(files, command.input));
}

void open_files(FileSystem& files, const ConverterCommand& command, BatchState& state) {
  // In the dialogue's order: the input first, so that a missing one leaves
  // everything else untouched; the output last.
  state.references.set_encoding(command.encoding);
  state.references.adopt(open_input(files, command.input), input_display_name(command.input),
                         state.instructions, TextSource::kUserFile);
  const std::string directory = temporary_directory();
  state.work_name = "work file in " + directory;
  std::unique_ptr<RawFile> work;
  if (int error = create_work_file(directory, work)) {
    fail(error, Operation::kCreate, state.work_name);
  }
  auto checked = std::make_unique<ReadBackCheck>(std::move(work));
  state.work_check = checked.get();
  state.intermediate_out.adopt(std::move(checked), state.work_name);
  state.database.create(files, command.output);
}

// Every reference of the input as one line of the work file, which is
// then read back from its start through the same file.
void read_references(const ConverterCommand& command, ProgressLine& progress, BatchState& state) {
  ParagraphReader reader(command.layout, state.references, state.intermediate_out);
  while (reader.next_reference()) progress.update("reading reference", reader.count());
  state.count = reader.count();
  std::unique_ptr<RawFile> work = state.intermediate_out.release();
  if (int error = work->rewind()) fail(error, Operation::kOpen, state.work_name);
  state.intermediate_in.adopt(std::move(work), state.work_name, state.instructions,
                              TextSource::kOwnFile);
}

// One line for what happened to one reference or more, as the dialogue's
// final screen tells it: `one` and `many` are its texts behind the count.
void warn(std::string_view program, const ConverterCommand& command, int field_limit,
          const BatchState& state) {
  const std::string input = input_display_name(command.input);
  if (state.count == 0) {
    write_to_standard_error(program, input + ": no reference found; " +
                                         output_display_name(command.output) + " is empty");
  }
  const TextFacts& facts = state.references.facts();
  if (facts.first_line_not_utf8 > 0) {
    write_to_standard_error(program, input + ": " + not_utf8_sentence(facts.first_line_not_utf8));
  }
  for (const std::string& sentence : notice_sentences(state.notices, field_limit)) {
    write_to_standard_error(program, input + ": " + sentence);
  }
  if (facts.text_after_ctrl_z) {
    write_to_standard_error(program, input + ": " + ctrl_z_sentence(state.count));
  }
}

int convert(std::string_view program, const ConverterCommand& command, int field_limit) {
  BatchSession session;
  PosixFileSystem files;
  if (output_replaces_input(files, command)) {
    write_to_standard_error(program, command.output + ": would replace the input file " +
                                         command.input + "; nothing was changed");
    return kNameConflictStatus;
  }
  ProgressLine progress(STDERR_FILENO, program, !command.quiet, kReferencesPerLook);
  try {
    // The one choice of instructions for the whole run.
    BatchState state(fastest_instruction_set());
    open_files(files, command, state);
    read_references(command, progress, state);
    TextWriter& database = state.database.writer();
    std::unique_ptr<ItemOutput> items;
    if (command.format != OutputFormat::kCsv) {
      items = std::make_unique<ItemOutput>(command.format, state.instructions);
      items->begin(database);
    }
    for (std::int64_t number = 1; number <= state.count; ++number) {
      progress.update("writing record", number, state.count);
      std::string_view reference = state.intermediate_in.read_filled_line(state.spill.room());
      state.notices.note(items ? items->write(reference, database)
                               : write_record(reference, field_limit, state.instructions, database),
                         number);
    }
    if (items) items->end(database);
    confirm_read_back(*state.work_check, state.work_name);
    state.database.commit();
    after_output_in_place(complete_and_in_place(output_display_name(command.output)), [&] {
      state.references.close();
      state.intermediate_in.close();
    });
    progress.erase();
    if (!command.quiet) warn(program, command, field_limit, state);
    return 0;
  } catch (const RunError& error) {
    progress.erase();
    return report_failure(program, error);
  }
}

}  // namespace

int run_converter_command_line(std::string_view program, std::span<const char* const> args,
                               int field_limit) {
  ConverterCommand command;
  try {
    command = read_converter_command(args);
  } catch (const UsageError& error) {
    return report_usage_error(program, error);
  }
  switch (command.action) {
    case ConverterCommand::Action::kHelp:
      return print_text(program, converter_usage(program, field_limit));
    case ConverterCommand::Action::kVersion:
      return print_text(program, version_text(program));
    case ConverterCommand::Action::kConvert:
      break;
  }
  return convert(program, command, field_limit);
}

}  // namespace quillon
