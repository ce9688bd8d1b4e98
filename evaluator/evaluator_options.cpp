#include "evaluator/evaluator_options.h"

#include <array>

#include "cli/command_line.h"
#include "cli/command_line_files.h"
#include "text/text_encoding.h"

namespace quillon {

namespace {

constexpr std::array kOptions = {
    OptionSpec{"report", 'r', true}, OptionSpec{"json", 0, false},
    OptionSpec{"sql", 0, true},      OptionSpec{"table", 0, true},
    OptionSpec{"quiet", 'q', false}, OptionSpec{"help", 'h', false},
    OptionSpec{"encoding", 0, true}, OptionSpec{"version", 0, false},
};

}  // namespace

EvaluatorCommand::Printed EvaluatorCommand::printed() const {
  if (json) return Printed::kJson;
  if (sql) return Printed::kSql;
  // Only a report going to a named file leaves standard output empty: --report=out.txt gives
  // kNothing, while --report=out.txt --json gives kJson.
  return report.empty() || report == kStandardStreamOperand ? Printed::kReport : Printed::kNothing;
}

EvaluatorCommand read_evaluator_command(std::span<const char* const> args) {
  const Arguments arguments = read_arguments(kOptions, args);
  EvaluatorCommand command;
  if (take_help_or_version(arguments, command)) return command;
  if (!arguments.error.empty()) throw UsageError{arguments.error};
  bool table_given = false;
  for (const GivenOption& option : arguments.options) {
    if (option.name == "report") {
      if (option.value.empty()) throw UsageError{"an empty file name for --report"};
      command.report = option.value;
    } else if (option.name == "json") {
      command.json = true;
    } else if (option.name == "sql") {
      command.sql = sql_dialect_named(option.value);
      if (!command.sql) {
        throw UsageError{"unknown database '" + option.value +
                         "' for --sql: choose sqlite, postgresql or mysql"};
      }
    } else if (option.name == "table") {
      if (!plain_table_name(option.value)) {
        throw UsageError{"the table name '" + option.value +
                         "' is not a letter or _ followed by up to 62 letters, digits and _"};
      }
      command.table = option.value;
      table_given = true;
    } else if (option.name == "quiet") {
      command.quiet = true;
    } else if (option.name == "encoding") {
      command.encoding = read_encoding_option(option.value);
    }
  }
  if (command.json && command.sql) {
    throw UsageError{"--json and --sql both print on standard output: choose one"};
  }
  if (table_given && !command.sql) throw UsageError{"--table names the table of --sql"};
  if (command.report == kStandardStreamOperand && (command.json || command.sql)) {
    throw UsageError{std::string("--report - and --") + (command.json ? "json" : "sql") +
                     " both print on standard output: choose one"};
  }
  if (arguments.operands.size() > 1) {
    throw UsageError{"one INPUT is read; '" + arguments.operands[1] + "' is a second"};
  }
  if (!arguments.operands.empty()) {
    if (arguments.operands[0].empty()) throw UsageError{"an empty file name"};
    command.input = arguments.operands[0];
  }
  return command;
}

std::string evaluator_usage(std::string_view program) {
  const std::string name(program);
  return "Usage: " + name + " [OPTION]... [INPUT]\n" +
         "Measure the database file INPUT and print the longest value of each field,\n"
         "AUTHOR, YEAR, TITLE1, TITLE2 and CITATION, with the number of the first\n"
         "reference that has it: the text of MAX.DAT, in bytes. INPUT is standard input\n"
         "when it is - or when options are given without it. Without arguments, " +
         name +
         "\n"
         "asks for the file on an 80 x 25 screen and takes its keys from standard input\n"
         "(a terminal, or a script's bytes).\n"
         "\n"
         "  -r, --report=FILE  write the report to FILE instead of standard output\n"
         "      --json         print the longest values in bytes and in characters as JSON\n"
         "      --sql=DATABASE print CREATE TABLE for sqlite, postgresql or mysql\n"
         "      --table=NAME   the name of that table (default refs)\n"
         "      --encoding=NAME INPUT's encoding, turned into UTF-8: utf-8, utf-16,\n"
         "                     windows-1252, latin-1, cp437 or cp850\n"
         "  -q, --quiet        no progress and no warnings on standard error\n"
         "  -h, --help         print this help and exit\n"
         "      --version      print the version and exit\n"
         "\n"
         "Exit status: 0 measured; 1 the report would replace INPUT; 2 file not found;\n"
         "3 path not found; 4 too many open files; 5 access denied; 6 invalid file\n"
         "handle; 64 usage error; 65 INPUT is not a text file; 100 disk read error;\n"
         "101 disk write error.\n"
         "\n"
         "Example: " +
         name + " --sql sqlite refs.csv > refs.sql\n";
}

}  // namespace quillon
