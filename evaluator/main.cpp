// The evaluator program. Without arguments it runs the dialogue on the
// terminal; with them, the evaluation the command line names, without any
// screen.
#include <span>

#include "evaluator/evaluator_command_line.h"
#include "evaluator/evaluator_dialogue.h"
#include "screen/terminal_program.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    return quillon::run_evaluator_command_line(
        "yardlo", std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  }
  return quillon::run_on_terminal("yardlo", quillon::run_evaluator_dialogue);
}
