#include "converter/output_format.h"

#include <string>

#include "cli/command_line.h"
#include "text/character_predicates.h"

namespace quillon {

namespace {

bool ends_with_folded(std::string_view name, std::string_view extension) {
  if (name.size() <= extension.size()) return false;
  const std::string_view tail = name.substr(name.size() - extension.size());
  if (!equals_folded(tail, extension)) return false;
  // A name that is only the extension (.bib) names a hidden file, not a kind.
  const char before = name[name.size() - extension.size() - 1];
  return before != '/';
}

}  // namespace

OutputFormat output_format_named(std::string_view name) {
  if (name == "csv") return OutputFormat::kCsv;
  if (name == "csl-json") return OutputFormat::kCslJson;
  if (name == "bibtex") return OutputFormat::kBibtex;
  if (name == "ris") return OutputFormat::kRis;
  throw UsageError{"unknown format '" + std::string(name) +
                   "': choose csv, csl-json, bibtex or ris"};
}

OutputFormat output_format_of_name(std::string_view name) {
  if (ends_with_folded(name, ".json")) return OutputFormat::kCslJson;
  if (ends_with_folded(name, ".bib")) return OutputFormat::kBibtex;
  if (ends_with_folded(name, ".ris")) return OutputFormat::kRis;
  return OutputFormat::kCsv;
}

}  // namespace quillon
