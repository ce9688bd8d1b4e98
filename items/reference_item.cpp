#include "items/reference_item.h"

#include <cstddef>
#include <string_view>

#include "splitter/word_lexicon.h"
#include "text/character_predicates.h"

namespace quillon {

namespace {

using namespace std::string_view_literals;

bool starts_with_folded(std::string_view word, std::string_view lower) {
  return word.size() >= lower.size() && equals_folded(word.substr(0, lower.size()), lower);
}

// Marks that stand around a part and are not its: quotation marks,
// brackets and the separators.
std::size_t edge_mark_length(std::string_view text, bool leading) {
  if (text.empty()) return 0;
  const char c = leading ? text.front() : text.back();
  // Control characters too: written as blanks, they would stand at a
  // value's ends.
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return 1;
  if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == ':' || c == '"' || c == '\'' ||
      (leading && (c == '(' || c == '[' || c == '.')) || (!leading && (c == ')' || c == ']'))) {
    return 1;
  }
  // The other marks are of two or three bytes: E2 or C2 first.
  const unsigned char lead = static_cast<unsigned char>(
      leading ? text.front() : text[text.size() >= 3 ? text.size() - 3 : 0]);
  const unsigned char pair = static_cast<unsigned char>(
      leading ? text.front() : text[text.size() >= 2 ? text.size() - 2 : 0]);
  if (lead != 0xE2 && lead != 0xC2 && pair != 0xC2) return 0;
  for (std::string_view mark :
       {"\xE2\x80\x9C"sv, "\xE2\x80\x9D"sv, "\xE2\x80\x98"sv, "\xE2\x80\x99"sv, "\xC2\xAB"sv,
        "\xC2\xBB"sv, "\xE2\x80\x9E"sv, "\xE2\x80\xB9"sv, "\xE2\x80\xBA"sv, "\xC2\xA0"sv}) {
    if (text.size() >= mark.size() &&
        (leading ? text.substr(0, mark.size()) : text.substr(text.size() - mark.size())) == mark) {
      return mark.size();
    }
  }
  return 0;
}

// `span` less the marks at its ends; a closing bracket stays when the
// span opens one (Seals (Second Series)).
TextSpan trimmed(std::string_view text, TextSpan span) {
  while (!span.empty()) {
    const std::size_t n = edge_mark_length(span_text(text, span), true);
    if (n == 0) break;
    span.first += n;
  }
  while (!span.empty()) {
    const std::string_view part = span_text(text, span);
    const std::size_t n = edge_mark_length(part, false);
    if (n == 0) break;
    if ((part.back() == ')' && part.find('(') != std::string_view::npos) ||
        (part.back() == ']' && part.find('[') != std::string_view::npos)) {
      break;
    }
    if (part.back() == '\'' && part.size() > 1 && part[part.size() - 2] != ' ' &&
        span_text(text, {span.first, span.first + 1}) != "'") {
      break;  // an apostrophe ending a word (Wilkins')
    }
    span.last -= n;
  }
  return span;
}

struct Run {
  std::size_t first = 0;  // tokens [first, last)
  std::size_t last = 0;
};

// Every part empty; the lists' slots behind their counts are left as they
// are, unread.
void clear(ReferenceItem& item) {
  item.author.count = 0;
  item.editor.count = 0;
  item.note_count = 0;
  for (TextSpan* span :
       {&item.year, &item.title, &item.container, &item.volume, &item.issue, &item.page_first,
        &item.page_last, &item.publisher, &item.place, &item.doi, &item.url, &item.isbn,
        &item.series, &item.edition, &item.number, &item.genre}) {
    *span = TextSpan{};
  }
  item.month = 0;
  item.day = 0;
  item.type = ItemType::kDocument;
}

class ItemBuilder {
 public:
  ItemBuilder(std::string_view text, const ReferenceLabels& labels, ReferenceItem& item)
      : text_(text),
        labels_(labels),
        tokens_(labels.tokens.items),
        count_(labels.tokens.count),
        item_(item) {}

