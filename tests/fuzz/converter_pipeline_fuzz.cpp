// Fuzz target: a whole converter run on files in memory. The first byte of
// the input picks the layout (and so the paragraph reader) and the edition;
// the rest is the reference file. Besides running clean under the
// sanitizers, the run must keep these invariants:
// - it ends normally, leaves the reference file as it was and erases
//   temp1.dat;
// - temp1.dat holds no LF but in its CR LF line ends, and each of its lines
//   that holds text begins with neither a blank nor a tab and ends in a
//   blank;
// - the database file holds one record per reference counted, each opening
//   with a double quote and ending with a double quote and CR LF, and no
//   field holds a CR or an LF, whatever line ends the reference file had;
// - every double quote of the text is written twice, so the record reads as
//   exactly five fields; each field, its quotes taken once, is text the
//   reference holds (or a one-blank placeholder);
// - each record is byte for byte the one the plain position-by-position
//   rules give for its reference;
// - the evaluator, measuring that record, finds the lengths of those fields
//   counted in text characters (unless the written record holds the three
//   characters of a separator elsewhere than between its fields, or is
//   longer than the evaluator reads, below).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/memory_file_system.h"
#include "console/memory_screen.h"
#include "converter/converter_driver.h"
#include "converter/reference_buffer.h"
#include "evaluator/record_scanner.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/model_splitter.h"
#include "tests/support/pause_watching_keyboard.h"

namespace quillon {
namespace {

constexpr char kWorkFile[] = "temp1.dat";

// Keeps the last contents of every file the program erases.
class KeepingFileSystem : public FileSystem {
 public:
  explicit KeepingFileSystem(MemoryFileSystem& files) : files_(files) {}

  int open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) override {
    return files_.open_for_reading(name, file);
  }
  int open_for_writing(const std::string& name, std::unique_ptr<RawFile>& file) override {
    return files_.open_for_writing(name, file);
  }
  int create(const std::string& name, const NewFile& how, std::unique_ptr<RawFile>& file) override {
    return files_.create(name, how, file);
  }
  int rename(const std::string& from, const std::string& to) override {
    return files_.rename(from, to);
  }
  int look_up(const std::string& name, FileFacts& facts) override {
    return files_.look_up(name, facts);
  }
  int resolve(const std::string& name, std::string& target) override {
    return files_.resolve(name, target);
  }
  int lock_directory(const std::string& name, std::unique_ptr<FileLock>& lock) override {
    return files_.lock_directory(name, lock);
  }
  int erase(const std::string& name) override {
    if (files_.exists(name)) erased_[MemoryFileSystem::normalize(name)] = files_.contents(name);
    return files_.erase(name);
  }
  bool same_file(const std::string& a, const std::string& b) override {
    return files_.same_file(a, b);
  }

  const std::string* erased(const std::string& name) const {
    auto found = erased_.find(name);
    return found == erased_.end() ? nullptr : &found->second;
  }

 private:
  MemoryFileSystem& files_;
  std::map<std::string, std::string> erased_;
};

// Lines of a file as the programs write them: CR LF after every line
// (database file) or between lines only (temp1.dat, where an empty file is
// one empty line); the text holds no other CR.
std::vector<std::string_view> split_lines(std::string_view text, bool last_has_line_end) {
  std::vector<std::string_view> lines;
  if (text.empty() && last_has_line_end) return lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      FUZZ_CHECK(!last_has_line_end);
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
    if (start == text.size() && last_has_line_end) return lines;
  }
}

// The fields of a record, each "" of a field taken as one quote of the
// text. Any other quote must be one of a separator: a quote written once
// inside a field fails the check.
std::vector<std::string> split_fields(std::string_view record) {
  std::string_view body = record.substr(1, record.size() - 2);
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '"') {
      fields.back() += body[i];
    } else if (i + 1 < body.size() && body[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else {
      FUZZ_CHECK(body.substr(i, 3) == "\",\"");
      fields.emplace_back();
      i += 2;
    }
  }
  return fields;
}

// Where the three characters of a separator stand in the written record,
// overlapping ones included.
std::size_t separator_count(std::string_view record) {
  std::size_t count = 0;
  for (std::size_t at = record.find("\",\""); at != std::string_view::npos;
       at = record.find("\",\"", at + 1)) {
    ++count;
  }
  return count;
}

