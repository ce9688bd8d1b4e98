#include "tests/support/shown_tokens.h"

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

}  // namespace quillon
