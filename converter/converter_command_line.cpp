#include "converter/converter_command_line.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "cli/batch_session.h"
#include "cli/command_line.h"
#include "cli/command_line_files.h"
#include "cli/failure_message.h"
#include "cli/program_version.h"
#include "cli/progress_line.h"
#include "converter/conversion.h"
#include "converter/converter_options.h"
#include "converter/item_output.h"
#include "converter/run_notices.h"
#include "files/posix_file_system.h"
#include "files/run_error.h"
#include "files/work_file.h"
#include "screen/dialogue.h"
#include "text/instruction_set.h"
#include "text/text_blocks.h"
#include "text/text_encoding.h"
#include "text/text_reader.h"

namespace quillon {

namespace {

constexpr std::uint32_t kReferencesPerLook = 64;

// Everything the run holds from start to end.
struct CommandLineState {
  explicit CommandLineState(InstructionSet chosen) : run(chosen) {}

  Conversion run;
  CommandLineOutput database;
};

// The conversion's progress on standard error, when it is a terminal.
class ConversionProgress final : public ConversionDisplay {
 public:
  explicit ConversionProgress(ProgressLine& progress) : progress_(progress) {}

  void reading(std::int64_t number) override { progress_.update("reading reference", number); }
  void references_read(std::int64_t) override {}
  void work_file_reopened() override {}
  void rewriting(std::int64_t number, std::int64_t count) override {
    progress_.update("writing record", number, count);
  }

 private:
  ProgressLine& progress_;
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

void open_files(FileSystem& files, const ConverterCommand& command, CommandLineState& state) {
  // In the dialogue's order: the input first, so that a missing one leaves
  // everything else untouched; the output last.
  Conversion& run = state.run;
  run.references.set_encoding(command.encoding);
  run.references.adopt(open_input(files, command.input), input_display_name(command.input),
                       run.instructions, TextSource::kUserFile);
  const std::string directory = temporary_directory();
  const std::string work_name = "work file in " + directory;
  std::unique_ptr<RawFile> work;
  if (int error = create_work_file(directory, work)) {
    fail(error, Operation::kCreate, work_name);
  }
  run.work.adopt(std::move(work), work_name);
  state.database.create(files, command.output);
}

// One line for what happened to one reference or more, as the dialogue's
// final screen tells it: `one` and `many` are its texts behind the count.
void warn(std::string_view program, const ConverterCommand& command, int field_limit,
          const Conversion& run) {
  const std::string input = input_display_name(command.input);
  if (run.count == 0) {
    write_to_standard_error(program, input + ": no reference found; " +
                                         output_display_name(command.output) + " is empty");
  }
  const TextFacts& facts = run.references.facts();
  if (facts.first_line_not_utf8 > 0) {
    write_to_standard_error(program, input + ": " + not_utf8_sentence(facts.first_line_not_utf8));
  }
  for (const std::string& sentence : notice_sentences(run.notices, field_limit)) {
    write_to_standard_error(program, input + ": " + sentence);
  }
  if (facts.text_after_ctrl_z) {
    write_to_standard_error(program, input + ": " + ctrl_z_sentence(run.count));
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
    CommandLineState state(fastest_instruction_set());
    state.run.layout = command.layout;
    open_files(files, command, state);
    ConversionProgress shown(progress);
    TextWriter& database = state.database.writer();
    if (command.format == OutputFormat::kCsv) {
      DatabaseRecords records(database, field_limit, state.run.instructions);
      convert_references(state.run, records, shown);
    } else {
      const auto items =
          std::make_unique<ItemRecords>(command.format, state.run.instructions, database);
      convert_references(state.run, *items, shown);
      items->finish();
    }
    state.database.commit();
    after_output_in_place(complete_and_in_place(output_display_name(command.output)), [&] {
      state.run.references.close();
      state.run.work.in.close();
    });
    progress.erase();
    if (!command.quiet) warn(program, command, field_limit, state.run);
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
