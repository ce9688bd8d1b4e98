#include "cli/program_version.h"

#include "quillon_commit.h"

#ifndef QUILLON_VERSION
#error "QUILLON_VERSION must be set to the project's version"
#endif

namespace quillon {

std::string_view project_version() { return QUILLON_VERSION; }

std::string_view build_commit() { return QUILLON_COMMIT; }

std::string version_text(std::string_view program) {
  std::string text(program);
  text += ' ';
  text += project_version();
  if (!build_commit().empty()) {
    text += " (commit ";
    text += build_commit();
    text += ')';
  }
  text += '\n';
  return text;
}

}  // namespace quillon
