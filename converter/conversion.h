// The conversion itself, the one loop of both the dialogue and the command
// line: every reference of the reference file gathered into one line of the
// work file, the work file read back from its start through the same file,
// and one record written for each of its lines. What is shown as it goes
// belongs to the caller (a ConversionDisplay), and so does what a record is
// (a RecordOutput); the files are opened and the output put in place by the
// caller too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "converter/paragraph_reader.h"
#include "converter/record_writer.h"
#include "converter/run_notices.h"
#include "files/file_system.h"
#include "files/read_back_check.h"
#include "splitter/reference_buffer.h"
#include "text/instruction_set.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

namespace quillon {

// What a conversion shows as it goes: the dialogue's screens, the command
// line's progress line.
class ConversionDisplay {
 public:
  virtual ~ConversionDisplay() = default;

  // Reference `number` (from 1) has begun in the reading phase.
  virtual void reading(std::int64_t number) = 0;
  // The reading phase has ended with `count` references; the work file is
  // read back next.
  virtual void references_read(std::int64_t count) = 0;
  // The work file is open again from its start; the records come next.
  virtual void work_file_reopened() = 0;
  // Record `number` of `count` is next, before its reference is read, so
  // that a read that fails leaves its number shown.
  virtual void rewriting(std::int64_t number, std::int64_t count) = 0;
};

// The output step: one record for each reference.
class RecordOutput {
 public:
  virtual ~RecordOutput() = default;

  // Writes the record of `reference`, a line of the work file with the
  // slack behind it that write_record() asks for, and tells what happened
  // to it.
  virtual RecordFacts write(std::string_view reference) = 0;
};

// The database file's records: five quoted fields, as write_record() makes
// them.
class DatabaseRecords final : public RecordOutput {
 public:
  DatabaseRecords(TextWriter& database, int field_limit, InstructionSet instructions)
      : database_(database), field_limit_(field_limit), instructions_(instructions) {}

  RecordFacts write(std::string_view reference) override {
    return write_record(reference, field_limit_, instructions_, database_);
  }

 private:
  TextWriter& database_;
  const int field_limit_;
  const InstructionSet instructions_;
};

// Every reference as one line, written, then read back through the same
// file, summed both ways, so that a change made to it in place meanwhile is
// found before the output is put in place.
struct WorkFile {
  std::string name;  // what failures report
  TextWriter out;
  TextReader in;
  ReadBackCheck* check = nullptr;  // the file through both
  // Where the file has a name in a directory that other processes may
  // write in: reading back first makes sure that the name still leads to
  // the file written, before anything is written to the output and before
  // the name, which the run erases at its end, is touched.
  FileSystem* named_in = nullptr;

  // Creates the file by `file_name` in `files`, for writing and reading
  // back; a failure is a run-time stop.
  void create(FileSystem& files, const std::string& file_name);
  // Takes `file`, which has no name in any directory, open for writing and
  // for reading back.
  void adopt(std::unique_ptr<RawFile> file, const std::string& file_name);
};

// What a conversion works on, held by the driver for the whole run.
struct Conversion {
  explicit Conversion(InstructionSet chosen) : instructions(chosen) {}

  // The one choice of instructions for every pass over the text.
  const InstructionSet instructions;
  Layout layout = Layout::kHangingIndent;
  TextReader references;
  WorkFile work;
  std::int64_t count = 0;  // references read; later the records to write
  // A reference line that does not lie whole in the reader's block.
  ReferenceSpill spill;
  RunNotices notices;
};

// Reads the references, reads the work file back and writes their records
// through `records`; then makes sure the work file read back was the one
// written. The output is not committed and the inputs stay open.
void convert_references(Conversion& run, RecordOutput& records, ConversionDisplay& display);

}  // namespace quillon
