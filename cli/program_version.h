// The version of the programs, as the build names it: the project's version
// and, when the sources came from git, the commit they were built from.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

std::string_view project_version();
// Empty when not known (sources without git).
std::string_view build_commit();

// "PROGRAM VERSION (commit COMMIT)" and a line end, as --version prints it.
std::string version_text(std::string_view program);

}  // namespace quillon