  void build() {
    clear(item_);
    std::size_t i = 0;
    while (i < count_) {
      const TokenLabel label = labels_.labels[i];
      Run run = run_from(i, label);
      i = run.last;
      take(label, run);
    }
    split_title();
    series_of_book();
    guess_type();
  }

 private:
  std::string_view word(std::size_t i) const {
    return text_.substr(tokens_[i].first, tokens_[i].size());
  }
  // word_classes() of token i: the labeller's for a word.
  std::uint16_t classes_of(std::size_t i) const {
    return tokens_[i].kind == TokenKind::kWord ? labels_.classes[i] : word_classes(word(i));
  }
  TextSpan tokens_span(std::size_t first, std::size_t last) const {
    return first < last ? TextSpan{tokens_[first].first, tokens_[last - 1].last} : TextSpan{0, 0};
  }

  // The run of `label` from `first`, going on over one or two marks into
  // more of it (a title's inner marks that the model gave to another part).
  Run run_from(std::size_t first, TokenLabel label) const {
    std::size_t last = first + 1;
    while (true) {
      while (last < count_ && labels_.labels[last] == label) ++last;
      std::size_t gap = last;
      while (gap < count_ && gap < last + max_gap(label) && labels_.labels[gap] != label &&
             tokens_[gap].kind == TokenKind::kMark && joins(label, word(gap))) {
        ++gap;
      }
      if (gap > last && gap < count_ && labels_.labels[gap] == label) {
        last = gap;
        continue;
      }
      return {first, last};
    }
  }
  static std::size_t max_gap(TokenLabel label) {
    switch (label) {
      case TokenLabel::kTitle:
      case TokenLabel::kAuthor:
      case TokenLabel::kEditor:
        return 2;
      case TokenLabel::kContainer:
      case TokenLabel::kPublisher:
      case TokenLabel::kPlace:
        return 1;
      default:
        return 0;
    }
  }
  // A journal's or publisher's name goes on over a hyphen or an ampersand,
  // not over the full stop or bracket in front of a series or an event.
  static bool joins(TokenLabel label, std::string_view mark) {
    if (label == TokenLabel::kTitle || label == TokenLabel::kAuthor ||
        label == TokenLabel::kEditor) {
      return true;
    }
    return mark == "-" || mark == "&" || mark == ":" || mark == "/" || mark == "+";
  }

  void note(TextSpan span) {
    span = trimmed(text_, span);
    if (span.empty()) return;
    if (item_.note_count == kMaxNotes) {
      // The last note takes the rest: nothing is lost.
      item_.notes[kMaxNotes - 1].last = span.last;
      return;
    }
    item_.notes[item_.note_count++] = span;
  }
  void note(Run run) { note(tokens_span(run.first, run.last)); }

  // Sets `part` to the run, or notes the run when the part has one already.
  void part(TextSpan& part, Run run) {
    const TextSpan span = trimmed(text_, tokens_span(run.first, run.last));
    if (span.empty()) return;
    if (part.empty()) {
      part = span;
    } else {
      note(span);
    }
  }

  // The run less leading cue words (Vol., Bd., no., pp., S.) and brackets.
  Run without_cues(Run run) const {
    while (run.first < run.last) {
      const Token& token = tokens_[run.first];
      if (token.kind == TokenKind::kMark ||
          (token.kind == TokenKind::kWord && (labels_.classes[run.first] & kNumberCue) != 0 &&
           run.first + 1 < run.last)) {
        ++run.first;
        continue;
      }
      break;
    }
    return run;
  }

  void take(TokenLabel label, Run run) {
    switch (label) {
      case TokenLabel::kListLabel:
        return;  // the list's number, not the work's
      case TokenLabel::kAuthor:
      case TokenLabel::kEditor:
        return take_names(label, run);
      case TokenLabel::kDate:
        return take_date(run);
      case TokenLabel::kTitle:
        return part(item_.title, run);
      case TokenLabel::kContainer:
        return take_container(run);
      case TokenLabel::kVolume:
        return part(item_.volume, without_cues(run));
      case TokenLabel::kIssue:
        return take_issue(run);
      case TokenLabel::kPages:
        return take_pages(run);
      case TokenLabel::kPublisher:
        return part(item_.publisher, run);
      case TokenLabel::kPlace:
        return part(item_.place, run);
      case TokenLabel::kLink:
        return take_links(run);
      case TokenLabel::kNote:
        return take_note(run);
      case TokenLabel::kOther:
        return take_other(run);
    }
  }

