// The evaluator program.
#include <unistd.h>

#include "console/ansi_screen.h"
#include "console/console.h"
#include "console/posix_file_system.h"
#include "console/terminal_keyboard.h"
#include "console/terminal_session.h"
#include "evaluator/evaluator_driver.h"

int main() {
  quillon::TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  quillon::AnsiScreen screen(STDOUT_FILENO);
  quillon::TerminalKeyboard keyboard(STDIN_FILENO, session.interactive());
  quillon::Console console(screen, keyboard);
  quillon::PosixFileSystem files;
  return quillon::run_evaluator(console, files);
}
