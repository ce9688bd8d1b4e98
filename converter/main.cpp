// The converter program; QUILLON_FIELD_LIMIT makes the edition (255 or 254).
// Without arguments it runs the dialogue on the terminal; with them, the
// conversion the command line names, without any screen.
#include <span>

#include "converter/converter_command_line.h"
#include "converter/converter_dialogue.h"
#include "screen/terminal_program.h"

#ifndef QUILLON_FIELD_LIMIT
#error "QUILLON_FIELD_LIMIT must be set to the edition's field limit"
#endif

#define QUILLON_TEXT(x) #x
#define QUILLON_NAME(limit) "quillon" QUILLON_TEXT(limit)

int main(int argc, char** argv) {
  if (argc > 1) {
    return quillon::run_converter_command_line(
        QUILLON_NAME(QUILLON_FIELD_LIMIT),
        std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)),
        QUILLON_FIELD_LIMIT);
  }
  return quillon::run_on_terminal(
      QUILLON_NAME(QUILLON_FIELD_LIMIT), [](quillon::Console& console, quillon::FileSystem& files) {
        return quillon::run_converter_dialogue(console, files, QUILLON_FIELD_LIMIT);
      });
}