  void take_names(TokenLabel label, Run run) {
    NameList& names = label == TokenLabel::kAuthor ? item_.author : item_.editor;
    if (names.count > 0) {
      // A second run of the same role: the names printed again behind the
      // title (or a translator); kept as text.
      note(run);
      return;
    }
    const std::size_t before = names.count;
    const NameRole role = split_names(text_, labels_, run.first, run.last, names);
    if (role == NameRole::kTranslators) {
      // Translators have no part here: their names stay as printed.
      names.count = before;
      note(run);
      return;
    }
    // Eds. behind the names at the head: the work is an edited one.
    if (label == TokenLabel::kAuthor && role == NameRole::kEditors && item_.editor.count == 0) {
      item_.editor = item_.author;
      item_.author.count = 0;
      return;
    }
    if (item_.author.count == 0 && item_.editor.count == 0) note(run);
  }

  void take_date(Run run) {
    if (!item_.year.empty()) {
      note(run);
      return;
    }
    bool any = false;
    for (std::size_t i = run.first; i < run.last; ++i) {
      const Token& token = tokens_[i];
      const std::string_view w = word(i);
      if (token.kind == TokenKind::kNumber && token.size() == 4 && item_.year.empty()) {
        item_.year = {token.first, token.last};
        any = true;
      } else if (token.kind == TokenKind::kNumber && token.size() <= 2 && item_.day == 0 &&
                 (item_.month != 0 || i + 1 < run.last)) {
        const int day = token.size() == 1 ? w[0] - '0' : (w[0] - '0') * 10 + (w[1] - '0');
        if (day >= 1 && day <= 31) item_.day = day;
      } else if (token.kind == TokenKind::kWord && (labels_.classes[i] & kMonth) != 0 &&
                 item_.month == 0) {
        item_.month = month_number(w);
      }
    }
    // No year: n.d. and its kind say only that; in press says more.
    if (!any && (has_word_starting(run, "press") || has_word_starting(run, "forthcoming") ||
                 has_word_starting(run, "prep") || has_word_starting(run, "druck"))) {
      note(run);
    }
    if (item_.month == 0) item_.day = 0;
  }

  static int month_number(std::string_view w) {
    static constexpr std::string_view kMonths[] = {"jan"sv, "feb"sv, "mar"sv, "apr"sv,
                                                   "may"sv, "jun"sv, "jul"sv, "aug"sv,
                                                   "sep"sv, "oct"sv, "nov"sv, "dec"sv};
    for (int m = 0; m < 12; ++m) {
      if (starts_with_folded(w, kMonths[m])) {
        // juin and juillet both begin jui; may and mai are May.
        if (m == 5 && starts_with_folded(w, "jul")) return 7;
        return m + 1;
      }
    }
    if (starts_with_folded(w, "juil")) return 7;
    if (starts_with_folded(w, "juin")) return 6;
    if (starts_with_folded(w, "mai") || starts_with_folded(w, "mei")) return 5;
    if (starts_with_folded(w, "m\xC3\xA4r") || starts_with_folded(w, "maart")) return 3;
    if (starts_with_folded(w, "okt") || starts_with_folded(w, "ott")) return 10;
    if (starts_with_folded(w, "dez") || starts_with_folded(w, "dic")) return 12;
    if (starts_with_folded(w, "ene") || starts_with_folded(w, "gen")) return 1;
    if (starts_with_folded(w, "f\xC3\xA9v")) return 2;
    if (starts_with_folded(w, "avr") || starts_with_folded(w, "abr")) return 4;
    if (starts_with_folded(w, "ao\xC3\xBB") || starts_with_folded(w, "ago")) return 8;
    if (starts_with_folded(w, "set")) return 9;
    return 0;  // a season
  }

