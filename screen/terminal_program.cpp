#include "screen/terminal_program.h"

#include <unistd.h>

#include "files/posix_file_system.h"
#include "screen/ansi_screen.h"
#include "screen/terminal_keyboard.h"
#include "screen/terminal_session.h"

namespace quillon {

int run_on_terminal(std::string_view program,
                    const std::function<int(Console&, FileSystem&)>& program_run) {
  // The session is made first and so ends last: the terminal is restored
  // after everything the program wrote has gone out.
  TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  AnsiScreen screen(STDOUT_FILENO, &session);
  // A resize or a continue while a key is awaited: the screen takes it.
  TerminalKeyboard keyboard(STDIN_FILENO, session.interactive(), session.signal_fd(),
                            [&screen] { screen.flush(); });
  Console console(screen, keyboard);
  // Among the escape sequences on standard output, a script would not
  // find the report.
  if (::isatty(STDIN_FILENO) == 0) console.tell_failures_in_words(program);
  PosixFileSystem files;
  return program_run(console, files);
}

}  // namespace quillon
