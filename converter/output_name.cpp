#include "converter/output_name.h"

#include "text/character_predicates.h"

namespace quillon {

std::string capitalise_file_name(std::string name) {
  std::size_t slash = name.rfind('/');
  std::size_t first = slash == std::string::npos ? 0 : slash + 1;
  for (std::size_t i = first; i < name.size(); ++i) name[i] = to_upper(name[i]);
  return name;
}

}  // namespace quillon
