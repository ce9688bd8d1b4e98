#include "converter/sentences.h"

#include <algorithm>
#include <iterator>

#include "converter/character_search.h"
#include "converter/field_bounds.h"

namespace quillon {

namespace {

constexpr std::string_view kLeftDouble = "\xE2\x80\x9C";   // “
constexpr std::string_view kRightDouble = "\xE2\x80\x9D";  // ”
constexpr std::string_view kLeftSingle = "\xE2\x80\x98";   // ‘
constexpr std::string_view kRightSingle = "\xE2\x80\x99";  // ’, also the apostrophe

// Words whose full stop marks the abbreviation, in titles and in author
// lists alike.
constexpr std::string_view kAbbreviations[] = {
    "Ste",  "Sta", "vs",   "Vs",    "Apr",  "Aug",  "Ave",  "Bros", "Ch",     "Co",  "Col",
    "Corp", "Dec", "Dept", "Dr",    "Ed",   "Eds",  "Feb",  "Fig",  "Figs",   "Ft",  "Gen",
    "Hon",  "Inc", "Jan",  "Jr",    "Jul",  "Jun",  "Ltd",  "Mar",  "Mr",     "Mrs", "Ms",
    "Mt",   "No",  "Nos",  "Nov",   "Oct",  "Pres", "Prof", "Pt",   "Rev",    "Sen", "Sep",
    "Sept", "Sr",  "St",   "Suppl", "Univ", "Vol",  "Vols", "al",   "approx", "ca",  "cf",
    "ch",   "ed",  "eds",  "no",    "nos",  "p",    "pp",   "pt",   "rev",    "vol", "vols"};

// The small words of surnames (van der Berg, ten Brink, zu Dohna, dos
// Santos), written in lower case inside a name list.
constexpr std::string_view kParticles[] = {"de",  "la",  "van", "von",   "der", "den", "da",
                                           "di",  "du",  "le",  "del",   "dos", "das", "do",
                                           "ten", "ter", "zu",  "della", "vom", "zur"};

bool is_particle(std::string_view word) {
  return std::find(std::begin(kParticles), std::end(kParticles), word) != std::end(kParticles);
}

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_letter(char c) { return is_upper(c) || is_lower(c); }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool at_text(std::string_view text, std::size_t at, std::string_view mark) {
  return text.substr(at, mark.size()) == mark;
}

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  return at;
}

// The word in front of `end`: back to a blank, a bracket or `from`.
std::string_view word_before(std::string_view text, std::size_t from, std::size_t end) {
  std::size_t start = end;
  while (start > from && !is_blank(text[start - 1]) && text[start - 1] != '(' &&
         text[start - 1] != '[') {
    --start;
  }
  return text.substr(start, end - start);
}

// The word from `at` to the next blank.
std::string_view word_after(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !is_blank(text[end])) ++end;
  return text.substr(at, end - at);
}

// A full stop before a blank or the end of the text.
bool ends_here(std::string_view text, std::size_t at) {
  return at + 1 == text.size() || is_blank(text[at + 1]);
}

