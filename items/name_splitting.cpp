// Names from the labelled run of an author or editor list. The orders that
// lists are printed in: inverted (Smith, J. R.; SMITH, John), given name
// first (J. R. Smith, John Smith), initials behind without a comma (Smith
// JR), the first name inverted and the rest not (Smith, John, and Kay
// Jones); a corporate author or a single name is one literal.
#include <cstddef>
#include <string_view>

#include "items/reference_item.h"
#include "splitter/word_lexicon.h"
#include "text/character_predicates.h"

namespace quillon {

namespace {

using namespace std::string_view_literals;

// A name's word with what is joined to it (J.R., M.-H., Marie-Claire).
struct NameWord {
  std::size_t first;  // bytes of the text
  std::size_t last;
  bool initials;       // J. or J.R. or M.-H.
  bool bare_initials;  // JR: up to three capitals, no full stop (Smith JR)
  bool particle;       // van, de, von ... printed small (or all in capitals)
  bool suffix;         // Jr., Sr., II, III, IV
  bool corporate;      // a word of a body's name: Institute, of, Inc.
};

enum class Separator : std::uint8_t { kStart, kComma, kSemicolon, kConjunction };

// Plain values, set as each segment opens: the splitter's arrays cost
// nothing to make.
struct Segment {
  std::size_t first_word;
  std::size_t word_count;
  Separator before;
};

constexpr std::size_t kMaxWords = 160;
constexpr std::size_t kMaxSegments = 128;

std::string_view token_text(std::string_view text, const Token& token) {
  return text.substr(token.first, token.size());
}

// One comparison a word, no list built at each call; the lengths are
// compared in line, so that a word of none of the lengths costs no call.
template <typename... Words>
bool any_of_folded(std::string_view word, Words... words) {
  return ((word.size() == words.size() && equals_folded(word, words)) || ...);
}

// Role words that make a list a list of editors.
bool is_editor_role(std::string_view word) {
  return any_of_folded(word, "ed"sv, "eds"sv, "editor"sv, "editors"sv, "edited"sv, "hrsg"sv, "hg"sv,
                       "herausgeber"sv, "herausgegeben"sv,
                       "\xC3\xA9"
                       "d"sv,
                       "\xC3\xA9"
                       "ds"sv,
                       "red"sv, "dir"sv, "coord"sv, "comp"sv, "compiler"sv);
}

// Whether a capital letter (ASCII or Latin-1's, as UTF-8) begins `word`.
bool starts_upper(std::string_view word) {
  if (word.empty()) return false;
  if (is_upper(word[0])) return true;
  const unsigned char b0 = static_cast<unsigned char>(word[0]);
  if (b0 == 0xC3 && word.size() > 1) {
    const unsigned char b1 = static_cast<unsigned char>(word[1]);
    return b1 >= 0x80 && b1 <= 0x9E && b1 != 0x97;
  }
  // Other scripts' letters: taken as capitals, as a name's first letter is.
  return b0 >= 0xC4;
}

// No small letter and at least two capitals: SMITH, not J. or Smith.
bool all_capitals(std::string_view word) {
  int capitals = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(word[i]);
    if (is_lower(word[i])) return false;
    if (is_upper(word[i])) ++capitals;
    if (b == 0xC3 && i + 1 < word.size()) {
      const unsigned char next = static_cast<unsigned char>(word[i + 1]);
      if (next >= 0x9F) return false;
      ++capitals;
      ++i;
    }
  }
  return capitals >= 2;
}

// Initials: single letters each followed by a full stop or a hyphen
// (J. J.R. M.-H. Ł.).
bool is_initials(std::string_view word) {
  std::size_t at = 0;
  bool any = false;
  while (at < word.size()) {
    std::size_t letter = 1;
    const unsigned char b = static_cast<unsigned char>(word[at]);
    if (b >= 0xC0) letter = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (!starts_upper(word.substr(at))) return false;
    at += letter;
    if (at >= word.size() || (word[at] != '.' && word[at] != '-')) return false;
    while (at < word.size() && (word[at] == '.' || word[at] == '-')) ++at;
    any = true;
  }
  return any;
}

// Up to three capitals with no full stop, hyphens between them allowed:
// JR, E-M, ÖF (Smith JR).
bool is_bare_initials(std::string_view word) {
  int letters = 0;
  for (std::size_t at = 0; at < word.size();) {
    if (word[at] == '-' && at > 0) {
      ++at;
      continue;
    }
    if (!starts_upper(word.substr(at))) return false;
    const unsigned char b = static_cast<unsigned char>(word[at]);
    at += b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    ++letters;
  }
  return letters >= 1 && letters <= 3;
}

bool is_suffix(std::string_view word) {
  return any_of_folded(word, "jr"sv, "jr."sv, "sr"sv, "sr."sv, "jnr"sv, "jnr."sv, "snr"sv,
                       "snr."sv) ||
         word == "II" || word == "III" || word == "IV";
}

// Particles the labeller's lexicon leaves out, and words of bodies' names
// beside its list.
bool is_more_particle(std::string_view word) {
  return any_of_folded(word, "lo"sv, "dal"sv, "dalla"sv, "dei"sv, "degli"sv, "delle"sv, "op"sv,
                       "d'"sv, "l'"sv);
}
bool is_more_corporate(std::string_view word) {
  return any_of_folded(word, "laboratory"sv, "laboratories"sv, "programme"sv, "program"sv,
                       "trust"sv, "fund"sv, "bank"sv, "network"sv, "alliance"sv, "union"sv,
                       "federation"sv, "league"sv, "consortium"sv, "museum"sv, "library"sv,
                       "archive"sv, "archives"sv, "project"sv, "initiative"sv, "partnership"sv,
                       "team"sv, "unit"sv, "school"sv, "college"sv, "hospital"sv, "clinic"sv,
                       "corporation"sv, "systems"sv, "agency"sv, "guild"sv, "nations"sv, "team"sv,
                       "working"sv, "staff"sv, "party"sv, "forum"sv, "panel"sv);
}

bool is_translator_role(std::string_view word) {
  return any_of_folded(word, "trans"sv, "transl"sv, "translated"sv, "translator"sv, "translators"sv,
                       "\xC3\xBC"
                       "bers"sv,
                       "\xC3\xBC"
                       "bersetzt"sv,
                       "trad"sv, "traduit"sv);
}

class NameSplitter {
 public:
  NameSplitter(std::string_view text, const ReferenceLabels& labels, NameList& names)
      : text_(text), tokens_(labels.tokens.items), classes_(labels.classes), names_(names) {}

