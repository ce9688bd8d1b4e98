// A reference cut into the tokens that the labeller labels: words, numbers,
// single marks (punctuation, brackets, quotation marks, dashes) and whole
// links. Blanks part tokens and belong to none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillon {

enum class TokenKind : std::uint8_t {
  kWord,    // letters, and an apostrophe between two of them (O’Brien)
  kNumber,  // digits
  kMark,    // one character that is neither letter, digit nor blank
  kLink,    // a URL or DOI, up to the next blank, less closing marks
};

// Plain values, left unset until tokenize() writes them: a reference that
// the labeller does not see costs nothing.
struct Token {
  std::uint16_t first;  // byte offsets [first, last) in the text
  std::uint16_t last;
  TokenKind kind;
  bool blank_before;
  std::size_t size() const { return last - first; }
};

// A reference's first 1020 bytes (and a UTF-8 character the cut splits)
// give at most that many tokens.
inline constexpr std::size_t kMaxTokens = 1024;

struct ReferenceTokens {
  std::array<Token, kMaxTokens> items;
  std::size_t count = 0;
};

// Cuts `text` (at most kMaxTokens bytes are looked at) into `tokens`.
void tokenize(std::string_view text, ReferenceTokens& tokens);

}  // namespace quillon
