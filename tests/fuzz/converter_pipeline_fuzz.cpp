// Fuzz target: a whole converter run on files in memory. The first byte of
// the input picks the layout (and so the paragraph reader), the edition and
// the file's form; the rest is the reference file's text: its bytes as
// they are, or the code units of a UTF-16 file in either byte order. Besides
// running clean under the sanitizers, the run must keep these invariants:
// - the file in another form gives the same run, screens and database
//   file: the bytes behind a UTF-8 mark as the bytes alone, and a UTF-16
//   file as its text in UTF-8 (behind a UTF-8 mark, so that a first U+FEFF
//   of the text stays text);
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
// - no field of a record begins or ends inside a UTF-8 character that its
//   reference holds whole, and where the reference file's text is valid
//   UTF-8 (a UTF-16 file's always is), so are temp1.dat and the database;
// - the final screen tells, under its ready line, how many references were
//   cut at 1020 characters, have a field longer than the limit, have no
//   year, and the first of each;
// - the evaluator, measuring that record, finds the lengths of those fields
//   counted in text characters (unless the record is longer than the
//   evaluator reads, below): a field that is a comma alone, or a text that
//   holds a quote, a comma and a quote, measures as it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "converter/converter_dialogue.h"
#include "evaluator/record_scanner.h"
#include "screen/console.h"
#include "splitter/field_bounds.h"
#include "splitter/reference_buffer.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/model_splitter.h"
#include "tests/support/pause_watching_keyboard.h"
#include "tests/support/record_checks.h"
#include "tests/support/text_forms.h"
#include "text/utf8_text.h"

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
  int sync_directory(const std::string& name) override { return files_.sync_directory(name); }
  int may_follow(const std::string& name) override { return files_.may_follow(name); }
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

void check_record_against_evaluator(std::string_view record,
                                    const std::vector<std::string>& fields) {
  FieldLengths lengths{};
  measure_fields(record, lengths);
  for (std::size_t field = 0; field < fields.size(); ++field) {
    FUZZ_CHECK(lengths[field] == static_cast<int>(fields[field].size()));
  }
}

// What a run showed and left.
struct Outcome {
  std::string database;
  std::string work;  // temp1.dat as it was erased
  std::vector<std::int64_t> shown;
  std::vector<std::string> notices;
};

Outcome convert(const std::string& file, char layout, int field_limit) {
  MemoryFileSystem memory;
  memory.set_file("refs.txt", file);
  KeepingFileSystem files(memory);
  MemoryScreen screen;
  PauseWatchingKeyboard keys(screen, std::string("refs.txt\rout.dat\r") + layout + "xx");
  Console console(screen, keys);
  FUZZ_CHECK(run_converter_dialogue(console, files, field_limit) == 0);
  FUZZ_CHECK(memory.contents("refs.txt") == file);
  FUZZ_CHECK(!memory.exists(kWorkFile));
  const std::string* work = files.erased(kWorkFile);
  FUZZ_CHECK(work != nullptr);
  return {memory.contents("OUT.DAT"), *work, keys.shown(), keys.notices()};
}

// The field's text stands in the reference where neither of its ends cuts
// a UTF-8 character of the reference in two.
bool found_whole(std::string_view reference, std::string_view field) {
  for (std::size_t at = reference.find(field); at != std::string_view::npos;
       at = reference.find(field, at + 1)) {
    if (!splits_a_character(reference, at) && !splits_a_character(reference, at + field.size())) {
      return true;
    }
  }
  return false;
}

// The final screen's line for `count` references, the first `first`.
std::string notice(std::int64_t count, std::int64_t first, const std::string& one,
                   const std::string& many) {
  if (count == 0) return "";
  return "      " + std::to_string(count) + (count == 1 ? one : many) +
         (count == 1 ? " (REFERENCE " : " (FIRST: REFERENCE ") + std::to_string(first) + ")";
}

