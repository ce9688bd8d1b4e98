// The converter's work file in a run without a screen: a file without a
// name in the directory for temporary files. Nothing else can open it, so
// any number of runs may go at once, and it goes with the process however
// that ends.
#pragma once

#include <memory>
#include <string>

#include "console/file_system.h"

namespace quillon {

class WorkFile {
 public:
  WorkFile() = default;
  ~WorkFile();
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // How the file is made: without a name where the file system can, else
  // given a name for a moment; or that way in any case (to test it).
  enum class Way { kUnnamedIfPossible, kNamedForAMoment };

  // Makes the file in `directory`; `file` writes it. 0 or an errno.
  int create(const std::string& directory, std::unique_ptr<RawFile>& file,
             Way way = Way::kUnnamedIfPossible);
  // Once what writes it is closed: the file from its start, for reading it
  // back. 0 or an errno.
  int read_back(std::unique_ptr<RawFile>& file);

 private:
  int fd_ = -1;  // shares its position with the writer's duplicate
};

}  // namespace quillon
