#include "tests/support/shown_tokens.h"

#include <filesystem>
#include <fstream>

#include "splitter/reference_tokens.h"

namespace quillon {

std::vector<std::string> shown_tokens(std::string_view text) {
  ReferenceTokens tokens;
  tokenize(text, tokens);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < tokens.count; ++i) {
    const Token& t = tokens.items[i];
    std::string shown = t.blank_before ? " " : "";
    shown += "wnml"[static_cast<int>(t.kind)];
    shown += text.substr(t.first, t.size());
    out.push_back(shown);
  }
  return out;
}

std::vector<std::string> committed_references(const std::string& source) {
  std::vector<std::string> references;
  for (const auto& entry : std::filesystem::directory_iterator(source + "/tests/data/styles")) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty()) references.push_back(line);
    }
  }
  return references;
}

}  // namespace quillon
