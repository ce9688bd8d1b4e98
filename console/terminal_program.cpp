#include "console/terminal_program.h"

#include <unistd.h>

#include "console/ansi_screen.h"
#include "console/posix_file_system.h"
#include "console/terminal_keyboard.h"
#include "console/terminal_session.h"

namespace quillon {

int run_on_terminal(const std::function<int(Console&, FileSystem&)>& program) {
  // The session is made first and so ends last: the terminal is restored
  // after everything the program wrote has gone out.
  TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  AnsiScreen screen(STDOUT_FILENO, &session);
  // A resize or a continue while a key is awaited: the screen takes it.
  TerminalKeyboard keyboard(STDIN_FILENO, session.interactive(), session.signal_fd(),
                            [&screen] { screen.flush(); });
  Console console(screen, keyboard);
  PosixFileSystem files;
  return program(console, files);
}

}  // namespace quillon