  NameRole split(std::size_t first, std::size_t last) {
    read_words(first, last);
    assemble();
    return role_;
  }

 private:
  void read_words(std::size_t first, std::size_t last) {
    Separator pending = Separator::kStart;
    bool open = false;  // a segment is under way
    for (std::size_t i = first; i < last; ++i) {
      const Token& token = tokens_[i];
      const std::string_view word = token_text(text_, token);
      if (token.kind == TokenKind::kMark) {
        if (word == "," || word == "/") {
          pending = pending == Separator::kStart && !open ? pending : Separator::kComma;
          if (pending != Separator::kStart) open = false;
        } else if (word == ";" || word == "&" || word == "\xE2\x80\xA6") {
          pending = word == ";" ? Separator::kSemicolon : Separator::kConjunction;
          open = false;
        }
        continue;  // brackets, colons, stray full stops
      }
      const std::uint16_t classes =
          token.kind == TokenKind::kWord ? classes_[i] : word_classes(word);
      if (token.kind == TokenKind::kWord && !starts_upper(word)) {
        if (equals_folded(word, "et") && i + 1 < last &&
            equals_folded(token_text(text_, tokens_[i + 1]), "al")) {
          return;  // et al.: the rest is not printed
        }
        if (any_of_folded(word, "others"sv, "al"sv) ||
            (word == "u" && i + 2 < last && token_text(text_, tokens_[i + 2]) == "a")) {
          return;
        }
        if (any_of_folded(word, "and"sv, "und"sv, "et"sv, "y"sv, "e"sv, "og"sv, "och"sv, "en"sv,
                          "with"sv, "mit"sv)) {
          pending = Separator::kConjunction;
          open = false;
          continue;
        }
      }
      if ((classes & kRole) != 0 && token.kind == TokenKind::kWord && word.size() > 1 &&
          (!starts_upper(word) || i + 1 >= last || token_text(text_, tokens_[i + 1]) == "." ||
           token_text(text_, tokens_[i + 1]) == ")" ||
           any_of_folded(word, "editor"sv, "editors"sv, "edited"sv, "eds"sv, "ed"sv, "hrsg"sv,
                         "hg"sv))) {
        if (is_editor_role(word)) role_ = NameRole::kEditors;
        if (is_translator_role(word) && role_ == NameRole::kAsLabelled)
          role_ = NameRole::kTranslators;
        continue;
      }
      if (word_count_ == 0 && !open && (classes & kContainerCue) != 0 &&
          equals_folded(word, "in")) {
        continue;  // In: before a book's editors
      }
      // A name's word and the marks and words joined to it without a blank.
      std::size_t end = i + 1;
      while (end < last && !tokens_[end].blank_before) {
        const std::string_view next = token_text(text_, tokens_[end]);
        const bool joining = next == "." || next == "-" || next == "'" || next == "\xE2\x80\x90" ||
                             next == "\xE2\x80\x99";
        if (tokens_[end].kind == TokenKind::kMark && !joining) break;
        ++end;
      }
      if (word_count_ == kMaxWords) return;
      if (!open) {
        if (segment_count_ == kMaxSegments) return;
        segments_[segment_count_++] = {word_count_, 0, pending};
        open = true;
      }
      NameWord& name = words_[word_count_++];
      ++segments_[segment_count_ - 1].word_count;
      name.first = token.first;
      name.last = tokens_[end - 1].last;
      const std::string_view whole = text_.substr(name.first, name.last - name.first);
      // The full stop of a word that is not an initial or an abbreviation
      // ends the list, not the name.
      std::string_view bare = whole;
      while (!bare.empty() && bare.back() == '.') bare.remove_suffix(1);
      // Each looked up once: the word alone is most often the whole.
      const std::uint16_t word_class = bare.size() == word.size() ? classes : word_classes(bare);
      const bool initials = is_initials(whole);
      const bool whole_suffix = is_suffix(whole);
      if (!bare.empty() && bare.size() < whole.size() && !initials && !whole_suffix &&
          (word_class & kAbbreviation) == 0) {
        name.last -= whole.size() - bare.size();
      }
      name.initials = initials;
      name.bare_initials = !name.initials && is_bare_initials(bare);
      // Small letters only: DE and LA are initials (Knuth DE), not particles.
      name.particle =
          !starts_upper(bare) && ((word_class & kParticle) != 0 || is_more_particle(bare));
      name.suffix = whole_suffix || (bare.size() != whole.size() && is_suffix(bare));
      // A small function word inside a name (Institute of ...), not in
      // front of it as a particle (lo Presti).
      const bool inner = open && segments_[segment_count_ - 1].word_count > 1;
      name.corporate =
          (word_class & (kCorporate | kPublisherCue)) != 0 || is_more_corporate(bare) ||
          (inner && (word_class & kFunctionWord) != 0 && !starts_upper(bare) && !name.particle);
      i = end - 1;
    }
  }

