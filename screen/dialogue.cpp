#include "screen/dialogue.h"

#include "files/run_error.h"
#include "text/character_predicates.h"

namespace quillon {

namespace {
constexpr int kProgressHeadingRow = 7;
constexpr int kProgressLabelColumn = 15;
constexpr int kRepromptColumn = 39;

[[noreturn]] void end_refusal(Console& console) {
  console.write("    NO FILE WAS OPENED OR CHANGED.");
  console.line_end();
  throw ProgramExit{kNameConflictStatus};
}
}  // namespace

void pause(Console& console, int column, int row, std::string_view message) {
  console.move_to(column, row);
  console.write(message);
  console.write(" . . . ");
  console.read_key();
}

std::string prompt_file_name(Console& console) {
  bool first_entry = true;
  for (;;) {
    std::string entry = console.read_line();
    if (entry.size() > kFileNameLimit) entry.resize(kFileNameLimit);
    // Blanks around a name are never meant as part of it.
    std::size_t first = entry.find_first_not_of(' ');
    if (first != std::string::npos) {
      return entry.substr(first, entry.find_last_not_of(' ') - first + 1);
    }
    if (first_entry) {
      console.write(kBell);
      console.write(" ==> Please enter a valid file name:  ");
      first_entry = false;
    } else {
      // Back to the message's row: above the entry's last row, and above the
      // rows a long entry of blanks took from the message's end on.
      int rows = 1 + (kRepromptColumn - 1 + static_cast<int>(entry.size())) / kScreenColumns;
      console.move_to(kRepromptColumn, console.row() - rows);
      console.clear_to_end_of_row();
      console.write(kBell);
    }
  }
}

void refuse_names(Console& console, std::string_view kind, std::string_view name,
                  std::string_view role, std::string_view other) {
  console.write("==> ");
  console.write(kind);
  console.write(" \"");
  console.write(name);
  console.write("\" IS ");
  console.write(role);
  console.write(" \"");
  console.write(other);
  console.write("\"");
  console.line_end();
  end_refusal(console);
}

void refuse_file_in_use(Console& console, std::string_view role, std::string_view name) {
  console.write("==> ");
  console.write(role);
  console.write(" \"");
  console.write(name);
  console.write("\" IS IN USE BY ANOTHER RUN");
  console.line_end();
  end_refusal(console);
}

void start_progress(Console& console, const ProgressDisplay& display) {
  console.move_to(display.heading_column, kProgressHeadingRow);
  console.write(display.heading);
  console.write("....");
  console.move_to(kProgressLabelColumn, kProgressRow);
  console.write(display.label);
  console.write_number(1, kProgressNumberWidth);
}

std::string in_capitals(std::string text) {
  for (char& c : text) c = to_upper(c);
  return text;
}

}  // namespace quillon