  void take_container(Run run) {
    // In: and In before a book's title belong to no part.
    while (run.first < run.last &&
           (tokens_[run.first].kind == TokenKind::kMark || equals_folded(word(run.first), "in"))) {
      if (equals_folded(word(run.first), "in")) in_cue_ = true;
      ++run.first;
    }
    if (run.first > 0 && equals_folded(word(run.first - 1), "in")) in_cue_ = true;
    // (Series, 12) behind the publisher, or a container of an edited book
    // (its editors at the head, no In): a book's series.
    const bool edited_book = item_.editor.count > 0 && item_.author.count == 0 && !in_cue_;
    if ((run.first > 0 && word(run.first - 1) == "(" &&
         (!item_.publisher.empty() || !item_.place.empty() || !item_.container.empty())) ||
        (edited_book && item_.container.empty())) {
      part(item_.series, run);
      return;
    }
    if (run.first > 1 && tokens_[run.first - 1].kind == TokenKind::kMark &&
        equals_folded(word(run.first - 2), "in")) {
      in_cue_ = true;
    }
    part(item_.container, run);
  }

  void take_pages(Run run) {
    run = without_cues(run);
    // 276 pp.: the count's cue behind it.
    while (run.last > run.first + 1 && (tokens_[run.last - 1].kind == TokenKind::kMark ||
                                        (classes_of(run.last - 1) & kNumberCue) != 0)) {
      --run.last;
    }
    if (run.first >= run.last) return;
    if (!item_.page_first.empty()) {
      note(run);
      return;
    }
    // first-last: one dash between them (e101–e109, 239–65).
    std::size_t dash = count_;
    for (std::size_t i = run.first + 1; i + 1 < run.last; ++i) {
      const std::string_view mark = word(i);
      if (tokens_[i].kind == TokenKind::kMark &&
          (mark == "-" || mark == "\xE2\x80\x93" || mark == "\xE2\x80\x94" ||
           mark == "\xE2\x80\x90")) {
        if (dash != count_) {
          dash = count_;  // xvii-xx, 1-5: not one range
          break;
        }
        dash = i;
      }
    }
    if (dash != count_) {
      item_.page_first = trimmed(text_, tokens_span(run.first, dash));
      item_.page_last = trimmed(text_, tokens_span(dash + 1, run.last));
      return;
    }
    item_.page_first = trimmed(text_, tokens_span(run.first, run.last));
  }

  void take_links(Run run) {
    for (std::size_t i = run.first; i < run.last; ++i) {
      if (tokens_[i].kind != TokenKind::kLink) continue;
      std::string_view link = word(i);
      if (link.size() < 6) continue;  // doi:, the word before the link
      TextSpan span{tokens_[i].first, tokens_[i].last};
      // A link ends at a control character (the tokenizer ends it at a
      // blank only).
      for (std::size_t at = span.first; at < span.last; ++at) {
        const unsigned char c = static_cast<unsigned char>(text_[at]);
        if (c < 0x20 || c == 0x7F) {
          span.last = at;
          break;
        }
      }
      if (span.last - span.first < 6) continue;
      link = text_.substr(span.first, span.last - span.first);
      std::size_t prefix = 0;
      for (std::string_view form : {"https://doi.org/"sv, "http://doi.org/"sv,
                                    "https://dx.doi.org/"sv, "http://dx.doi.org/"sv, "doi:"sv}) {
        if (starts_with_folded(link, form)) prefix = form.size();
      }
      if (prefix == 0 && link.size() > 3 && link.substr(0, 3) == "10." && is_digit(link[3])) {
        prefix = std::string_view::npos;  // bare DOI
      }
      if (prefix == 0) {
        // A DOI behind its word: DOI 10.1000/x, doi: 10.1000/x.
        if (i > run.first && link.substr(0, 3) == "10.") prefix = std::string_view::npos;
      }
      if (prefix != 0) {
        if (prefix != std::string_view::npos) span.first += prefix;
        if (item_.doi.empty()) {
          item_.doi = span;
        } else {
          note(span);
        }
      } else if (item_.url.empty()) {
        item_.url = span;
      } else {
        note(span);
      }
    }
  }

