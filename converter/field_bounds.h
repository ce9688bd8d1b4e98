// Where the fields of one reference lie in its text. The style of the
// reference decides: the year in brackets, the year before a full stop, a
// numbered list with the year after the title, or the classic year-comma
// form, whose title ends at the first colon.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/instruction_set.h"

namespace quillon {

// Characters [first, last) of the reference's text.
struct TextSpan {
  std::size_t first = 0;
  std::size_t last = 0;
  bool empty() const { return last <= first; }
};

enum class TitleEnd {
  // The classic form: the title ends at a colon, CITATION is behind it, and
  // a break's look-ahead may run on into CITATION.
  kColon,
  // The title ends at its sentence's end; CITATION is the rest.
  kSentence,
  // The classic form without a colon: the rest of the text is broken into
  // TITLE1, TITLE2 and CITATION.
  kRemainder,
};

struct FieldBounds {
  TextSpan author;
  TextSpan year;
  // The title run; for kRemainder the remainder, to the end of the text.
  TextSpan title;
  TitleEnd end = TitleEnd::kRemainder;
  // kColon: the colon. kSentence: where CITATION begins.
  std::size_t citation = 0;
  bool year_found = false;
};

// `instructions`: the vector instructions the searches may use.
FieldBounds find_field_bounds(std::string_view text, InstructionSet instructions);

// The length of a list label at the start of a reference (1. or 1) or [1],
// of up to four digits that are not a year, with the blanks behind it), or 0.
std::size_t list_label_length(std::string_view text);

// Whether the colon at `at` belongs to a link (://) or a DOI (doi:): such a
// colon never ends a year or a title.
bool is_link_colon(std::string_view text, std::size_t at);

}  // namespace quillon