  TextSpan words_span(std::size_t from, std::size_t to) const {
    return {words_[from].first, words_[to - 1].last};
  }

  PersonName& add() {
    PersonName& name = names_.names[names_.count++];
    name = PersonName{};
    return name;
  }

  bool full() const { return names_.count == kMaxNames; }

  bool given_like(const Segment& s) const {
    if (s.word_count == 0 || s.word_count > 4) return false;
    for (std::size_t w = s.first_word; w < s.first_word + s.word_count; ++w) {
      const NameWord& word = words_[w];
      if (word.corporate || word.suffix) return false;
      const std::string_view text = text_.substr(word.first, word.last - word.first);
      if (!word.initials && !word.bare_initials && !word.particle && !starts_upper(text)) {
        return false;
      }
    }
    return true;
  }
  bool initials_only(const Segment& s) const {
    if (s.word_count == 0) return false;
    for (std::size_t w = s.first_word; w < s.first_word + s.word_count; ++w) {
      if (!words_[w].initials && !words_[w].bare_initials) return false;
    }
    return true;
  }
  std::size_t main_words(const Segment& s) const {
    std::size_t count = 0;
    for (std::size_t w = s.first_word; w < s.first_word + s.word_count; ++w) {
      if (!words_[w].particle && !words_[w].suffix) ++count;
    }
    return count;
  }
  bool corporate(const Segment& s) const {
    for (std::size_t w = s.first_word; w < s.first_word + s.word_count; ++w) {
      if (words_[w].corporate) return true;
    }
    return false;
  }
  std::size_t lead_initials(const Segment& s) const {
    std::size_t lead = 0;
    while (lead < s.word_count &&
           (words_[s.first_word + lead].initials || words_[s.first_word + lead].bare_initials)) {
      ++lead;
    }
    return lead;
  }
  bool suffix_only(const Segment& s) const {
    return s.word_count == 1 && words_[s.first_word].suffix;
  }

  void set_capitals(PersonName& name) const {
    name.capitals = !name.literal && all_capitals(text_.substr(
                                         name.family.first, name.family.last - name.family.first));
  }

  // John Ronald Smith, J. R. Smith, A. van Rijn, Martin Luther King Jr.
  void given_first(const Segment& s) {
    std::size_t end = s.first_word + s.word_count;
    PersonName& name = add();
    if (s.word_count > 1 && words_[end - 1].suffix) {
      --end;
      name.suffix = words_span(end, end + 1);
    }
    std::size_t family = end - 1;
    while (family > s.first_word && words_[family - 1].particle) --family;
    if (family == s.first_word && s.word_count == 1) {
      name.family = words_span(family, end);
      name.literal = true;
      return;
    }
    name.family = words_span(family, end);
    if (family > s.first_word) name.given = words_span(s.first_word, family);
    set_capitals(name);
  }