  bool has_word(Run run, std::uint16_t classes) const {
    for (std::size_t i = run.first; i < run.last; ++i) {
      if (tokens_[i].kind == TokenKind::kWord && (labels_.classes[i] & classes) != 0) return true;
    }
    return false;
  }
  bool has_word_starting(Run run, std::string_view start) const {
    for (std::size_t i = run.first; i < run.last; ++i) {
      if (tokens_[i].kind == TokenKind::kWord && starts_with_folded(word(i), start)) return true;
    }
    return false;
  }

  void take_note(Run run) {
    if (has_word_starting(run, "isbn") || has_word_starting(run, "issn")) {
      take_isbn(run);
      return;
    }
    if (has_word(run, kAccessCue)) {
      note(run);  // the day a page was seen
      return;
    }
    // Edition: 2nd ed., 2. Aufl., Second edition.
    for (std::size_t i = run.first; i < run.last; ++i) {
      const std::string_view w = word(i);
      if (tokens_[i].kind == TokenKind::kWord &&
          (equals_folded(w, "ed") || equals_folded(w, "edn") || equals_folded(w, "edition") ||
           equals_folded(w, "aufl") || equals_folded(w, "auflage") ||
           equals_folded(w,
                         "\xC3\xA9"
                         "d"))) {
        if (i > run.first && item_.edition.empty()) {
          std::size_t first = run.first;
          while (first < i && tokens_[first].kind == TokenKind::kMark) ++first;
          std::size_t last = i;
          // 2nd: the number without its ordinal; 2.: without the stop.
          if (last - first >= 2 && tokens_[first].kind == TokenKind::kNumber) last = first + 1;
          if (first < last) {
            item_.edition = trimmed(text_, tokens_span(first, last));
            const Run rest{i + 1, run.last};
            if (has_word(rest, 0xFFFF) || has_number(rest)) note(rest);
            return;
          }
        }
      }
    }
    const bool thesis = has_word_starting(run, "thes") || has_word_starting(run, "diss") ||
                        has_word_starting(run, "doctoral") || has_word_starting(run, "phd");
    const bool report = has_word_starting(run, "report") || has_word_starting(run, "rep") ||
                        has_word_starting(run, "bericht") || has_word_starting(run, "working");
    // The number: behind No., Nr., or the last token with digits.
    std::size_t number = count_;
    for (std::size_t i = run.first; i < run.last; ++i) {
      if (tokens_[i].kind == TokenKind::kWord &&
          (equals_folded(word(i), "no") || equals_folded(word(i), "nr") ||
           equals_folded(word(i), "number"))) {
        std::size_t at = i + 1;
        while (at < run.last && tokens_[at].kind == TokenKind::kMark) ++at;
        if (at < run.last) number = at;
        break;
      }
    }
    if (number == count_ && (report || !thesis)) {
      for (std::size_t i = run.first; i < run.last; ++i) {
        const std::string_view w = word(i);
        bool digits = false;
        for (char c : w) digits = digits || is_digit(c);
        if (digits && tokens_[i].kind != TokenKind::kMark) {
          std::size_t start = i;
          // EPA-475-R-1994: words and numbers joined by hyphens.
          while (start > run.first && !tokens_[start].blank_before) --start;
          number = start;
          break;
        }
      }
    }
    if (number != count_ && item_.number.empty()) {
      std::size_t end = number + 1;
      while (end < run.last && !tokens_[end].blank_before) ++end;
      item_.number = trimmed(text_, tokens_span(number, end));
      std::size_t genre_end = number;
      while (genre_end > run.first && (tokens_[genre_end - 1].kind == TokenKind::kMark ||
                                       equals_folded(word(genre_end - 1), "no") ||
                                       equals_folded(word(genre_end - 1), "nr"))) {
        --genre_end;
      }
      if (genre_end > run.first) genre(Run{run.first, genre_end}, thesis, report);
      if (end < run.last) note(Run{end, run.last});
      return;
    }
    if (thesis || report) {
      genre(run, thesis, report);
      return;
    }
    note(run);
  }

