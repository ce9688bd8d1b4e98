// The evaluator program.
#include "console/terminal_program.h"
#include "evaluator/evaluator_driver.h"

int main() { return quillon::run_on_terminal(quillon::run_evaluator); }