  void assemble() {
    bool inverted_list = false;
    for (std::size_t i = 0; i < segment_count_ && !full(); ++i) {
      const Segment& s = segments_[i];
      if (s.word_count == 0) continue;
      const std::size_t end = s.first_word + s.word_count;
      if (suffix_only(s) && names_.count > 0 && names_.names[names_.count - 1].suffix.empty()) {
        names_.names[names_.count - 1].suffix = words_span(s.first_word, end);
        continue;
      }
      const Segment* after = i + 1 < segment_count_ ? &segments_[i + 1] : nullptr;
      const bool joined_body = after != nullptr && after->before == Separator::kConjunction &&
                               corporate(*after) && lead_initials(s) == 0;
      const bool long_name = main_words(s) >= 4 && lead_initials(s) == 0 &&
                             !words_[end - 1].initials && !words_[end - 1].bare_initials;
      if (corporate(s) || joined_body || long_name) {
        // A body's name, with a company's form behind a comma (Adobe
        // Systems, Inc.) and the parts joined by and.
        std::size_t last = i;
        while (last + 1 < segment_count_ &&
               ((segments_[last + 1].before == Separator::kConjunction &&
                 lead_initials(segments_[last + 1]) == 0 && corporate(segments_[last + 1])) ||
                (segments_[last + 1].word_count == 1 &&
                 words_[segments_[last + 1].first_word].corporate))) {
          ++last;
        }
        PersonName& name = add();
        const Segment& tail = segments_[last];
        name.family = words_span(s.first_word, tail.first_word + tail.word_count);
        name.literal = true;
        i = last;
        continue;
      }
      const bool first_name = names_.count == 0;
      std::size_t lead = 0;
      while (lead < s.word_count && words_[s.first_word + lead].initials) ++lead;
      // Initials behind the family name, a particle (Richthofen S von) and a
      // suffix (Beaumont F Jr.) behind them.
      std::size_t tail_end = end;
      if (s.word_count >= 3 && words_[tail_end - 1].suffix) --tail_end;
      std::size_t dropped = 0;
      while (tail_end - dropped > s.first_word + 1 && words_[tail_end - 1 - dropped].particle) {
        ++dropped;
      }
      std::size_t trail = 0;
      while (tail_end - dropped - trail > s.first_word &&
             (words_[tail_end - 1 - dropped - trail].initials ||
              words_[tail_end - 1 - dropped - trail].bare_initials)) {
        ++trail;
      }
      if (trail == 0) dropped = 0;
      const std::size_t given_from = tail_end - dropped - trail;
      if (s.word_count >= 2 && lead >= 1 && lead < s.word_count) {
        given_first(s);
        continue;
      }
      if (trail >= 1 && given_from > s.first_word) {
        // Smith JR, van Rijn M
        PersonName& name = add();
        name.family = words_span(s.first_word, given_from);
        name.given = words_span(given_from, tail_end);
        if (tail_end < end) name.suffix = words_span(tail_end, end);
        set_capitals(name);
        continue;
      }
      const Segment* next = i + 1 < segment_count_ ? &segments_[i + 1] : nullptr;
      const bool paired =
          next != nullptr && next->before == Separator::kComma && given_like(*next) &&
          (initials_only(*next) || (main_words(s) == 1 && (first_name || inverted_list)) ||
           (s.word_count <= 3 && next->word_count == 1 && (first_name || inverted_list)));
      if (paired) {
        PersonName& name = add();
        name.family = words_span(s.first_word, end);
        name.given = words_span(next->first_word, next->first_word + next->word_count);
        set_capitals(name);
        if (first_name) inverted_list = true;
        ++i;
        if (i + 1 < segment_count_ && suffix_only(segments_[i + 1])) {
          const Segment& suffix = segments_[i + 1];
          name.suffix = words_span(suffix.first_word, suffix.first_word + 1);
          ++i;
        }
        continue;
      }
      given_first(s);
    }
  }

  std::string_view text_;
  const std::array<Token, kMaxTokens>& tokens_;
  const std::array<std::uint16_t, kMaxTokens>& classes_;
  NameList& names_;
  std::array<NameWord, kMaxWords> words_;
  std::size_t word_count_ = 0;
  std::array<Segment, kMaxSegments> segments_;
  std::size_t segment_count_ = 0;
  NameRole role_ = NameRole::kAsLabelled;
};

}  // namespace

NameRole split_names(std::string_view text, const ReferenceLabels& labels, std::size_t first,
                     std::size_t last, NameList& names) {
  NameSplitter splitter(text, labels, names);
  return splitter.split(first, last);
}

}  // namespace quillon
