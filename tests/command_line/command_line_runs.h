// What the command-line tests share: the programs, a directory of small
// files to run them on, and runs with standard input, output and error as
// a script gives them.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process_runner.h"

namespace quillon::command_line_test {

// Two references of the README's example, in each of the three layouts,
// and the records they make.
inline constexpr std::string_view kHangingReferences =
    "Velliner, A. 1990, Notes on river\r\n"
    "     gravels: Journal of Small Streams 4: 1-10.\r\n"
    "Orsk, K. M., 1987, The water table: a survey. Field Notes 12:3-9.\r\n";
inline constexpr std::string_view kFlushReferences =
    "Velliner, A. 1990, Notes on river\r\n"
    "gravels: Journal of Small Streams 4: 1-10.\r\n"
    "\r\n"
    "Orsk, K. M., 1987, The water table: a survey. Field Notes 12:3-9.\r\n";
inline constexpr std::string_view kStandardReferences =
    "     Velliner, A. 1990, Notes on river\r\n"
    "gravels: Journal of Small Streams 4: 1-10.\r\n"
    "\tOrsk, K. M., 1987, The water table: a survey. Field Notes 12:3-9.\r\n";
inline constexpr std::string_view kRecords =
    "\"Velliner, A.\",\"1990\",\"Notes on river gravels\",\" \",\"Journal of Small Streams 4: "
    "1-10.\"\r\n"
    "\"Orsk, K. M.\",\"1987\",\"The water table\",\" \",\"a survey. Field Notes 12:3-9.\"\r\n";

// Two records whose fields are longer in bytes than in characters.
inline constexpr std::string_view kUtf8Records =
    "\"M\xC3\xBCller, \xC5\x81.\",\"1990\",\"\xE2\x80\x9CNotes\xE2\x80\x9D\",\" \",\"J 4: "
    "1\xE2\x80\x93"
    "10.\"\r\n"
    "\"Orsk, K.\",\"1987\",\"Water tables and wells\",\"x\",\"Field\"\r\n";

// The report of those records, under the heading `name`.
std::string report_for(std::string_view name);

// Builds a directory to run in:
//   refs.txt, flush.txt, std.txt   the references in each layout
//   -dash.txt                      refs.txt again, by a name that begins with a dash
//   records.dat                    the records
//   utf8.dat                       two records with letters of several bytes
//   empty.txt                      nothing
//   earlier.dat                    "earlier\r\n", an output that must stay as it was
//   link.txt                       a link to refs.txt
//   sub/                           a directory
void lay_out_files(const std::string& directory);
// The names in the directory (not those in sub/).
std::set<std::string> names_in(const std::string& directory);

// Runs `program` with `args` in `directory`, `input` on standard input (a
// pipe that then ends).
ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::string& directory, std::string_view input = {},
                          Output output = Output::kPipe,
                          const std::vector<std::string>& environment = {});

// The command as another user, who may not read what root may: setpriv to
// nobody when the tests run as root (then `directory` is opened to others),
// the command itself otherwise. Empty when that cannot be done.
std::vector<std::string> as_other_user(std::vector<std::string> command,
                                       const std::string& directory);

// Opens the FIFO for writing once a reader has it (for at most ten
// seconds), as a blocking descriptor; -1 when no reader came.
int open_fifo_for_writing(const std::string& path);

// The file's bytes, or `missing` when nothing has the name.
std::string file_or(const std::string& path, std::string_view missing = "<missing>");

}  // namespace quillon::command_line_test
