// A text output that takes the place of an earlier file only when it is
// complete: a ReplacedFile written through a TextWriter, and synced at the
// end before it is renamed onto that file.
#pragma once

#include <string>

#include "files/file_system.h"
#include "files/replaced_file.h"
#include "text/text_writer.h"

namespace quillon {

class ReplacedOutput {
 public:
  using Links = ReplacedFile::Links;

  ReplacedOutput() = default;
  ReplacedOutput(const ReplacedOutput&) = delete;
  ReplacedOutput& operator=(const ReplacedOutput&) = delete;

  // Failures as ReplacedFile::create reports them.
  void create(FileSystem& files, const std::string& name, Links links) {
    writer_.adopt(file_.create(files, name, links), name);
  }
  TextWriter& writer() { return writer_; }
  // Writes out, syncs and closes the file (a failure is a run-time stop at
  // closing `name`), then puts it in place as ReplacedFile::commit does.
  void commit() {
    writer_.close_synced();
    file_.commit();
  }

 private:
  // Declared first, so destroyed last: without a commit the writer lets the
  // file go, without writing what is buffered, before the temporary is
  // removed.
  ReplacedFile file_;
  TextWriter writer_;
};

}  // namespace quillon
