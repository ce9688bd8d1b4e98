// What the labeller's tests show and take: a reference's tokens, and the
// references of the committed style lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Each token of `text` as its text with a kind letter in front (w word,
// n number, m mark, l link), and a blank in front of that where a blank
// stands before the token.
std::vector<std::string> shown_tokens(std::string_view text);

// Every reference (a non-empty line) of the committed lists in
// tests/data/styles, under the source folder `source`.
std::vector<std::string> committed_references(const std::string& source);

}  // namespace quillon
