// The converter's command line: quillon255 [OPTION]... INPUT OUTPUT.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "converter/output_format.h"
#include "converter/paragraph_reader.h"
#include "text/text_encoding.h"

namespace quillon {

struct ConverterCommand {
  enum class Action { kConvert, kHelp, kVersion };
  Action action = Action::kConvert;
  Layout layout = Layout::kHangingIndent;
  std::string input;                         // "-": standard input
  std::string output;                        // "-": standard output
  bool quiet = false;                        // no progress and no warnings on standard error
  TextEncoding encoding;                     // of INPUT: told by its start unless named
  OutputFormat format = OutputFormat::kCsv;  // named, or told by OUTPUT's extension
};

// The arguments behind the program's name. A --help or --version anywhere
// wins over everything else; otherwise anything amiss is a UsageError.
ConverterCommand read_converter_command(std::span<const char* const> args);

// The layout an option names: hanging, flush or standard, or 1, 2 or 3 as
// the dialogue's menu numbers them. Throws UsageError for anything else.
Layout layout_named(std::string_view name);

// What --help prints.
std::string converter_usage(std::string_view program, int field_limit);

}  // namespace quillon
