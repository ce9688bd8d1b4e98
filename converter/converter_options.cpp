#include "converter/converter_options.h"

#include <array>

#include "cli/command_line.h"
#include "text/text_encoding.h"

namespace quillon {

namespace {

constexpr std::array kOptions = {
    OptionSpec{"layout", 'l', true}, OptionSpec{"encoding", 0, true},
    OptionSpec{"quiet", 'q', false}, OptionSpec{"help", 'h', false},
    OptionSpec{"version", 0, false}, OptionSpec{"format", 0, true},
};

}  // namespace

// The match is exact, case included: "Flush" or an empty name throws.
Layout layout_named(std::string_view name) {
  if (name == "hanging" || name == "1") return Layout::kHangingIndent;
  if (name == "flush" || name == "2") return Layout::kFlushLeft;
  if (name == "standard" || name == "3") return Layout::kStandardIndent;
  throw UsageError{"unknown layout '" + std::string(name) +
                   "': choose hanging, flush or standard (or 1, 2, 3)"};
}

ConverterCommand read_converter_command(std::span<const char* const> args) {
  const Arguments arguments = read_arguments(kOptions, args);
  ConverterCommand command;
  if (take_help_or_version(arguments, command)) return command;
  if (!arguments.error.empty()) throw UsageError{arguments.error};
  bool format_named = false;
  for (const GivenOption& option : arguments.options) {
    if (option.name == "format") {
      command.format = output_format_named(option.value);
      format_named = true;
    }
    if (option.name == "layout") command.layout = layout_named(option.value);
    if (option.name == "quiet") command.quiet = true;
    if (option.name == "encoding") command.encoding = read_encoding_option(option.value);
  }
  const std::vector<std::string>& names = arguments.operands;
  if (names.empty()) throw UsageError{"missing INPUT and OUTPUT"};
  if (names.size() == 1) throw UsageError{"missing OUTPUT behind INPUT '" + names[0] + "'"};
  if (names.size() > 2) {
    throw UsageError{"one INPUT and one OUTPUT are named by two operands; '" + names[2] +
                     "' is a third"};
  }
  for (const std::string& name : names) {
    if (name.empty()) throw UsageError{"an empty file name"};
  }
  command.input = names[0];
  command.output = names[1];
  if (!format_named) command.format = output_format_of_name(command.output);
  return command;
}

std::string converter_usage(std::string_view program, int field_limit) {
  const std::string name(program);
  return "Usage: " + name + " [OPTION]... INPUT OUTPUT\n" +
         "Convert the reference file INPUT (one reference per paragraph) into the database\n"
         "file OUTPUT: a line per reference, five quoted fields parted by commas (AUTHOR,\n"
         "YEAR, TITLE1, TITLE2, CITATION), each of at most " +
         std::to_string(field_limit) +
         " characters. INPUT - reads\n"
         "standard input, OUTPUT - writes standard output. Without arguments, " +
         name +
         "\n"
         "asks for everything on an 80 x 25 screen and takes its keys from standard input\n"
         "(a terminal, or a script's bytes).\n"
         "\n"
         "Layouts: hanging, a reference starts at a line that is not indented; flush,\n"
         "references are parted by empty lines; standard, a reference starts at an\n"
         "indented line.\n"
         "\n"
         "  -l, --layout=LAYOUT  hanging (the default), flush or standard; or 1, 2, 3\n"
         "      --encoding=NAME  INPUT's encoding, turned into UTF-8: utf-8, utf-16,\n"
         "                       windows-1252, latin-1, cp437 or cp850 (default: UTF-8,\n"
         "                       or UTF-16 told by its mark or its zero bytes)\n"
         "      --format=FORMAT  csv (the five fields, the default), or for a reference\n"
         "                       manager csl-json, bibtex or ris; without it, OUTPUT's\n"
         "                       extension .json, .bib or .ris chooses, else csv\n"
         "  -q, --quiet          no progress and no warnings on standard error\n"
         "  -h, --help           print this help and exit\n"
         "      --version        print the version and exit\n"
         "\n"
         "Exit status: 0 converted; 1 OUTPUT would replace INPUT; 2 file not found;\n"
         "3 path not found; 4 too many open files; 5 access denied; 6 invalid file\n"
         "handle; 64 usage error; 65 INPUT is not a text file; 100 disk read error;\n"
         "101 disk write error.\n"
         "\n"
         "Example: " +
         name + " --layout flush refs.txt refs.csv\n";
}

}  // namespace quillon
