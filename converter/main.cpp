// The converter program; QUILLON_FIELD_LIMIT makes the edition (255 or 254).
#include <unistd.h>

#include "console/ansi_screen.h"
#include "console/console.h"
#include "console/posix_file_system.h"
#include "console/terminal_keyboard.h"
#include "console/terminal_session.h"
#include "converter/converter_driver.h"

#ifndef QUILLON_FIELD_LIMIT
#error "QUILLON_FIELD_LIMIT must be set to the edition's field limit"
#endif

int main() {
  quillon::TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  quillon::AnsiScreen screen(STDOUT_FILENO);
  quillon::TerminalKeyboard keyboard(STDIN_FILENO, session.interactive());
  quillon::Console console(screen, keyboard);
  quillon::PosixFileSystem files;
  return quillon::run_converter(console, files, QUILLON_FIELD_LIMIT);
}
