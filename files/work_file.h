// The converter's work file in a run without a screen: a file without a
// name in the directory for temporary files, open for writing and for
// reading back. Nothing else can open it, so any number of runs may go at
// once, and it goes with the process however that ends.
#pragma once

#include <memory>
#include <string>

#include "files/file_system.h"

namespace quillon {

// How the file is made: without a name where the file system can, else
// given a name for a moment; or that second way in any case (to test it).
enum class WorkFileWay { kUnnamedIfPossible, kNamedForAMoment };

// Makes the file in `directory`: written through `file`, then rewound and
// read back through it. 0 or an errno.
int create_work_file(const std::string& directory, std::unique_ptr<RawFile>& file,
                     WorkFileWay way = WorkFileWay::kUnnamedIfPossible);

}  // namespace quillon
