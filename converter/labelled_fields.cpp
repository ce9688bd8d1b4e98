#include "converter/labelled_fields.h"

#include <cstddef>

#include "console/utf8_text.h"
#include "converter/word_lexicon.h"

namespace quillon {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool is_name(TokenLabel label) {
  return label == TokenLabel::kAuthor || label == TokenLabel::kEditor;
}

// The first token from `from` on with `label`, or kNone.
std::size_t first_with(const ReferenceLabels& labels, TokenLabel label, std::size_t from = 0) {
  for (std::size_t i = from; i < labels.tokens.count; ++i) {
    if (labels.labels[i] == label) return i;
  }
  return kNone;
}

// The last token of the run of `label` that begins at `first`; a run goes
// on over a gap of one or two other tokens into more of the same label
// (a title's inner marks that the model gave to another part).
std::size_t run_end(const ReferenceLabels& labels, std::size_t first, std::size_t gap) {
  const TokenLabel label = labels.labels[first];
  std::size_t last = first;
  for (std::size_t i = first + 1; i < labels.tokens.count && i <= last + gap + 1; ++i) {
    if (labels.labels[i] == label) last = i;
  }
  return last;
}

// Marks that close a title or part it from what follows: . , ; : and the
// closing quotation marks and their straight forms.
std::size_t closing_marks_length(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c == ' ' || c == '\t' || c == '.' || c == ',' || c == ';' || c == ':' || c == '"' ||
      c == '\'') {
    return 1;
  }
  for (std::string_view mark :
       {"\xE2\x80\x9D", "\xE2\x80\x99", "\xC2\xBB", "\xE2\x80\xBA", "\xC2\xA0"}) {
    if (text.substr(at, mark.size()) == mark) return mark.size();
  }
  return 0;
}

std::size_t citation_from(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const std::size_t length = closing_marks_length(text, at);
    if (length == 0) break;
    at += length;
  }
  return at;
}

}  // namespace

FieldBounds fields_from_labels(std::string_view text, const ReferenceLabels& labels, bool& found) {
  const std::size_t n = labels.tokens.count;
  const auto& tokens = labels.tokens.items;
  FieldBounds bounds;
  bounds.end = TitleEnd::kSentence;
  const std::size_t date = first_with(labels, TokenLabel::kDate);
  const std::size_t title = first_with(labels, TokenLabel::kTitle);
  found = date != kNone || title != kNone;
  if (!found) return bounds;
  const std::size_t head = date < title ? date : title;

  // AUTHOR: from behind the list label to in front of the date or title,
  // less the marks that part it from them (an initial's full stop is a
  // name's); with nothing there, the names behind the title.
  std::size_t first = 0;
  while (first < head && labels.labels[first] == TokenLabel::kListLabel) ++first;
  std::size_t last = head;
  while (last > first && tokens[last - 1].kind == TokenKind::kMark &&
         !is_name(labels.labels[last - 1])) {
    --last;
  }
  // The full stop of an initial or an abbreviation (K., et al., eds.) is
  // the name's, whichever part the labels gave it.
  if (last > first && last < head && text[tokens[last].first] == '.' && tokens[last].size() == 1 &&
      !tokens[last].blank_before && tokens[last - 1].kind == TokenKind::kWord) {
    const std::string_view word = text.substr(tokens[last - 1].first, tokens[last - 1].size());
    if (utf8_character_length(word) == word.size() || (word_classes(word) & kAbbreviation)) {
      ++last;
    }
  }
  if (first == head) {
    std::size_t name = first_with(labels, TokenLabel::kAuthor, head);
    if (name == kNone) name = first_with(labels, TokenLabel::kEditor, head);
    if (name != kNone) {
      first = name;
      last = run_end(labels, name, 0) + 1;
    }
  }
  const std::size_t start = first < n ? tokens[first].first : text.size();
  bounds.author = last > first ? TextSpan{start, tokens[last - 1].last} : TextSpan{start, start};

  // YEAR: the date's four digits and a letter right behind them, or its
  // words when it has no year.
  if (date != kNone) {
    const std::size_t date_last = run_end(labels, date, 0);
    bounds.year = {tokens[date].first, tokens[date_last].last};
    for (std::size_t i = date; i <= date_last; ++i) {
      if (tokens[i].kind == TokenKind::kNumber && tokens[i].size() == 4) {
        std::size_t end = tokens[i].last;
        if (i + 1 <= date_last && tokens[i + 1].kind == TokenKind::kWord &&
            !tokens[i + 1].blank_before && tokens[i + 1].size() == 1 && text[end] >= 'a' &&
            text[end] <= 'z') {
          end = tokens[i + 1].last;
        }
        bounds.year = {tokens[i].first, end};
        bounds.year_found = true;
        break;
      }
    }
    // n.d. and its kind count as a year that the style printed.
    bounds.year_found = true;
  }

  // The title, and CITATION behind it. Words between the date and the
  // title are the title's: no word is left out.
  std::size_t rest = 0;
  if (title != kNone) {
    std::size_t title_first = title;
    if (date < title) {
      for (std::size_t i = run_end(labels, date, 0) + 1; i < title; ++i) {
        if (tokens[i].kind != TokenKind::kMark) {
          title_first = i;
          break;
        }
      }
    }
    const std::size_t title_last = run_end(labels, title, 2);
    bounds.title = {tokens[title_first].first, tokens[title_last].last};
    rest = tokens[title_last].last;
  } else {
    rest = tokens[run_end(labels, date, 0)].last;
    // Behind the date's closing bracket.
    if (rest < text.size() && (text[rest] == ')' || text[rest] == ']')) ++rest;
    bounds.title = {rest, rest};
  }
  bounds.citation = citation_from(text, rest);
  return bounds;
}

}  // namespace quillon
