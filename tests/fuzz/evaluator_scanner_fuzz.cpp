// Fuzz target: a whole evaluator run on a database file in memory made of
// the input bytes. Besides running clean under the sanitizers, the run must
// end normally, leave the database file as it was, show the number of
// records on its final screen and write MAX.DAT exactly as a plain model of
// the reading and measuring rules, written here from the rules alone, gives
// it:
// - the text ends at the physical end or at the first Ctrl-Z; a line ends
//   at CR LF, at a CR alone or at an LF alone;
// - empty lines are no records, also at the end of the file;
// - a record is its whole line, however long, read from left to
//   right between its first character and its last, which close the first
//   and the last field: at each place the three characters `","` close a
//   field, else `""` is one character of its text, else a character is
//   one; slots 1 to 4 take the first four fields and slot 5 the last;
// - a maximum is raised only by a greater length, and its holder is the
//   first record with it.
// The run is made twice: with whole reads, and with every read cut to a few
// bytes (1 to 61, from the input's length), so that the edges of the blocks,
// which the evaluator measures one at a time, fall anywhere. Then the
// same bytes behind a UTF-8 mark must give the same MAX.DAT (unless they
// begin with a mark of their own), and the bytes as the code units of a
// UTF-16 file (the byte order from the input's length) the MAX.DAT of
// their text in UTF-8, read in cut reads too.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "evaluator/evaluator_dialogue.h"
#include "screen/console.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/pause_watching_keyboard.h"
#include "tests/support/text_forms.h"

namespace {

struct Model {
  std::int64_t records = 0;
  std::array<std::int64_t, 5> maxima{};
  std::array<std::int64_t, 5> holders{};
};

void measure(std::string_view line, Model& model) {
  std::string_view record = line;
  const std::int64_t length = static_cast<std::int64_t>(record.size());
  std::array<std::int64_t, 5> lengths{};
  // Positions are counted from 1; the text lies from 2 to length - 1.
  auto at = [&](std::int64_t position) { return record[static_cast<std::size_t>(position - 1)]; };
  if (length >= 4) {
    int separators = 0;
    std::int64_t characters = 0;  // of the field being read
    std::int64_t p = 2;
    while (p <= length - 1) {
      if (p + 2 <= length - 1 && at(p) == '"' && at(p + 1) == ',' && at(p + 2) == '"') {
        ++separators;
        if (separators <= 5) lengths[static_cast<std::size_t>(separators - 1)] = characters;
        characters = 0;
        p += 3;
      } else if (p + 1 <= length - 1 && at(p) == '"' && at(p + 1) == '"') {
        ++characters;
        p += 2;
      } else {
        ++characters;
        ++p;
      }
    }
    lengths[4] = characters;
  }
  ++model.records;
  for (std::size_t field = 0; field < 5; ++field) {
    if (lengths[field] > model.maxima[field]) {
      model.maxima[field] = lengths[field];
      model.holders[field] = model.records;
    }
  }
}

Model evaluate(std::string_view file) {
  std::size_t end = file.find('\x1a');
  if (end != std::string_view::npos) file = file.substr(0, end);
  Model model;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t found = file.find_first_of("\r\n", start);
    std::size_t line_end = found == std::string_view::npos ? file.size() : found;
    if (line_end > start) measure(file.substr(start, line_end - start), model);
    start = line_end + 1;
    if (found != std::string_view::npos && file[found] == '\r' && start < file.size() &&
        file[start] == '\n') {
      ++start;
    }
  }
  return model;
}

std::string report(const std::string& name, const Model& model) {
  const char* labels[] = {"Longest AUTHOR is ", "Longest YEAR is ",
                          "Longest TITLE1 (first title field) is ",
                          "Longest TITLE2 (second title field) is ", "Longest CITATION is "};
  std::string text =
      "\r\n\r\nFOR DATABASE FILE " + name + ":\r\n" + std::string(18 + name.size(), '-') + "\r\n";
  for (std::size_t field = 0; field < 5; ++field) {
    std::string length = std::to_string(model.maxima[field]);
    if (field == 1 && length.size() < 2) length.insert(0, 1, ' ');
    text += "\r\n";
    text += labels[field] + length + " characters  (Ref # " + std::to_string(model.holders[field]) +
            ")\r\n";
  }
  return text;
}

}  // namespace

// A whole evaluator run on `database`, its reads cut to `transfer` bytes
// (0: whole blocks), which must count and report as the model does.
void check_run(const std::string& database, const Model& model, std::size_t transfer) {
  using namespace quillon;
  MemoryFileSystem memory;
  memory.set_file("db.dat", database);
  FaultInjectingFileSystem files(memory);
  files.limit_transfers(transfer);
  MemoryScreen screen;
  PauseWatchingKeyboard keys(screen, "db.dat\rx");
  Console console(screen, keys);
  FUZZ_CHECK(run_evaluator_dialogue(console, files) == 0);
  FUZZ_CHECK(memory.contents("db.dat") == database);
  FUZZ_CHECK(keys.shown().size() == 1);
  FUZZ_CHECK(keys.shown().front() == model.records);
  FUZZ_CHECK(memory.contents("MAX.DAT") == report("db.dat", model));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  std::string database(reinterpret_cast<const char*>(data), size);
  // A zero byte makes no text file, a run-time stop that the tests of
  // reading check: here each is a byte 1.
  std::replace(database.begin(), database.end(), '\0', '\1');
  const std::size_t cut = 1 + size % 61;
  std::string_view text = database;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const bool marked = text.size() < database.size() || database.starts_with("\xFF\xFE") ||
                      database.starts_with("\xFE\xFF");
  if (!marked) {
    const Model model = evaluate(text);
    for (std::size_t transfer : {std::size_t{0}, cut}) check_run(database, model, transfer);
    check_run("\xEF\xBB\xBF" + database, model, 0);
  } else if (text.size() < database.size()) {
    check_run(database, evaluate(text), cut);
  }
  const bool big_endian = size % 2 == 1;
  const std::string utf16 = (big_endian ? "\xFE\xFF" : "\xFF\xFE") + database;
  const std::string decoded = utf8_of_utf16_bytes(database, big_endian);
  FUZZ_CHECK(is_valid_utf8(decoded));
  check_run(utf16, evaluate(decoded), cut);
  return 0;
}
