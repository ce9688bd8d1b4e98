// The database file's name as the converter uses it.
#pragma once

#include <string>

namespace quillon {

// Puts the letters a to z of the file's own name (the part after its last
// '/') in capitals; the directories in front of it are used as typed.
std::string capitalise_file_name(std::string name);

}  // namespace quillon
