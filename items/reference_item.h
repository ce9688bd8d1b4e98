// A reference as the parts a reference manager keeps (names, date, title,
// container, numbers, publisher, links), read off the labeller's labels.
// Every part is a span of the reference's text, so that an item costs no
// allocation and nothing is copied until it is written out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "splitter/field_bounds.h"
#include "splitter/reference_labeller.h"

namespace quillon {

struct PersonName {
  // A corporate author or a single name (Homer) is all `family`, with
  // `literal` set. A particle printed in front of the family name (van der
  // Berg) is the family name's.
  TextSpan family;
  TextSpan given;
  TextSpan suffix;  // Jr., III
  bool literal = false;
  // The name is printed in capitals (SMITH, John): written with small
  // letters behind each word's first.
  bool capitals = false;
};

// More names than this in one list are rare enough to end in et al.
inline constexpr std::size_t kMaxNames = 48;

struct NameList {
  std::array<PersonName, kMaxNames> names;
  std::size_t count = 0;
};

enum class ItemType : std::uint8_t {
  kArticleJournal,
  kArticleNewspaper,
  kChapter,
  kPaperConference,
  kBook,
  kReport,
  kThesis,
  kWebpage,
  kDocument,  // nothing tells the kind
};

// The text of `span` in the reference `text` (none for an empty span).
inline std::string_view span_text(std::string_view text, TextSpan span) {
  return span.empty() ? std::string_view() : text.substr(span.first, span.last - span.first);
}

// Each type's name in the three formats, in the order of ItemType. BibTeX
// names a master's thesis apart, which its writer tells from the genre.
struct ItemTypeNames {
  std::string_view csl;     // article-journal, book, ...
  std::string_view ris;     // JOUR, BOOK, ...
  std::string_view bibtex;  // article, book, ...
};
inline constexpr ItemTypeNames kItemTypeNames[] = {
    {"article-journal", "JOUR", "article"},
    {"article-newspaper", "NEWS", "article"},
    {"chapter", "CHAP", "incollection"},
    {"paper-conference", "CPAPER", "inproceedings"},
    {"book", "BOOK", "book"},
    {"report", "RPRT", "techreport"},
    {"thesis", "THES", "phdthesis"},
    {"webpage", "ELEC", "misc"},
    {"document", "GEN", "misc"},
};
static_assert(std::size(kItemTypeNames) == static_cast<std::size_t>(ItemType::kDocument) + 1);
inline const ItemTypeNames& type_names(ItemType type) {
  return kItemTypeNames[static_cast<std::size_t>(type)];
}

// Text that no part took, in the order printed.
inline constexpr std::size_t kMaxNotes = 12;

struct ReferenceItem {
  NameList author;
  NameList editor;
  TextSpan year;  // four digits
  int month = 0;  // 1 to 12, 0 when none is printed
  int day = 0;
  TextSpan title;
  TextSpan container;
  TextSpan series;  // a book's series, printed in brackets behind it
  TextSpan volume;
  TextSpan issue;
  // The first and last page as printed; a last page printed short (239-65)
  // is written whole by the writers.
  TextSpan page_first;
  TextSpan page_last;
  TextSpan publisher;
  TextSpan place;
  TextSpan doi;  // bare: 10.1000/xyz
  TextSpan url;
  TextSpan isbn;  // or ISSN, as printed behind its word
  TextSpan edition;
  TextSpan number;  // a report's number
  TextSpan genre;   // thesis or report kind as printed (PhD thesis, Technical Report)
  std::array<TextSpan, kMaxNotes> notes;
  std::size_t note_count = 0;
  ItemType type = ItemType::kDocument;
};

// The item of the reference `text` from its labels. The labels' tokens
// are spans of `text`, and so are the item's parts.
void build_item(std::string_view text, const ReferenceLabels& labels, ReferenceItem& item);

// What a role word among names (Eds., Hrsg., trans.) makes of them.
enum class NameRole : std::uint8_t { kAsLabelled, kEditors, kTranslators };

// The names of tokens [first, last) of `labels`, one role's run (authors
// or editors with their role words, separators and et al.), added to
// `names`.
NameRole split_names(std::string_view text, const ReferenceLabels& labels, std::size_t first,
                     std::size_t last, NameList& names);

}  // namespace quillon
