#include "converter/conversion.h"

#include <cerrno>
#include <utility>

#include "files/run_error.h"
#include "text/text_blocks.h"

namespace quillon {

namespace {

// The work file is read back through the file this run wrote, rewound,
// never by its name: another process could have put a link, another file
// or a FIFO by that name meanwhile, and a name that no longer leads to the
// file written stops the run.
void read_back(WorkFile& work, InstructionSet instructions) {
  std::unique_ptr<RawFile> file = work.out.release();
  int error = 0;
  if (work.named_in != nullptr) {
    FileIdentity written;
    FileFacts named;
    error = file->identify(written);
    if (error == 0) error = work.named_in->look_up(work.name, named);
    if (error == 0 && (named.kind != FileKind::kRegular || named.identity != written)) {
      error = EACCES;
    }
  }
  if (error == 0) error = file->rewind();
  if (error != 0) fail(error, Operation::kOpen, work.name);
  work.in.adopt(std::move(file), work.name, instructions, TextSource::kOwnFile);
}

}  // namespace

void WorkFile::create(FileSystem& files, const std::string& file_name) {
  NewFile how;
  how.read_back = true;
  out.create(files, file_name, how);
  adopt(out.release(), file_name);
  named_in = &files;
}

void WorkFile::adopt(std::unique_ptr<RawFile> file, const std::string& file_name) {
  name = file_name;
  auto checked = std::make_unique<ReadBackCheck>(std::move(file));
  check = checked.get();
  out.adopt(std::move(checked), name);
}

void convert_references(Conversion& run, RecordOutput& records, ConversionDisplay& display) {
  ParagraphReader reader(run.layout, run.references, run.work.out);
  while (reader.next_reference()) display.reading(reader.count());
  run.count = reader.count();
  display.references_read(run.count);
  read_back(run.work, run.instructions);
  display.work_file_reopened();
  for (std::int64_t number = 1; number <= run.count; ++number) {
    display.rewriting(number, run.count);
    std::string_view reference = run.work.in.read_filled_line(run.spill.room());
    run.notices.note(records.write(reference), number);
  }
  confirm_read_back(*run.work.check, run.work.name);
}

}  // namespace quillon
