// Where the fields of one reference lie in its text. A year-comma reference
// (the author list followed straight by its year and a comma) keeps the
// rules the converter was made with, its title ending at the first colon;
// every other reference is labelled by the learned labeller and its fields
// are read off the labels.
#pragma once

#include <cstddef>
#include <string_view>

#include "splitter/reference_labeller.h"
#include "text/instruction_set.h"

namespace quillon {

// Characters [first, last) of the reference's text.
struct TextSpan {
  std::size_t first = 0;
  std::size_t last = 0;
  bool empty() const { return last <= first; }
};

enum class TitleEnd {
  // The year-comma form: the title ends at a colon, CITATION is behind it,
  // and a break's look-ahead may run on into CITATION.
  kColon,
  // The title ends at its sentence's end; CITATION is the rest.
  kSentence,
  // The year-comma form without a colon: the rest of the text is broken into
  // TITLE1, TITLE2 and CITATION.
  kRemainder,
};

struct FieldBounds {
  TextSpan author;
  TextSpan year;
  // The title run; for kRemainder the remainder, to the end of the text.
  TextSpan title;
  TitleEnd end = TitleEnd::kRemainder;
  // kColon: the colon that ends the title.
  std::size_t colon = 0;
  // kSentence: where CITATION begins.
  std::size_t citation_first = 0;
  bool year_found = false;
};

// `instructions`: the vector instructions the searches may use; `labels`
// receives the tokens and their labels when the built-in labeller splits
// the text (`labels.tokens.count` is left alone otherwise).
FieldBounds find_field_bounds(std::string_view text, InstructionSet instructions,
                              ReferenceLabels& labels);

// The year of a year-comma reference, or npos: the first year from `from`
// on (after a list label) is followed by its comma, or by one small letter
// and its comma (1885b,), does not stand in brackets, and the text in front
// of it holds no sentence end (a ? or !, or a full stop behind a word that
// is not an initial, a word with inner full stops or an abbreviation), no
// opening quotation mark, no "in:" and no two small words in a row that are
// not particles, conjunctions, function or role words: an author list, not
// a title.
std::size_t year_comma_year(std::string_view text, std::size_t from, InstructionSet instructions);

// The length of a list label at the start of a reference (1. or 1) or [1],
// of up to four digits that are not a year, with the blanks behind it), or 0.
std::size_t list_label_length(std::string_view text);

// Whether the colon at `at` belongs to a link (://) or a DOI (doi:): such a
// colon never ends a year or a title.
bool is_link_colon(std::string_view text, std::size_t at);

}  // namespace quillon
