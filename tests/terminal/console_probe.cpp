// A small program built from the console layer alone, run on a
// pseudo-terminal by the tests. Its first argument picks what it does:
//   place   writes texts at given places, then waits for a key
//   scroll  fills rows 1 to 25 (rows 26 to 30 of a window that has them
//           were written directly to the terminal), scrolls three rows,
//           then waits for a key
//   keys    shows the code of every key read, until the key q
//   line    reads lines and shows each one, until the line "end"
//   error   waits for a key, then stops as a failed file operation does
//   flood N shows N progress numbers, then waits for a key
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/program_run.h"
#include "files/run_error.h"
#include "screen/console.h"
#include "screen/dialogue.h"
#include "screen/terminal_program.h"

namespace {

using quillon::Console;

int place(Console& console) {
  console.clear_screen();
  console.move_to(1, 1);
  console.write("TOPLEFT");
  console.move_to(74, 1);
  console.write("TOPRIGHT");  // the last letter wraps to row 2
  console.move_to(40, 13);
  console.write("CENTRE");
  console.move_to(73, 25);
  console.write("BOTTOM");
  console.move_to(10, 17);
  console.write(quillon::kBell);
  console.write("==> RANG");
  console.move_to(1, 20);
  console.write("KEEPERASED");
  console.move_to(5, 20);
  console.clear_to_end_of_row();
  console.move_to(20, 22);
  console.write("READY");
  console.read_key();
  return 0;
}

int scroll(Console& console) {
  for (int row = 1; row <= quillon::kScreenRows; ++row) {
    console.move_to(1, row);
    console.write("ROW ");
    console.write_number(row);
  }
  for (int i = 0; i < 3; ++i) console.line_end();
  console.write("AFTER");
  console.read_key();
  return 0;
}

int keys(Console& console) {
  console.clear_screen();
  console.write("KEYS");
  for (;;) {
    int key = console.read_key();
    if (key == 'q') return 0;
    console.write(' ');
    console.write_number(key);
  }
}

int line(Console& console) {
  console.clear_screen();
  for (;;) {
    console.write("LINE?  ");
    std::string entry = console.read_line();
    console.write("GOT[");
    console.write(entry);
    console.write("]");
    console.line_end();
    if (entry == "end") return 0;
  }
}

int error(Console& console) {
  console.clear_screen();
  console.write("ANY KEY STOPS");
  console.line_end();
  console.read_key();
  quillon::fail(ENOENT, quillon::Operation::kOpen, "probe.dat");
}

int flood(Console& console, long count) {
  console.clear_screen();
  for (long number = 1; number <= count; ++number) {
    quillon::show_progress(
        console,
        {10, 40, "READING REFERENCES FROM ORIGINAL ASCII FILE", "READING REFERENCE NUMBER "},
        number);
  }
  console.read_key();
  return 0;
}

// Text on rows 26 and below, which a larger window has and the programs
// never touch: written before the console layer takes over.
void mark_rows_below_the_screen() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row < 30) return;
  for (int row = 26; row <= 30; ++row) {
    std::string text = "\x1b[" + std::to_string(row) + ";1HBELOW " + std::to_string(row);
    if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) std::exit(3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "scroll") mark_rows_below_the_screen();
  // The same terminal, keyboard and session as the programs have.
  return quillon::run_on_terminal("console_probe", [&](Console& console, quillon::FileSystem&) {
    return quillon::run_program(console, [&]() -> int {
      if (mode == "place") return place(console);
      if (mode == "scroll") return scroll(console);
      if (mode == "keys") return keys(console);
      if (mode == "line") return line(console);
      if (mode == "error") return error(console);
      if (mode == "flood" && argc > 2) return flood(console, std::atol(argv[2]));
      return 64;
    });
  });
}
