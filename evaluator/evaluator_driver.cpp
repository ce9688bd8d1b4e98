#include "evaluator/evaluator_driver.h"

#include "console/program_run.h"

namespace quillon {

// Not yet the evaluator: shows the welcome screen and ends.
int run_evaluator(Console& console, FileSystem& /*files*/) {
  return run_program(console, [&] {
    console.clear_screen();
    console.move_to(1, 7);
    console.write("WELCOME TO Program Yardlo--");
    console.line_end();
    console.clear_screen();
    return 0;
  });
}

}  // namespace quillon
