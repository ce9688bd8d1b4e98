// The kinds of file the converter writes: the five-field database (csv),
// and for reference managers CSL-JSON, BibTeX and RIS.
#pragma once

#include <string_view>

namespace quillon {

enum class OutputFormat { kCsv, kCslJson, kBibtex, kRis };

// csv, csl-json, bibtex or ris; throws UsageError for anything else.
OutputFormat output_format_named(std::string_view name);

// The format an output's name asks for by its extension (.json, .bib,
// .ris, any case), csv for every other name and for -.
OutputFormat output_format_of_name(std::string_view name);

}  // namespace quillon
