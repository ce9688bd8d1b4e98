#include "splitter/labelled_fields.h"

#include <cstddef>

#include "splitter/word_lexicon.h"
#include "text/character_predicates.h"
#include "text/utf8_text.h"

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

// Whether `token` is a year's letter: one small letter right behind the
// year (1990a).
bool is_year_letter(std::string_view text, const Token& token) {
  return token.kind == TokenKind::kWord && !token.blank_before && token.size() == 1 &&
         is_lower(text[token.first]);
}

// A dash or slash between the years of a range (1988-2009, 1990/91).
bool is_range_mark(std::string_view mark) {
  return mark == "-" || mark == "/" || mark == "\xE2\x80\x93" || mark == "\xE2\x80\x94" ||
         mark == "\xE2\x80\x90" || mark == "\xE2\x80\x91";
}

// A straight quotation mark behind a blank opens what follows: it stays.
std::size_t citation_from(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const std::size_t length = closing_marks_length(text, at);
    if (length == 0) break;
    if ((text[at] == '"' || text[at] == '\'') && at > 0 && is_blank(text[at - 1])) {
      break;
    }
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
  std::size_t title = first_with(labels, TokenLabel::kTitle);
  std::size_t title_gap = 2;
  // Nearly every reference has a title: where the labels give none but
  // two containers stand in a row behind the date, the first is the title
  // (a short or odd title taken for a journal: Fontographer 4.0.4. Macworld).
  if (title == kNone && date != kNone) {
    const std::size_t first = first_with(labels, TokenLabel::kContainer, date);
    if (first != kNone) {
      const std::size_t last = run_end(labels, first, 0);
      for (std::size_t i = last + 1; i < labels.tokens.count; ++i) {
        if (labels.labels[i] == TokenLabel::kOther) continue;
        if (labels.labels[i] == TokenLabel::kContainer) {
          title = first;
          title_gap = 0;
        }
        break;
      }
    }
  }
  // Nor has a book none: a container that stands first behind the names
  // and the date, with no container word (In, Proceedings) in front of it
  // or in it, followed by its publisher, place or a note and by no volume,
  // issue or pages, is the title of an edited book taken for a chapter's
  // book (Ithake. Festschrift ... Ergon-Verlag).
  if (title == kNone && date != kNone) {
    std::size_t first = 0;
    while (first < n &&
           (labels.labels[first] == TokenLabel::kListLabel || is_name(labels.labels[first]) ||
            labels.labels[first] == TokenLabel::kDate ||
            labels.labels[first] == TokenLabel::kOther)) {
      ++first;
    }
    if (first < n && labels.labels[first] == TokenLabel::kContainer) {
      const std::size_t last = run_end(labels, first, 0);
      bool book = true;
      for (std::size_t i = 0; i <= last && book; ++i) {
        const Token& token = labels.tokens.items[i];
        book = labels.labels[i] == TokenLabel::kListLabel || is_name(labels.labels[i]) ||
               token.kind != TokenKind::kWord ||
               (word_classes(text.substr(token.first, token.size())) & kContainerCue) == 0;
      }
      TokenLabel next = TokenLabel::kOther;
      for (std::size_t i = last + 1; i < n && book; ++i) {
        const TokenLabel label = labels.labels[i];
        if (next == TokenLabel::kOther) next = label;
        book = label != TokenLabel::kVolume && label != TokenLabel::kIssue &&
               label != TokenLabel::kPages;
      }
      if (book && (next == TokenLabel::kOther || next == TokenLabel::kPublisher ||
                   next == TokenLabel::kPlace || next == TokenLabel::kNote)) {
        title = first;
        title_gap = 0;
      }
    }
  }
  found = date != kNone || title != kNone;
  if (!found) return bounds;
  const std::size_t head = date < title ? date : title;

  // AUTHOR: from behind the list label to in front of the date or title,
  // less the marks that part it from them (an initial's full stop is a
  // name's); with nothing there, the names behind the title (below).
  std::size_t first = 0;
  // A list label is one number and the marks around it: a word or a second
  // number the labels gave it is AUTHOR's, not lost.
  bool numbered = false;
  while (first < head && labels.labels[first] == TokenLabel::kListLabel &&
         (tokens[first].kind == TokenKind::kMark ||
          (tokens[first].kind == TokenKind::kNumber && !numbered))) {
    numbered = numbered || tokens[first].kind == TokenKind::kNumber;
    ++first;
  }
  std::size_t last = head;
  while (last > first && tokens[last - 1].kind == TokenKind::kMark &&
         !is_name(labels.labels[last - 1])) {
    --last;
  }
  // The full stop of an initial or an abbreviation (K., et al., eds.) is
  // the name's, whichever part the labels gave it; any other full stop at
  // AUTHOR's end parts it from what follows (Amert, Kay. The Scythe ...).
  const auto abbreviated = [&](std::size_t stop) {
    if (tokens[stop - 1].kind != TokenKind::kWord || tokens[stop].blank_before) return false;
    const std::string_view word = text.substr(tokens[stop - 1].first, tokens[stop - 1].size());
    return utf8_character_length(word) == word.size() ||
           (labels.classes[stop - 1] & kAbbreviation) != 0;
  };
  const auto is_stop = [&](std::size_t at) {
    return tokens[at].size() == 1 && text[tokens[at].first] == '.';
  };
  if (last > first && last < head && is_stop(last) && abbreviated(last)) ++last;
  if (last > first + 1 && is_stop(last - 1) && !abbreviated(last - 1)) --last;
  // A bracket that AUTHOR opens it closes too, with the full stop of the
  // word in it ((Edd.), (eds)), whatever the labels gave them.
  const auto is_mark = [&](std::size_t at, char mark) {
    return tokens[at].size() == 1 && text[tokens[at].first] == mark;
  };
  std::size_t open = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (is_mark(i, '(')) ++open;
    if (is_mark(i, ')') && open > 0) --open;
  }
  if (open > 0 && last + 1 < head && is_stop(last) && !tokens[last].blank_before &&
      is_mark(last + 1, ')')) {
    last += 2;
  } else if (open > 0 && last < head && is_mark(last, ')')) {
    ++last;
  }

  // YEAR. A date in front of the title is YEAR as printed, whole (1990a,
  // 2020, March 3, 1988-2009, n.d.): none of it is written elsewhere. A date
  // behind the title stays in CITATION, and YEAR is its year and letter.
  std::size_t date_last = kNone;
  if (date != kNone) {
    bounds.year_found = true;
    date_last = run_end(labels, date, 1);
    const std::size_t bound = title != kNone && title > date ? title : n;
    // A letter, or a range's second year, that the labels left out.
    if (date_last + 1 < bound && is_year_letter(text, tokens[date_last + 1])) ++date_last;
    if (date_last + 2 < bound && tokens[date_last + 1].kind == TokenKind::kMark &&
        tokens[date_last + 2].kind == TokenKind::kNumber && tokens[date_last + 2].size() == 4 &&
        is_range_mark(text.substr(tokens[date_last + 1].first, tokens[date_last + 1].size()))) {
      date_last += 2;
    }
    bounds.year = {tokens[date].first, tokens[date_last].last};
    if (title != kNone && title < date) {
      for (std::size_t i = date; i <= date_last; ++i) {
        if (tokens[i].kind == TokenKind::kNumber && tokens[i].size() == 4) {
          const bool letter = i + 1 <= date_last && is_year_letter(text, tokens[i + 1]);
          bounds.year = {tokens[i].first, tokens[letter ? i + 1 : i].last};
          break;
        }
      }
    }
  }

  // A date behind the title that the labels took for part of what stands
  // there (DIN's "Berlin : Press, 1993"): the first year behind the title
  // that is no link, page, volume, issue or note (an access date) is YEAR;
  // it stays in CITATION.
  if (date == kNone && title != kNone) {
    for (std::size_t i = title + 1; i < n; ++i) {
      const TokenLabel label = labels.labels[i];
      if (tokens[i].kind != TokenKind::kNumber || tokens[i].size() != 4 ||
          label == TokenLabel::kLink || label == TokenLabel::kPages ||
          label == TokenLabel::kVolume || label == TokenLabel::kIssue ||
          label == TokenLabel::kNote || label == TokenLabel::kTitle) {
        continue;
      }
      const std::string_view digits = text.substr(tokens[i].first, 4);
      if (digits < "1500" || digits > "2099") continue;
      // Not the year of an access date (accessed May 07, 2024).
      bool accessed = false;
      for (std::size_t back = i; back > title + 1 && back + 6 > i; --back) {
        accessed = accessed || (labels.classes[back - 1] & kAccessCue) != 0;
      }
      if (accessed) continue;
      bounds.year = {tokens[i].first, tokens[i].last};
      bounds.year_found = true;
      break;
    }
  }

  // The title, and CITATION behind it. Words between the date and the
  // title are the title's: no word is left out.
  std::size_t rest = 0;
  std::size_t behind = 0;  // the first token behind the title, or the date
  if (title != kNone) {
    std::size_t title_first = title;
    if (date < title) {
      for (std::size_t i = date_last + 1; i < title; ++i) {
        if (tokens[i].kind != TokenKind::kMark) {
          title_first = i;
          break;
        }
      }
    }
    const std::size_t title_last = run_end(labels, title, title_gap);
    bounds.title = {tokens[title_first].first, tokens[title_last].last};
    rest = tokens[title_last].last;
    behind = title_last + 1;
  } else {
    rest = tokens[date_last].last;
    behind = date_last + 1;
    // Behind the date's closing bracket.
    if (rest < text.size() && (text[rest] == ')' || text[rest] == ']')) ++rest;
    bounds.title = {rest, rest};
  }
  bounds.citation_first = citation_from(text, rest);

  // With nothing in front of the date or title, AUTHOR is the names that
  // stand behind them (they stay in CITATION too).
  if (first == head) {
    std::size_t name = first_with(labels, TokenLabel::kAuthor, behind);
    if (name == kNone) name = first_with(labels, TokenLabel::kEditor, behind);
    if (name != kNone) {
      first = name;
      last = run_end(labels, name, 0) + 1;
    }
  }
  const std::size_t start = first < n ? tokens[first].first : text.size();
  bounds.author = last > first ? TextSpan{start, tokens[last - 1].last} : TextSpan{start, start};
  return bounds;
}

}  // namespace quillon
