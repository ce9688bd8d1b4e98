#include "cli/command_line.h"

#include <memory>

#include "cli/failure_message.h"
#include "files/run_error.h"
#include "files/standard_streams.h"
#include "text/text_writer.h"

namespace quillon {

namespace {

const OptionSpec* by_name(std::span<const OptionSpec> specs, std::string_view name) {
  for (const OptionSpec& spec : specs) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

const OptionSpec* by_letter(std::span<const OptionSpec> specs, char letter) {
  for (const OptionSpec& spec : specs) {
    if (spec.letter != 0 && spec.letter == letter) return &spec;
  }
  return nullptr;
}

}  // namespace

Arguments read_arguments(std::span<const OptionSpec> specs, std::span<const char* const> args) {
  Arguments arguments;
  auto note = [&arguments](std::string message) {
    if (arguments.error.empty()) arguments.error = std::move(message);
  };
  bool only_operands = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (only_operands || arg.size() < 2 || arg[0] != '-') {
      arguments.operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      only_operands = true;
      continue;
    }
    if (arg[1] == '-') {
      const std::string_view body = arg.substr(2);
      const std::size_t equals = body.find('=');
      const std::string_view name = body.substr(0, equals);
      const OptionSpec* spec = by_name(specs, name);
      if (spec == nullptr) {
        note("unknown option '--" + std::string(name) + "'");
        continue;
      }
      if (!spec->takes_value) {
        if (equals != std::string_view::npos) {
          note("option '--" + std::string(name) + "' takes no value");
          continue;
        }
        arguments.options.push_back({spec->name, {}});
      } else if (equals != std::string_view::npos) {
        arguments.options.push_back({spec->name, std::string(body.substr(equals + 1))});
      } else if (i + 1 < args.size()) {
        arguments.options.push_back({spec->name, args[++i]});
      } else {
        note("option '--" + std::string(name) + "' needs a value");
      }
      continue;
    }
    // One or more letters; one that takes a value takes the rest of the
    // argument, or the next one.
    for (std::size_t at = 1; at < arg.size(); ++at) {
      const OptionSpec* spec = by_letter(specs, arg[at]);
      if (spec == nullptr) {
        note("unknown option '-" + std::string(1, arg[at]) + "'");
        break;
      }
      if (!spec->takes_value) {
        arguments.options.push_back({spec->name, {}});
        continue;
      }
      if (at + 1 < arg.size()) {
        arguments.options.push_back({spec->name, std::string(arg.substr(at + 1))});
      } else if (i + 1 < args.size()) {
        arguments.options.push_back({spec->name, args[++i]});
      } else {
        note("option '-" + std::string(1, arg[at]) + "' needs a value");
      }
      break;
    }
  }
  return arguments;
}

int report_usage_error(std::string_view program, const UsageError& error) {
  write_to_standard_error(program, error.message);
  write_error_line("Try '" + std::string(program) + " --help' for more information.");
  return kUsageStatus;
}

int print_text(std::string_view program, std::string_view text) {
  try {
    std::unique_ptr<RawFile> file;
    if (int error = open_standard_output(file)) fail(error, Operation::kOpen, kStandardOutputName);
    TextWriter out;
    out.adopt(std::move(file), kStandardOutputName);
    out.write(text);
    out.close();
    return 0;
  } catch (const RunError& error) {
    return report_failure(program, error);
  }
}

TextEncoding read_encoding_option(std::string_view name) {
  const std::optional<TextEncoding> encoding = encoding_named(name);
  if (!encoding) {
    throw UsageError{"unknown encoding '" + std::string(name) + "': choose " +
                     std::string(kEncodingNames)};
  }
  if (!encoding_available(*encoding)) {
    throw UsageError{"the encoding '" + std::string(name) + "' cannot be converted on this system"};
  }
  return *encoding;
}

}  // namespace quillon
