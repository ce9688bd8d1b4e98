#include "evaluator/batch_evaluation.h"

#include <unistd.h>

#include <memory>
#include <optional>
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
#include "console/run_error.h"
#include "console/standard_streams.h"
#include "console/text_blocks.h"
#include "console/text_encoding.h"
#include "console/text_reader.h"
#include "evaluator/block_records.h"
#include "evaluator/evaluator_options.h"
#include "evaluator/field_characters.h"
#include "evaluator/json_maxima.h"
#include "evaluator/line_meter.h"
#include "evaluator/max_report.h"
#include "evaluator/record_scanner.h"
#include "evaluator/sql_schema.h"

namespace quillon {

namespace {

// The heading of a report of standard input.
constexpr char kStandardInputHeading[] = "(standard input)";

// Everything the run holds from start to end.
struct BatchState {
  explicit BatchState(InstructionSet chosen) : instructions(chosen), file(chosen) {}

  // For every pass over the text.
  const InstructionSet instructions;
  // Read in blocks for the report alone, as the dialogue reads it; line by
  // line when characters are counted too.
  TextBlocks blocks;
  // The block read last, with the padding the one-pass searches may load.
  std::unique_ptr<char[]> block = make_block_buffer();
  FileTally file;
  TextReader lines;
  // A record that does not lie whole in the reader's block.
  LineMeter crossing;
  CommandLineOutput report;
  CommandLineOutput printed;
  RecordTally bytes;
  RecordTally characters;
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

// One pass over the blocks, the records counted as the dialogue counts them.
void measure_blocks(ProgressLine& progress, BatchState& state) {
  for (;;) {
    const std::string_view block = state.blocks.read(state.block.get());
    if (block.empty()) break;
    state.file.take_block(block);
    progress.update("measuring record", state.file.tally().count);
  }
  state.file.end_of_text();
  state.bytes = state.file.tally();
}

// One pass over the records in bytes and in characters, each the next line
// that holds anything, whole, as the dialogue takes them.
void measure_lines(ProgressLine& progress, BatchState& state) {
  TextReader& lines = state.lines;
  for (;;) {
    FieldLengths lengths{}, characters{};
    std::string_view record;
    if (lines.whole_line(record)) {
      lines.pass_whole_line(record);
      if (record.empty()) continue;
      measure_bytes_and_characters(record, lengths, characters);
    } else if (lines.at_end()) {
      break;
    } else if (lines.line_piece().empty()) {
      lines.skip_line();  // an empty line whose line end crosses the block's edge
      continue;
    } else {
      // A line that goes on in the next block: measured as it comes.
      lines.take_rest_of_line([&](std::string_view piece) { state.crossing.add(piece); });
      state.crossing.finish(lengths, characters);
    }
    state.bytes.take(lengths);
    state.characters.take(characters);
    progress.update("measuring record", state.bytes.count);
  }
}

std::string printed_text(const EvaluatorCommand& command, const BatchState& state) {
  if (command.json) {
    std::optional<std::string_view> file;
    if (command.input != kStandardStreamOperand) file = command.input;
    return maxima_json(file, state.bytes, state.characters);
  }
  return create_table_statement(*command.sql, command.table, state.characters.maxima);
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
    BatchState state(fastest_instruction_set());
    // The database file first: if it cannot be opened, the report's file
    // stays as it was.
    std::unique_ptr<RawFile> input = open_input(files, command.input);
    const std::string input_name = input_display_name(command.input);
    if (in_characters) {
      state.lines.set_encoding(command.encoding);
      state.lines.adopt(std::move(input), input_name, state.instructions, TextSource::kUserFile);
    } else {
      state.blocks.set_encoding(command.encoding);
      state.blocks.adopt(std::move(input), input_name, TextSource::kUserFile);
    }
    const EvaluatorCommand::Printed printed = command.printed();
    const bool report_to_file = printed != EvaluatorCommand::Printed::kReport;
    if (report_to_file && !command.report.empty()) state.report.create(files, command.report);
    if (in_characters) {
      measure_lines(progress, state);
    } else {
      measure_blocks(progress, state);
    }
    progress.erase();
    const std::string heading =
        command.input == kStandardStreamOperand ? kStandardInputHeading : command.input;
    // What a failure from here on leaves complete, in the order written.
    std::string complete;
    if (report_to_file && !command.report.empty()) {
      write_max_report(state.report.writer(), heading, state.bytes.maxima, state.bytes.holders);
      state.report.commit();
      complete = complete_and_in_place(output_display_name(command.report));
    }
    const auto print = [&] {
      state.printed.create(files, std::string(kStandardStreamOperand));
      if (printed == EvaluatorCommand::Printed::kReport) {
        write_max_report(state.printed.writer(), heading, state.bytes.maxima, state.bytes.holders);
      } else {
        state.printed.writer().write(printed_text(command, state));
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
        state.lines.close();
      } else {
        state.blocks.close();
      }
    });
    if (!command.quiet) {
      const TextFacts& facts = in_characters ? state.lines.facts() : state.blocks.facts();
      if (facts.first_line_not_utf8 > 0) {
        write_to_standard_error(program,
                                input_name + ": " + not_utf8_sentence(facts.first_line_not_utf8));
      }
      if (facts.text_after_ctrl_z) {
        write_to_standard_error(program, input_name + ": " + ctrl_z_sentence(state.bytes.count));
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
