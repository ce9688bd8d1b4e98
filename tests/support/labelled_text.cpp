#include "tests/support/labelled_text.h"

#include <stdexcept>

namespace quillon {

std::string labelled_text(std::string_view marked, ReferenceLabels& labels) {
  std::string text;
  std::string letters;  // one a byte of text
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] == '[' && i + 2 < marked.size() && marked[i + 2] == ':' &&
        kLabelLetters.find(marked[i + 1]) != std::string_view::npos) {
      const char letter = marked[i + 1];
      const std::size_t close = marked.find(']', i + 3);
      if (close == std::string_view::npos) throw std::invalid_argument("unclosed part");
      const std::string_view part = marked.substr(i + 3, close - i - 3);
      text += part;
      letters.append(part.size(), letter);
      i = close;
      continue;
    }
    text += marked[i];
    letters += 'O';
  }
  tokenize(text, labels.tokens);
  for (std::size_t t = 0; t < labels.tokens.count; ++t) {
    const std::size_t label = kLabelLetters.find(letters[labels.tokens.items[t].first]);
    labels.labels[t] = static_cast<TokenLabel>(label);
  }
  look_up_classes(text, labels);
  return text;
}

}  // namespace quillon
