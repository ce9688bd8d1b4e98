// The routines that give both programs their common look: the pause,
// the file-name prompt and the progress display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/console.h"

namespace quillon {

// A name is taken whole: as many characters as a line entry holds.
inline constexpr std::size_t kFileNameLimit = kLineEntryLimit;

// How a phase shows its progress: the heading on row 7 from
// `heading_column`, the label on row 10 from column 15, and the number
// right-aligned in four columns from `number_column`, just behind the label.
struct ProgressDisplay {
  int heading_column;
  int number_column;
  std::string_view heading;
  std::string_view label;
};

// Shows `message` and " . . . " at the position and waits for one key.
void pause(Console& console, int column, int row, std::string_view message);

// Reads a name of at most 126 characters behind the caller's question,
// without the blanks before and after it. The first empty entry (or one of
// blanks only) rings and shows a message on the row below; later ones ring
// and put the cursor back behind that message.
std::string prompt_file_name(Console& console);

// Exit status when the names typed would make one file overwrite another.
inline constexpr int kNameConflictStatus = 1;

// Ends the run before any file is touched because two names denote the same
// file: writes `==> KIND "NAME" IS ROLE "OTHER"` and that nothing was changed.
[[noreturn]] void refuse_names(Console& console, std::string_view kind, std::string_view name,
                               std::string_view role, std::string_view other);

// Ends the run before any file is touched because another run holds the
// file: writes `==> ROLE "NAME" IS IN USE BY ANOTHER RUN` and that nothing
// was changed.
[[noreturn]] void refuse_file_in_use(Console& console, std::string_view role,
                                     std::string_view name);

inline constexpr int kProgressRow = 10;
inline constexpr int kProgressNumberWidth = 4;

// Draws the heading, the label and the number 1.
void start_progress(Console& console, const ProgressDisplay& display);

// Draws the heading, label and number for reference 1; for every later
// number only rewrites the number, which is drawn when the screen is next
// flushed or drawn on: a phase of many steps shows its number without
// formatting it at each.
inline void show_progress(Console& console, const ProgressDisplay& display, std::int64_t number) {
  if (number == 1) {
    start_progress(console, display);
  } else {
    console.write_number_at(display.number_column, kProgressRow, number, kProgressNumberWidth);
  }
  console.flush_if_due();
}

// A sentence of the command line's warnings as a screen shows it: its
// letters a to z in capitals.
std::string in_capitals(std::string text);

}  // namespace quillon
