// Where the sentences of a reference end: the author list of a numbered
// style and a title. Styles end them with a full stop, so the work is in
// telling that full stop from the one of an abbreviation or an initial.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/instruction_set.h"

namespace quillon {

// A run of text [first, last) and where the text behind it goes on, past
// the punctuation and blanks that end the run.
struct Sentence {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t rest = 0;
};

// The title that begins at `from`: a title in quotation marks (" “ ” ‘ ’)
// ends at its closing mark, which is left out with a full stop or comma
// just inside it; any other title ends at its first sentence end: a ? or !
// (which stays in the title) or a full stop (which does not) before a blank
// or the end of the text, but not the full stop of an initial or a known
// abbreviation. Without a sentence end the title is all the rest.
Sentence title_at(std::string_view text, std::size_t from, InstructionSet instructions);

// The author list of a numbered style that begins at `from` and ends in
// front of `bound` at the latest: at the first full stop that ends a
// sentence, where the full stop of an initial ends it only if no further
// name follows, and "et al." always does. `rest` is npos when no sentence
// end comes before `bound`.
Sentence author_list_at(std::string_view text, std::size_t from, std::size_t bound);

// Whether an opening quotation mark (" “ ‘) stands at `at`, and its length.
std::size_t opening_mark_length(std::string_view text, std::size_t at);

// Whether `word`, standing in front of a full stop, is an abbreviation or
// an initial whose full stop does not end a sentence.
bool is_abbreviation(std::string_view word);

}  // namespace quillon