  void take_isbn(Run run) {
    std::size_t first = run.first;
    while (first < run.last &&
           (tokens_[first].kind == TokenKind::kMark || starts_with_folded(word(first), "is"))) {
      ++first;
    }
    if (first == run.last || !item_.isbn.empty()) {
      note(run);
      return;
    }
    std::size_t last = first + 1;
    while (last < run.last && !tokens_[last].blank_before) ++last;
    item_.isbn = trimmed(text_, tokens_span(first, last));
    if (last < run.last) note(Run{last, run.last});
  }

  bool has_number(Run run) const {
    for (std::size_t i = run.first; i < run.last; ++i) {
      if (tokens_[i].kind == TokenKind::kNumber) return true;
    }
    return false;
  }

  void genre(Run run, bool thesis, bool report) {
    if (thesis) thesis_ = true;
    if (report) report_ = true;
    if (item_.genre.empty()) {
      item_.genre = trimmed(text_, tokens_span(run.first, run.last));
    } else {
      note(run);
    }
  }

  // Words the labels gave to no part: kept unless they are the words that
  // join the parts (In, pp., Retrieved from, Available at, URL).
  void take_other(Run run) {
    // Marks between kept words stay with them (Unpublished manuscript,
    // Field Office); any other word ends the note.
    std::size_t first = run.last;
    std::size_t last = run.last;
    for (std::size_t i = run.first; i < run.last; ++i) {
      if (kept_other(i)) {
        if (first == run.last) first = i;
        last = i + 1;
      } else if (tokens_[i].kind != TokenKind::kMark && first != run.last) {
        note(tokens_span(first, last));
        first = last = run.last;
      }
    }
    if (first != run.last) note(tokens_span(first, last));
  }
  bool kept_other(std::size_t i) const {
    const Token& token = tokens_[i];
    if (token.kind == TokenKind::kMark) return false;
    if (token.kind == TokenKind::kLink) return token.size() >= 6;  // not doi: alone
    const std::string_view w = word(i);
    if (token.kind == TokenKind::kNumber) return true;
    if (w.size() == 1) return false;  // S., p., a letter of an abbreviation
    constexpr std::uint16_t kJoining = kRole | kContainerCue | kNumberCue | kConjunction |
                                       kFunctionWord | kAccessCue | kDateCue | kOrdinal;
    if ((labels_.classes[i] & kJoining) != 0) return false;
    static constexpr std::string_view kJoiningWords[] = {
        "from"sv, "available"sv,   "retrieved"sv,  "url"sv,   "doi"sv,
        "at"sv,   "online"sv,      "im"sv,         "unter"sv, "abgerufen"sv,
        "am"sv,   "zugegriffen"sv, "sous"sv,       "la"sv,    "direction"sv,
        "by"sv,   "edited"sv,      "translated"sv, "pages"sv};
    for (std::string_view joining : kJoiningWords) {
      if (equals_folded(w, joining)) return false;
    }
    return true;
  }

  // A range taken for an issue where no pages are: the pages, unless it
  // stands in brackets or behind its cue (4: 1-10, 12(3), 3-9; not 69(3-12)).
  void take_issue(Run run) {
    const bool bracketed = run.first > 0 && (word(run.first - 1) == "(" ||
                                             (classes_of(run.first - 1) & kNumberCue) != 0 ||
                                             word(run.first - 1) == ".");
    bool range = false;
    for (std::size_t i = run.first; i < run.last; ++i) {
      range = range || (tokens_[i].kind == TokenKind::kMark && i > run.first && i + 1 < run.last);
    }
    if (item_.page_first.empty() && ((range && !bracketed) || !item_.issue.empty())) {
      take_pages(run);
      return;
    }
    part(item_.issue, without_cues(run));
  }

