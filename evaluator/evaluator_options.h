// The evaluator's command line: yardlo [OPTION]... [INPUT].
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "evaluator/sql_schema.h"
#include "text/text_encoding.h"

namespace quillon {

struct EvaluatorCommand {
  enum class Action { kEvaluate, kHelp, kVersion };
  Action action = Action::kEvaluate;
  std::string input = "-";  // "-": standard input
  std::string report;       // empty: the report goes to standard output, unless
                            // JSON or SQL does
  bool json = false;
  std::optional<SqlDialect> sql;
  std::string table = "refs";
  bool quiet = false;     // no progress and no warnings on standard error
  TextEncoding encoding;  // of INPUT: told by its start unless named

  // What standard output gets.
  enum class Printed { kReport, kJson, kSql, kNothing };
  Printed printed() const;
};

// The arguments behind the program's name. A --help or --version anywhere
// wins over everything else; otherwise anything amiss is a UsageError.
EvaluatorCommand read_evaluator_command(std::span<const char* const> args);

// What --help prints.
std::string evaluator_usage(std::string_view program);

}  // namespace quillon
