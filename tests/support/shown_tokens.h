// A reference's tokens as the labeller's tests show them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Each token of `text` as its text with a kind letter in front (w word,
// n number, m mark, l link), and a blank in front of that where a blank
// stands before the token.
std::vector<std::string> shown_tokens(std::string_view text);

}  // namespace quillon