  // A container with a publisher, but no In, issue or pages: a book's
  // series (Fundamental Algorithms; The art of computer programming;
  // Addison-Wesley).
  void series_of_book() {
    if (item_.container.empty() || !item_.series.empty() || in_cue_ || item_.publisher.empty() ||
        !item_.issue.empty() || !item_.page_first.empty()) {
      return;
    }
    item_.series = item_.container;
    item_.container = TextSpan{};
  }

  // A volume with no journal: the journal is the title's last sentence
  // (The water table: A survey. Field Notes, 12(3)).
  void split_title() {
    if (!item_.container.empty() || item_.volume.empty() || item_.title.empty() ||
        !item_.publisher.empty() || (item_.issue.empty() && item_.page_first.empty())) {
      return;
    }
    const std::string_view title = span_text(text_, item_.title);
    const std::size_t stop = title.rfind(". ");
    if (stop == std::string_view::npos || stop + 2 >= title.size()) return;
    const std::string_view tail = title.substr(stop + 2);
    if (!(tail[0] >= 'A' && tail[0] <= 'Z')) return;
    std::size_t words = 1;
    for (char c : tail) words += c == ' ' ? 1 : 0;
    if (words > 8) return;
    // Not behind an initial or an abbreviation (Pt. Reyes, U.S. Forests).
    std::size_t word = stop;
    while (word > 0 && title[word - 1] != ' ') --word;
    const std::string_view before = title.substr(word, stop - word);
    if (before.size() <= 1 || (word_classes(before) & kAbbreviation) != 0 ||
        before.find('.') != std::string_view::npos) {
      return;
    }
    item_.container = {item_.title.first + stop + 2, item_.title.last};
    item_.title.last = item_.title.first + stop;
  }

  void guess_type() {
    ItemType& type = item_.type;
    const bool container = !item_.container.empty();
    const bool numbers = !item_.volume.empty() || !item_.issue.empty() || !item_.page_first.empty();
    if (thesis_) {
      type = ItemType::kThesis;
    } else if (report_ || (!item_.number.empty() && !container)) {
      type = ItemType::kReport;
    } else if (container) {
      const std::string_view name = span_text(text_, item_.container);
      const bool proceedings = name.find("roceedings") != std::string_view::npos ||
                               name.find("onference") != std::string_view::npos ||
                               name.find("ymposium") != std::string_view::npos ||
                               name.find("orkshop") != std::string_view::npos;
      const bool numbered = !item_.volume.empty() || !item_.issue.empty();
      if (item_.editor.count > 0 || (in_cue_ && !numbered)) {
        type = proceedings ? ItemType::kPaperConference : ItemType::kChapter;
      } else if (!item_.publisher.empty() && item_.volume.empty() && item_.issue.empty()) {
        type = proceedings ? ItemType::kPaperConference : ItemType::kChapter;
      } else if (numbers && (!item_.volume.empty() || !item_.issue.empty() || item_.day == 0)) {
        type = ItemType::kArticleJournal;
      } else if (item_.day != 0) {
        type = ItemType::kArticleNewspaper;
      } else if (!item_.url.empty()) {
        type = ItemType::kWebpage;
      } else {
        type = ItemType::kArticleJournal;
      }
    } else if (!item_.publisher.empty() || item_.editor.count > 0 || !item_.edition.empty()) {
      type = ItemType::kBook;
    } else if (!item_.url.empty()) {
      type = ItemType::kWebpage;
    } else {
      type = ItemType::kDocument;
    }
  }

  const std::string_view text_;
  const ReferenceLabels& labels_;
  const std::array<Token, kMaxTokens>& tokens_;
  const std::size_t count_;
  ReferenceItem& item_;
  bool in_cue_ = false;
  bool thesis_ = false;
  bool report_ = false;
};

}  // namespace

void build_item(std::string_view text, const ReferenceLabels& labels, ReferenceItem& item) {
  ItemBuilder(text, labels, item).build();
}

}  // namespace quillon