struct Tally {
  std::int64_t count = 0;
  std::int64_t first = 0;
  void note(bool happened, std::int64_t number) {
    if (happened && count++ == 0) first = number;
  }
};

}  // namespace
}  // namespace quillon

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  if (size == 0) return 0;
  const char layout = static_cast<char>('1' + data[0] % 3);
  const int field_limit = (data[0] / 3) % 2 == 0 ? 255 : 254;
  const int form = (data[0] / 6) % 3;  // 0 bytes, 1 UTF-16 little endian, 2 big endian
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A zero byte makes no text file, a run-time stop that the tests of
  // reading check: here each is a byte 1.
  std::replace(bytes.begin(), bytes.end(), '\0', '\1');
  // The reference file of this run, and the same text in another form.
  std::string references = bytes;
  std::string other_form;
  if (form == 0) {
    // Bytes that begin with a mark of their own read otherwise behind one.
    const bool marked = bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
                        bytes.starts_with("\xFE\xFF");
    if (!marked) other_form = "\xEF\xBB\xBF" + bytes;
  } else {
    const bool big_endian = form == 2;
    references = "\xEF\xBB\xBF" + utf8_of_utf16_bytes(bytes, big_endian);
    other_form = (big_endian ? "\xFE\xFF" : "\xFF\xFE") + bytes;
  }

  const Outcome outcome = convert(references, layout, field_limit);
  if (!other_form.empty()) {
    const Outcome other = convert(other_form, layout, field_limit);
    FUZZ_CHECK(other.database == outcome.database);
    FUZZ_CHECK(other.work == outcome.work);
    FUZZ_CHECK(other.shown == outcome.shown);
    FUZZ_CHECK(other.notices == outcome.notices);
  }
  const std::string* work = &outcome.work;
  FUZZ_CHECK(!outcome.shown.empty());
  const std::int64_t count = outcome.shown.front();
  // The final screen, when there is one, repeats the total.
  FUZZ_CHECK(outcome.shown.size() == (count > 0 ? 2u : 1u));
  FUZZ_CHECK(outcome.shown.back() == count);
  // Valid UTF-8 in, valid UTF-8 out.
  std::string_view text = references;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Bytes behind a UTF-16 mark are read as UTF-16: their Ctrl-Z is a code
  // unit, not a byte.
  std::string decoded;
  if (form == 0 && (references.starts_with("\xFE\xFF") || references.starts_with("\xFF\xFE"))) {
    decoded = utf8_of_utf16_bytes(text.substr(2), text.starts_with("\xFE\xFF"));
    text = decoded;
  }
  const std::size_t ctrl_z = text.find('\x1a');
  // Text behind the Ctrl-Z that ends it, other than Ctrl-Z bytes.
  const bool behind_ctrl_z =
      ctrl_z != std::string_view::npos && text.find_first_not_of('\x1a', ctrl_z) != text.npos;
  text = text.substr(0, ctrl_z);
  const bool valid_input = form != 0 || is_valid_utf8(text);
  if (form != 0) FUZZ_CHECK(is_valid_utf8(text));
  if (valid_input) {
    FUZZ_CHECK(is_valid_utf8(*work));
    FUZZ_CHECK(is_valid_utf8(outcome.database));
  }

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

  const std::string& database = outcome.database;
  std::vector<std::string_view> records = split_lines(database, true);
  FUZZ_CHECK(static_cast<std::int64_t>(records.size()) == count);
  Tally cut;
  Tally over_limit;
  Tally no_year;
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string_view record = records[i];
    FUZZ_CHECK(record.size() >= 2);
    FUZZ_CHECK(record.front() == '"');
    FUZZ_CHECK(record.back() == '"');
    FUZZ_CHECK(record.find('\r') == std::string_view::npos);
    FUZZ_CHECK(record.find('\n') == std::string_view::npos);
    const ModelSplit model = model_split(loaded[i], field_limit);
    // The plain rules' record for a year-comma reference; five fields that
    // keep every letter and digit for a labelled one.
    FUZZ_CHECK(record_mismatch(loaded[i], field_limit, std::string(record) + "\r\n").empty());
    // Each "" of a field is one quote of the text; a quote written once
    // inside a field makes no record.
    std::vector<std::string> fields = record_fields(std::string(record) + "\r\n");
    FUZZ_CHECK(fields.size() == 5);
    bool longer = false;
    for (const std::string& field : fields) {
      FUZZ_CHECK(field.empty() || field == " " || found_whole(loaded[i], field));
      longer = longer || static_cast<int>(field.size()) > field_limit;
    }
    const auto number = static_cast<std::int64_t>(i + 1);
    cut.note(loaded[i].size() > kReferenceLength, number);
    over_limit.note(longer, number);
    no_year.note(model.record.empty() ? fields[1].empty() : !model.year_taken, number);
    // The evaluator reads the first 1275 characters of a line; a record can
    // be longer when YEAR runs far to its comma and the citation repeats
    // that text, or with many quotes.
    if (record.size() <= kRecordLength) check_record_against_evaluator(record, fields);
  }
  if (count > 0) {
    // The lines under the ready line, in their order, then empty rows.
    std::vector<std::string> expected;
    const std::string over = " A FIELD OVER " + std::to_string(field_limit) + " CHARACTERS";
    for (const std::string& line :
         {notice(cut.count, cut.first, " REFERENCE WAS CUT AT 1020 CHARACTERS",
                 " REFERENCES WERE CUT AT 1020 CHARACTERS"),
          notice(over_limit.count, over_limit.first, " REFERENCE HAS" + over,
                 " REFERENCES HAVE" + over),
          notice(no_year.count, no_year.first, " REFERENCE HAS NO YEAR",
                 " REFERENCES HAVE NO YEAR")}) {
      if (!line.empty()) expected.push_back(line);
    }
    if (behind_ctrl_z) {
      expected.push_back("      TEXT AFTER A CTRL-Z BYTE (IN REFERENCE " + std::to_string(count) +
                         ") WAS NOT READ");
    }
    // Four lines begin a row higher, in the empty row above them.
    if (expected.size() < 4) expected.insert(expected.begin(), "");
    expected.resize(4);
    FUZZ_CHECK(outcome.notices == expected);
  }
  return 0;
}