void check_record_against_evaluator(std::string_view record,
                                    const std::vector<std::string>& fields) {
  FieldLengths lengths{};
  measure_fields(record, lengths);
  for (std::size_t field = 0; field < fields.size(); ++field) {
    FUZZ_CHECK(lengths[field] == static_cast<int>(fields[field].size()));
  }
}

}  // namespace
}  // namespace quillon

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  if (size == 0) return 0;
  const char layout = static_cast<char>('1' + data[0] % 3);
  const int field_limit = (data[0] / 3) % 2 == 0 ? 255 : 254;
  const std::string references(reinterpret_cast<const char*>(data) + 1, size - 1);

  MemoryFileSystem memory;
  memory.set_file("refs.txt", references);
  KeepingFileSystem files(memory);
  MemoryScreen screen;
  PauseWatchingKeyboard keys(screen, std::string("refs.txt\rout.dat\r") + layout + "xx");
  Console console(screen, keys);
  FUZZ_CHECK(run_converter(console, files, field_limit) == 0);

  FUZZ_CHECK(memory.contents("refs.txt") == references);
  FUZZ_CHECK(!memory.exists(kWorkFile));
  const std::string* work = files.erased(kWorkFile);
  FUZZ_CHECK(work != nullptr);
  FUZZ_CHECK(!keys.shown().empty());
  const std::int64_t count = keys.shown().front();
  // The final screen, when there is one, repeats the total.
  FUZZ_CHECK(keys.shown().size() == (count > 0 ? 2u : 1u));
  FUZZ_CHECK(keys.shown().back() == count);

  // temp1.dat: one line per reference, no line end after the last.
  std::vector<std::string_view> work_lines = split_lines(*work, false);
  for (std::string_view line : work_lines) {
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    if (line.empty()) continue;
    FUZZ_CHECK(line.front() != ' ' && line.front() != '\t');
    FUZZ_CHECK(line.back() == ' ');
  }
  if (count == 0) {
    // Only continuation lines of layouts 1 and 3 can come before any start.
    FUZZ_CHECK(work->find("\r\n") == std::string::npos);
    FUZZ_CHECK(layout != '2' || work->empty());
  } else {
    FUZZ_CHECK(static_cast<std::int64_t>(work_lines.size()) == count);
  }

  // The loader passes over empty lines; the calls it has left over at the
  // end load an empty reference each.
  std::vector<std::string_view> loaded;
  for (std::string_view line : work_lines) {
    if (!line.empty()) loaded.push_back(line);
  }
  if (count == 0) loaded.clear();
  while (static_cast<std::int64_t>(loaded.size()) < count) loaded.emplace_back();

  const std::string& database = memory.contents("OUT.DAT");
  std::vector<std::string_view> records = split_lines(database, true);
  FUZZ_CHECK(static_cast<std::int64_t>(records.size()) == count);
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string_view record = records[i];
    FUZZ_CHECK(record.size() >= 2);
    FUZZ_CHECK(record.front() == '"');
    FUZZ_CHECK(record.back() == '"');
    FUZZ_CHECK(record.find('\r') == std::string_view::npos);
    FUZZ_CHECK(record.find('\n') == std::string_view::npos);
    FUZZ_CHECK(std::string(record) + "\r\n" == model_record(loaded[i], field_limit));
    std::vector<std::string> fields = split_fields(record);
    FUZZ_CHECK(fields.size() == 5);
    for (const std::string& field : fields) {
      FUZZ_CHECK(field.empty() || field == " " || loaded[i].find(field) != std::string_view::npos);
    }
    // A field that is a single comma makes its two separators overlap
    // (quote, comma, quote, comma, quote), and a text holding a quote, a
    // comma and a quote is written with a separator inside it: the format
    // cannot tell either from fields, and the evaluator measures such a
    // record by its own rule. The evaluator reads the first 1275 characters
    // of a line; a record can be longer when YEAR runs far to its comma and
    // the citation repeats that text, or with many quotes.
    if (separator_count(record) == fields.size() - 1 && record.size() <= kRecordLength) {
      check_record_against_evaluator(record, fields);
    }
  }
  return 0;
}
