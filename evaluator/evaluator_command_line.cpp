#include "evaluator/evaluator_command_line.h"

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "cli/batch_session.h"
#include "cli/command_line.h"
#include "cli/command_line_files.h"
#include "cli/failure_message.h"
#include "cli/program_version.h"
#include "cli/progress_line.h"
#include "evaluator/evaluation.h"
#include "evaluator/evaluator_options.h"
#include "evaluator/json_maxima.h"
#include "evaluator/max_report.h"
#include "evaluator/record_scanner.h"
#include "evaluator/sql_schema.h"
#include "files/posix_file_system.h"
#include "files/run_error.h"
#include "files/standard_streams.h"
#include "screen/dialogue.h"
#include "text/instruction_set.h"
#include "text/text_blocks.h"
#include "text/text_encoding.h"
#include "text/text_reader.h"

namespace quillon {

namespace {

// The heading of a report of standard input.
constexpr char kStandardInputHeading[] = "(standard input)";

// Everything the run holds from start to end.
struct CommandLineState {
  explicit CommandLineState(InstructionSet chosen) : instructions(chosen), blocks(chosen) {}

  // For every pass over the text.
  const InstructionSet instructions;
  // Read in blocks for the report alone, as the dialogue reads it; line by
  // line when characters are counted too.
  BlockEvaluation blocks;
  LineEvaluation lines;
  CommandLineOutput report;
  CommandLineOutput printed;
};

// The evaluation's progress on standard error, when it is a terminal.
class EvaluationProgress final : public EvaluationDisplay {
 public:
  explicit EvaluationProgress(ProgressLine& progress) : progress_(progress) {}

  void counted(std::int64_t, std::int64_t count) override {
    progress_.update("measuring record", count);
  }
  void counted_at_end(std::int64_t, std::int64_t) override {}
  void read_failed(std::int64_t, std::int64_t) override {}

 private:
  ProgressLine& progress_;
};

// Writing the report would replace the input: compared as the dialogue
// compares them, by what the names finally lead to.
bool report_replaces_input(FileSystem& files, const EvaluatorCommand& command) {
  if (command.report.empty() || command.report == kStandardStreamOperand ||
      command.input == kStandardStreamOperand) {
    return false;
  }
  return files.same_file(final_name(files, command.report), final_name(files, command.input));
}

std::string printed_text(const EvaluatorCommand& command, const RecordTally& bytes,
                         const RecordTally& characters) {
  if (command.json) {
    std::optional<std::string_view> file;
    if (command.input != kStandardStreamOperand) file = command.input;
    return maxima_json(file, bytes, characters);
  }
  return create_table_statement(*command.sql, command.table, characters.maxima);
}

int evaluate(std::string_view program, const EvaluatorCommand& command) {
  BatchSession session;
  PosixFileSystem files;
  if (report_replaces_input(files, command)) {
    write_to_standard_error(program, command.report + ": would replace the input file " +
                                         command.input + "; nothing was changed");
    return kNameConflictStatus;
  }
  const bool in_characters = command.json || command.sql;
  // A block is counted in a few microseconds, a record in less than one.
  ProgressLine progress(STDERR_FILENO, program, !command.quiet, in_characters ? 64 : 1);
  try {
    // The one choice of instructions for the whole run.
    CommandLineState state(fastest_instruction_set());
    TextReader& lines = state.lines.lines;
    TextBlocks& blocks = state.blocks.blocks;
    // The database file first: if it cannot be opened, the report's file
    // stays as it was.
    std::unique_ptr<RawFile> input = open_input(files, command.input);
    const std::string input_name = input_display_name(command.input);
    if (in_characters) {
      lines.set_encoding(command.encoding);
      lines.adopt(std::move(input), input_name, state.instructions, TextSource::kUserFile);
    } else {
      blocks.set_encoding(command.encoding);
      blocks.adopt(std::move(input), input_name, TextSource::kUserFile);
    }
    const EvaluatorCommand::Printed printed = command.printed();
    const bool report_to_file = printed != EvaluatorCommand::Printed::kReport;
    if (report_to_file && !command.report.empty()) state.report.create(files, command.report);
    EvaluationProgress shown(progress);
    if (in_characters) {
      measure_lines(state.lines, shown);
    } else {
      measure_blocks(state.blocks, shown);
    }
    const RecordTally& bytes = in_characters ? state.lines.bytes : state.blocks.file.tally();
    progress.erase();
    const std::string heading =
        command.input == kStandardStreamOperand ? kStandardInputHeading : command.input;
    // What a failure from here on leaves complete, in the order written.
    std::string complete;
    if (report_to_file && !command.report.empty()) {
      write_max_report(state.report.writer(), heading, bytes.maxima, bytes.holders);
      state.report.commit();
      complete = complete_and_in_place(output_display_name(command.report));
    }
    const auto print = [&] {
      state.printed.create(files, std::string(kStandardStreamOperand));
      if (printed == EvaluatorCommand::Printed::kReport) {
        write_max_report(state.printed.writer(), heading, bytes.maxima, bytes.holders);
      } else {
        state.printed.writer().write(printed_text(command, bytes, state.lines.characters));
      }
      state.printed.commit();
    };
    if (printed != EvaluatorCommand::Printed::kNothing) {
      after_output_in_place(complete, print);
      if (!complete.empty()) complete += "; ";
      complete += complete_and_in_place(kStandardOutputName);
    }
    after_output_in_place(complete, [&] {
      if (in_characters) {
        lines.close();
      } else {
        blocks.close();
      }
    });
    if (!command.quiet) {
      const TextFacts& facts = in_characters ? lines.facts() : blocks.facts();
      if (facts.first_line_not_utf8 > 0) {
        write_to_standard_error(program,
                                input_name + ": " + not_utf8_sentence(facts.first_line_not_utf8));
      }
      if (facts.text_after_ctrl_z) {
        write_to_standard_error(program, input_name + ": " + ctrl_z_sentence(bytes.count));
      }
    }
    return 0;
  } catch (const RunError& error) {
    progress.erase();
    return report_failure(program, error);
  }
}

}  // namespace

int run_evaluator_command_line(std::string_view program, std::span<const char* const> args) {
  EvaluatorCommand command;
  try {
    command = read_evaluator_command(args);
  } catch (const UsageError& error) {
    return report_usage_error(program, error);
  }
  switch (command.action) {
    case EvaluatorCommand::Action::kHelp:
      return print_text(program, evaluator_usage(program));
    case EvaluatorCommand::Action::kVersion:
      return print_text(program, version_text(program));
    case EvaluatorCommand::Action::kEvaluate:
      break;
  }
  return evaluate(program, command);
}

}  // namespace quillon
