// A file that takes the place of an earlier one only when it is complete.
// It is written under a temporary name in the directory of the file it
// replaces (".NAME.partial-XXXXXX"), put on the disk as it is written (an
// EarlySyncedFile), and renamed onto that file; until then an earlier file
// of that name stays as it was, and a run that stops early takes the
// temporary away with it.
#pragma once

#include <memory>
#include <string>

#include "files/file_system.h"

namespace quillon {

class ReplacedFile {
 public:
  // A name the user typed leads, through its links, to the file replaced
  // (as cp does); a name the program chooses is replaced as a name.
  enum class Links { kFollow, kReplace };

  ReplacedFile() = default;
  // Without a commit, the temporary is removed: let its file go first.
  ~ReplacedFile();
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // Makes the temporary and hands it out open for writing. Failures are
  // run-time stops at creating `name`, as creating the file itself would
  // report them: a missing directory, a directory by that name, an earlier
  // file that may not be written.
  std::unique_ptr<RawFile> create(FileSystem& files, const std::string& name, Links links);
  // Renames the temporary, written, synced and closed by now, onto the
  // name; a failure is a run-time stop at closing `name`. Then syncs the
  // directory: its failure is a stop that says the file is complete and in
  // place.
  void commit();

 private:
  void abandon();

  FileSystem* files_ = nullptr;
  std::string name_;       // as given: what failures report
  std::string target_;     // the name replaced
  std::string temporary_;  // empty when there is none (any more)
};

// The temporary's name for `target` with the random part `bits`: in the
// same directory, hidden, and saying what it is.
std::string temporary_name(const std::string& target, unsigned long long bits);

}  // namespace quillon