// One letter outside ASCII (Ł, Ó): a UTF-8 lead byte and its
// continuation bytes.
bool is_one_wide_letter(std::string_view word) {
  if (word.size() < 2 || word.size() > 4) return false;
  const auto lead = static_cast<unsigned char>(word.front());
  if (lead < 0xC0) return false;
  for (std::size_t i = 1; i < word.size(); ++i) {
    if ((static_cast<unsigned char>(word[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// An initial: one capital letter, or capitals joined by full stops or
// hyphens (J.-P, K.M), standing before a full stop.
bool is_initial(std::string_view word) {
  if (is_one_wide_letter(word)) return true;
  if (word.empty() || !is_upper(word.front())) return false;
  for (std::size_t i = 1; i < word.size(); ++i) {
    const char c = word[i];
    if (is_upper(c)) {
      if (word[i - 1] != '.' && word[i - 1] != '-') return false;
    } else if (c != '.' && c != '-') {
      return false;
    }
  }
  return true;
}

// Whether the names in [from, to) write their initials without full stops
// (Orsk KM, Tarn B,): one to three capitals and a comma.
bool has_dotless_initials(std::string_view text, std::size_t from, std::size_t to) {
  for (std::size_t at = from; at < to; ++at) {
    if (text[at] != ',' || at == from) continue;
    std::size_t start = at;
    while (start > from && is_upper(text[start - 1])) --start;
    const std::size_t capitals = at - start;
    if (capitals >= 1 && capitals <= 3 && start > from && is_blank(text[start - 1])) return true;
  }
  return false;
}

// Whether the word behind an initial's full stop carries the name list on:
// another initial, a joining word or particle, a surname that is a sentence
// of one word (Karl M. Orsk.), and in a list that puts the initials first
// (A. Velliner and K. M. Orsk) a surname followed by a comma or a joining
// word.
bool carries_names_on(std::string_view text, std::size_t at, bool initials_first,
                      bool surname_may_follow) {
  std::string_view next = word_after(text, at);
  if (next.empty()) return false;
  if (next.size() >= 2 && (next.back() == ',' || next.back() == '.')) {
    // A particle behind the initials (Humboldt, E. von.) ends the name.
    if (next.back() == '.' &&
        (next == "von." || next == "van." || next == "de." || next == "da.")) {
      return true;
    }
    if (next.back() == ',') next.remove_suffix(1);
  }
  if (next.size() >= 2 && next.back() == '.' && is_initial(next.substr(0, next.size() - 1))) {
    return true;
  }
  if (next == "&" || next == "and" || next == "et" || next == "Jr." || is_particle(next)) {
    return true;
  }
  if (!is_upper(next.front())) return false;
  const std::string_view whole = word_after(text, at);
  if (surname_may_follow && whole.back() == '.' &&
      !is_abbreviation(whole.substr(0, whole.size() - 1))) {
    return true;
  }
  if (!initials_first) return false;
  if (whole.back() == ',') return true;
  const std::string_view following = word_after(text, skip_blanks(text, at + whole.size()));
  return following == "and" || following == "&" || following == "et";
}

// A closing quotation mark at `at`: its length, or 0.
std::size_t closing_mark_length(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '"') return 1;
  if (at_text(text, at, kRightDouble) || at_text(text, at, kRightSingle)) return 3;
  return 0;
}

bool is_edition_at(std::string_view text, std::size_t at);

// U.S, E.U, D.C: capitals with full stops between them.
bool is_capitals_with_stops(std::string_view word) {
  if (word.size() < 3 || word.find('.') == std::string_view::npos) return false;
  for (char c : word) {
    if (!is_upper(c) && c != '.') return false;
  }
  return true;
}

// Whether a citation begins at `at`: a chapter's "In", or a sentence with a
// digit in it (a journal's volume and pages).
bool ends_before_citation(std::string_view text, std::size_t at) {
  if (at >= text.size() || !is_upper(text[at])) return false;
  if (at_text(text, at, "In ") || at_text(text, at, "In:")) return true;
  for (std::size_t i = at; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // An edition's number (3rd edn) is no volume.
    if (digit && !(i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9') && !is_edition_at(text, i)) {
      return true;
    }
    if ((text[i] == '.' || text[i] == '?' || text[i] == '!') && ends_here(text, i)) {
      // A journal's name as a sentence of its own, its volume behind it.
      const std::size_t next = skip_blanks(text, i + 1);
      return next < text.size() && text[next] >= '0' && text[next] <= '9' &&
             !is_edition_at(text, next);
    }
  }
  return false;
}

// Whether an access note (Available at:, Retrieved ..., Accessed ...,
// [cited ...]) begins at `at`.
bool is_access_note_at(std::string_view text, std::size_t at) {
  for (std::string_view note :
       {"Available at", "Available from", "Retrieved ", "Accessed ", "[cited ", "[accessed "}) {
    if (at_text(text, at, note)) return true;
  }
  return false;
}

// Whether a link (https://..., doi:..., as their colons tell one; or
// www....) or a web page's date of publication begins at `at`.
bool is_link_or_published_at(std::string_view text, std::size_t at) {
  const std::size_t end = at + word_after(text, at).size();
  for (std::size_t colon = text.find(':', at); colon < end; colon = text.find(':', colon + 1)) {
    if (is_link_colon(text, colon)) return true;
  }
  return at_text(text, at, "www.") || at_text(text, at, "Published ");
}

// Whether the sentence that begins at `at` reads as a subtitle behind a
// title that ended in ? or !: a capital, more than one word, no digit, and
// more text behind it (a journal's volume and pages have digits, and a
// publisher comes last; a web page's site name comes before its link or its
// date of publication).
bool is_subtitle_at(std::string_view text, std::size_t at) {
  if (at >= text.size() || !is_upper(text[at])) return false;
  if (at_text(text, at, "In ") || at_text(text, at, "In:")) return false;
  bool words = false;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') return false;
    if (is_blank(c)) words = true;
    if ((c == '.' || c == '?' || c == '!') && ends_here(text, i)) {
      // A journal's name is followed by its volume.
      const std::size_t next = skip_blanks(text, i + 1);
      return words && next < text.size() && !is_access_note_at(text, next) &&
             !is_link_or_published_at(text, next) && !(text[next] >= '0' && text[next] <= '9');
    }
  }
  return false;
}

// A bracket group (4th ed.), [Internet] that ends just in front of `end`
// and stands apart from the words before it: where it begins, or npos.
std::size_t bracket_group_before(std::string_view text, std::size_t from, std::size_t end) {
  if (end <= from + 1) return std::string_view::npos;
  const char close = text[end - 1];
  if (close != ')' && close != ']') return std::string_view::npos;
  const char open = close == ')' ? '(' : '[';
  for (std::size_t at = end - 1; at > from; --at) {
    if (text[at - 1] == open) {
      const std::size_t bracket = at - 1;
      return bracket > from && is_blank(text[bracket - 1]) ? bracket : std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

// A quoted title's closing mark for the opening mark at `at`, or npos: for
// ‘ the first ’ that is not an apostrophe inside a word.
std::size_t closing_mark(std::string_view text, std::size_t at, std::size_t open_length,
                         std::string_view& close) {
  const std::size_t inside = at + open_length;
  if (text[at] == '"') {
    close = "\"";
    return text.find('"', inside);
  }
  if (at_text(text, at, kLeftDouble)) {
    close = kRightDouble;
    return text.find(kRightDouble, inside);
  }
  close = kRightSingle;
  // An apostrophe may end a word (the farmers’ hospitals): a mark with
  // punctuation behind it closes first.
  std::size_t apart = std::string_view::npos;
  for (std::size_t found = text.find(kRightSingle, inside); found != std::string_view::npos;
       found = text.find(kRightSingle, found + 1)) {
    const std::size_t behind = found + kRightSingle.size();
    if (behind == text.size()) return found;
    const char c = text[behind];
    if (c == ',' || c == '.' || c == ':' || c == ';') return found;
    if (!is_letter(c) && apart == std::string_view::npos) apart = found;
  }
  return apart;
}

// The first full stop, ? or ! from `at` on, or the text's size.
std::size_t next_sentence_mark(std::string_view text, std::size_t at, InstructionSet instructions) {
  return first_of<'.', '?', '!'>(text, at, instructions);
}

// An edition: digits, an ordinal ending and "ed" (2nd ed., 4th edn).
bool is_edition_at(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == at) return false;
  const std::string_view rest = text.substr(end);
  for (std::string_view ordinal : {"st ed", "nd ed", "rd ed", "th ed"}) {
    if (rest.substr(0, ordinal.size()) == ordinal) return true;
  }
  return false;
}

bool is_initial_word(std::string_view word) {
  if (word.size() >= 2 && word.back() == ',') word.remove_suffix(1);
  return word.size() >= 2 && word.back() == '.' && is_initial(word.substr(0, word.size() - 1));
}

bool is_capital_word(std::string_view word) {
  return !word.empty() &&
         (is_upper(word.front()) || static_cast<unsigned char>(word.front()) >= 0xC0);
}

// A list of names that each begin with their initials (A. Velliner,
// K. M. de la Orsk Jr., and B. Tarn et al.): it ends at the comma behind a
// name that no initial follows, or behind "et al.". `rest` is npos when the
// text does not read as such a list.
Sentence names_with_initials_first(std::string_view text, std::size_t from, std::size_t bound) {
  constexpr std::string_view kSuffixes[] = {"Jr.", "Sr.", "II", "III", "IV"};
  const Sentence none{from, bound, std::string_view::npos};
  std::size_t at = from;
  for (;;) {
    std::size_t initials = 0;
    while (at < bound && is_initial_word(word_after(text, at)) &&
           word_after(text, at).back() != ',') {
      at = skip_blanks(text, at + word_after(text, at).size());
      ++initials;
    }
    if (initials == 0) return none;
    // The surname, its particles and a suffix, to a comma or a joining word.
    std::size_t words = 0;
    for (;;) {
      if (at >= bound) return none;
      std::string_view word = word_after(text, at);
      const bool comma = word.size() >= 2 && word.back() == ',';
      const std::string_view bare = comma ? word.substr(0, word.size() - 1) : word;
      const bool particle = is_particle(bare);
      const bool suffix =
          std::find(std::begin(kSuffixes), std::end(kSuffixes), bare) != std::end(kSuffixes);
      if (words > 0 && (bare == "and" || bare == "&")) break;
      if (words > 0 && bare == "et") {
        const std::size_t al = skip_blanks(text, at + word.size());
        const std::string_view al_word = word_after(text, al);
        if (al_word != "al." && al_word != "al.,") return none;
        const std::size_t end = al + 3;
        return {from, end, skip_blanks(text, al_word.size() == 4 ? end + 1 : end)};
      }
      if (!(is_capital_word(bare) || particle || (suffix && words > 0))) return none;
      ++words;
      const std::size_t word_start = at;
      at = skip_blanks(text, at + word.size());
      if (comma) {
        const std::string_view next = word_after(text, at);
        if (next == "and" || next == "&" || is_initial_word(next)) break;
        // Editors stand where the authors would: "..., Eds., Title".
        if (next == "Ed.," || next == "Eds.,") {
          return {from, at + next.size() - 1, skip_blanks(text, at + next.size())};
        }
        return {from, word_start + word.size() - 1, at};
      }
    }
    // A joining word, after a comma or not.
    const std::string_view next = word_after(text, at);
    if (next == "and" || next == "&") at = skip_blanks(text, at + next.size());
  }
}

}  // namespace

std::size_t opening_mark_length(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '"') return 1;
  if (at_text(text, at, kLeftDouble) || at_text(text, at, kLeftSingle)) return 3;
  return 0;
}

bool is_abbreviation(std::string_view word) {
  if ((word.size() == 1 && is_letter(word.front())) || is_one_wide_letter(word)) return true;
  if (word.find('.') != std::string_view::npos) return true;
  return std::find(std::begin(kAbbreviations), std::end(kAbbreviations), word) !=
         std::end(kAbbreviations);
}

Sentence title_at(std::string_view text, std::size_t from, InstructionSet instructions) {
  const std::size_t n = text.size();
  if (const std::size_t open = opening_mark_length(text, from); open != 0) {
    std::string_view close;
    const std::size_t at = closing_mark(text, from, open, close);
    if (at != std::string_view::npos && at > from + open) {
      const std::size_t behind = at + close.size();
      const char inside = text[at - 1];
      const bool punctuated_inside =
          inside == '.' || inside == ',' || inside == '?' || inside == '!';
      const bool punctuated_behind = behind == n || text[behind] == '.' || text[behind] == ',' ||
                                     text[behind] == ':' || text[behind] == ';';
      // “Big One” of the basin is a title that begins with a quotation.
      if (punctuated_inside || punctuated_behind) {
        Sentence title{from + open, at, behind};
        if (inside == '.' || inside == ',') --title.last;
        if (punctuated_behind && behind < n) ++title.rest;
        title.rest = skip_blanks(text, title.rest);
        return title;
      }
    }
  }
  Sentence title{from, n, n};
  for (std::size_t at = next_sentence_mark(text, from, instructions); at < n;
       at = next_sentence_mark(text, at + 1, instructions)) {
    const char c = text[at];
    // A quotation that ends the sentence keeps its punctuation and mark.
    if (const std::size_t mark = closing_mark_length(text, at + 1);
        mark != 0 && (at + 1 + mark == n || is_blank(text[at + 1 + mark]))) {
      title = {from, at + 1 + mark, skip_blanks(text, at + 1 + mark)};
      break;
    }
    if (!ends_here(text, at)) continue;
    if (c == '?' || c == '!') {
      const std::size_t next = skip_blanks(text, at + 1);
      if (is_subtitle_at(text, next)) continue;
      title = {from, at + 1, next};
      break;
    }
    // A full stop behind a bracket ends the sentence: (2nd ed.). Press.
    const bool bracketed = at > from && (text[at - 1] == ')' || text[at - 1] == ']');
    const std::string_view word = word_before(text, from, at);
    const std::size_t next = skip_blanks(text, at + 1);
    if (c != '.') continue;
    if (!bracketed && is_abbreviation(word) && !is_edition_at(text, next)) {
      // U.S. or E.U. ends the title when a chapter's "In" or a citation with
      // numbers follows it.
      if (is_capitals_with_stops(word) && ends_before_citation(text, next)) {
        title = {from, at + 1, next};
        break;
      }
      continue;
    }
    // A title of one word goes on through a subtitle (Maps. A natural
    // history.).
    if (word.size() == at - from && is_subtitle_at(text, next)) continue;
    {
      title = {from, at, next};
      // A descriptor in brackets at the end goes with the rest.
      if (const std::size_t bracket = bracket_group_before(text, from, at);
          bracket != std::string_view::npos) {
        title = {from, bracket - 1, bracket};
      }
      break;
    }
  }
  // A chapter: the title ends in front of ", in:"; and in front of ", "
  // and an edition (2nd ed.).
  if (const std::size_t in = text.substr(0, title.last).find(", in: ", from);
      in != std::string_view::npos) {
    title = {from, in, in + 2};
  }
  for (std::size_t comma = text.substr(0, title.last).find(", ", from);
       comma != std::string_view::npos; comma = text.substr(0, title.last).find(", ", comma + 1)) {
    if (is_edition_at(text, comma + 2)) {
      title = {from, comma, comma + 2};
      break;
    }
  }
  // A web page (Harvard): "Title, Site. Available at: ..." leaves the
  // site's name with the rest.
  if (at_text(text, title.rest, "Available ")) {
    const std::size_t comma = text.substr(0, title.last).rfind(", ");
    if (comma != std::string_view::npos && comma > from) title = {from, comma, comma + 2};
  }
  while (title.last > from && is_blank(text[title.last - 1])) --title.last;
  return title;
}

Sentence author_list_at(std::string_view text, std::size_t from, std::size_t bound) {
  const std::string_view first_word = word_after(text, from);
  // U.S. Geological Survey is an institution, not a name with initials.
  const bool initials_first = first_word.size() >= 2 && first_word.back() == '.' &&
                              is_initial(first_word.substr(0, first_word.size() - 1)) &&
                              !is_capitals_with_stops(first_word.substr(0, first_word.size() - 1));
  if (initials_first) {
    const Sentence names = names_with_initials_first(text, from, bound);
    if (names.rest != std::string_view::npos) return names;
  }
  // Initials without full stops (Orsk KM, Tarn B): the first full stop
  // behind them ends the list.
  const bool dotless = has_dotless_initials(text, from, bound);
  for (std::size_t at = from; at < bound; ++at) {
    if (text[at] != '.' || !ends_here(text, at)) continue;
    const std::string_view word = word_before(text, from, at);
    const std::size_t rest = skip_blanks(text, at + 1);
    if (word == "al") return {from, at + 1, rest};
    // Editors of a book stand where its authors would.
    if (word == "ed" || word == "eds" || word == "Ed" || word == "Eds") return {from, at + 1, rest};
    if (at == from + first_word.size() - 1 && is_capitals_with_stops(word)) continue;
    if (dotless && is_initial(word) && word.find('.') == std::string_view::npos) {
      return {from, at, rest};
    }
    if (is_initial(word) || word == "Jr" || word == "Sr") {
      // A middle initial after a given name (Orsk, Karl M. Tarn.) may have
      // the surname behind it; an initial behind its surname (Orsk, K. or
      // Orsk K.) has not.
      const std::size_t word_start = at - word.size();
      const std::string_view before =
          word_start >= from + 2 ? word_before(text, from, word_start - 1) : std::string_view();
      const bool surname_may_follow = first_word.back() == ',' && !before.empty() &&
                                      before.back() != ',' && is_upper(before.front());
      // The initial's full stop stays with the name.
      if (!carries_names_on(text, rest, initials_first, surname_may_follow)) {
        return {from, at + 1, rest};
      }
      continue;
    }
    if (is_abbreviation(word)) continue;
    return {from, at, rest};
  }
  return {from, bound, std::string_view::npos};
}

}  // namespace quillon
