#include "cli/program_run.h"

#include <cstdio>

#include "cli/failure_message.h"

namespace quillon {

void report_run_error(Console& console, const RunError& error) {
  char code[8];
  std::snprintf(code, sizeof code, "%03d", error.code % 1000);
  try {
    console.write("Runtime error ");
    console.write(code);
    console.write(" at ");
    console.write(error.place);
    console.write('.');
    console.line_end();
    if (!error.outcome.empty()) {
      console.write(error.outcome);
      console.write('.');
      console.line_end();
    }
    console.flush();
  } catch (const RunError&) {
    std::fprintf(stderr, "Runtime error %s at %s.\n", code,
                 with_controls_escaped(error.place).c_str());
    if (!error.outcome.empty()) {
      std::fprintf(stderr, "%s.\n", with_controls_escaped(error.outcome).c_str());
    }
  }
  if (!console.words_program().empty()) {
    write_error_line(failure_message(console.words_program(), error));
  }
}

int run_program(Console& console, const std::function<int()>& main_sequence) {
  try {
    int status = main_sequence();
    console.flush();
    return status;
  } catch (const RunError& error) {
    report_run_error(console, error);
    return error.code;
  } catch (const ProgramExit& exit) {
    // What the program said before ending must reach the screen.
    try {
      console.flush();
    } catch (const RunError& error) {
      report_run_error(console, error);
      return error.code;
    }
    return exit.status;
  }
}

}  // namespace quillon
