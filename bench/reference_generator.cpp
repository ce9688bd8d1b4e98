/*
 * Makes up bibliography entries and lays them out as typed lines. next_text replaces its string
 * with one reference, put together from authors, year, title and either a journal citation or a
 * publisher; append_paragraph then breaks that string into lines ending in CR LF and adds them to
 * the caller's buffer. Both draw their choices through below and chance, so adding, dropping or
 * reordering a draw changes what a given seed produces.
 */
#include "bench/reference_generator.h"

#include <iterator>

namespace quillon::bench {

namespace {

constexpr const char* kSurnames[] = {
    "Velliner",  "Orsk",      "Tarvo",      "Brannock",  "Castellane",      "Dunmore",
    "Eskildsen", "Farrow",    "Gallardo",   "Haverkamp", "Iwasaki",         "Jorgensen",
    "Kettleby",  "Lindqvist", "Marchetti",  "Nakamura",  "Oyelaran",        "Petrovic",
    "Quarles",   "Rasmussen", "Szabo",      "Thorvald",  "Underhill",       "Vasquez",
    "Whitcombe", "Yilmaz",    "Zeller",     "Ul",        "Abernethy",       "Mbeki-Sollers",
    "O'Rourke",  "van Dalen", "de la Cruz", "Ng",        "Fairweather-Holm"};

// Each word must begin with a lowercase ASCII letter, because append_words capitalises by
// arithmetic on that letter.
constexpr const char* kWords[] = {
    "notes",     "on",         "the",        "river",      "gravels",    "of",
    "a",         "survey",     "water",      "table",      "in",         "coastal",
    "plains",    "sediment",   "transport",  "and",        "deposition", "during",
    "floods",    "early",      "late",       "quaternary", "glacial",    "history",
    "northern",  "lowlands",   "with",       "special",    "reference",  "to",
    "erosion",   "channel",    "morphology", "field",      "methods",    "for",
    "measuring", "discharge",  "small",      "streams",    "an",         "account",
    "regional",  "variations", "soil",       "moisture",   "under",      "changing",
    "climate",   "ecology",    "freshwater", "mussels",    "lakes",      "observations",
    "upon",      "structure",  "valley",     "terraces",   "review",     "recent",
    "advances",  "hydraulic",  "geometry",   "braided",    "meandering", "rivers",
    "their",     "management", "historical", "perspective"};

constexpr const char* kJournalWords[] = {"Small Streams",      "Field Notes",       "Hydrology",
                                         "Sedimentology",      "Earth Surface",     "Limnology",
                                         "Quaternary Studies", "Regional Geography"};

// Entries carry their own final full stop; next_text adds nothing after them.
constexpr const char* kPublishers[] = {"Rope Press, Kettle Cove.", "Harbour Society, Kettle Cove.",
                                       "University Press, Lowmarsh.", "Field Books, Orrin.",
                                       "Survey Office, Dunmore Bay."};

constexpr std::size_t kWidestLine = 78;

}  // namespace

void ReferenceGenerator::append_authors(std::string& text) {
  std::uint64_t authors = 1 + below(4);
  for (std::uint64_t a = 0; a < authors; ++a) {
    // Three authors are joined by a comma and then "and", two by "and" alone.
    if (a > 0) text += a + 1 == authors ? " and " : ", ";
    text += pick(kSurnames, std::size(kSurnames));
    text += ", ";
    text += static_cast<char>('A' + below(26));
    text += '.';
    if (chance(40)) {
      text += " ";
      text += static_cast<char>('A' + below(26));
      text += '.';
    }
  }
  // Now and then a comma before the year, as some typists put it.
  if (chance(10)) text += ',';
}

void ReferenceGenerator::append_year(std::string& text) {
  // 0 gives 18xx, 1 to 6 give 19xx and 7 to 9 give 20xx, where the smaller draw for rest stops at
  // 2024.
  std::uint64_t century = below(10);
  text += century == 0 ? "18" : century < 7 ? "19" : "20";
  std::uint64_t rest = century >= 7 ? below(25) : below(100);
  text += static_cast<char>('0' + rest / 10);
  text += static_cast<char>('0' + rest % 10);
  if (chance(5)) text += static_cast<char>('a' + below(3));
}

// The target is a minimum, counted from where the text stood on entry, and words are never cut:
// with a target of 20, "notes on the river" has 18 characters, so " gravels" is still added and
// makes 26.
void ReferenceGenerator::append_words(std::string& text, std::size_t target_length, bool capital) {
  std::size_t start = text.size();
  bool first = true;
  while (text.size() - start < target_length) {
    if (!first) text += ' ';
    std::size_t at = text.size();
    text += pick(kWords, std::size(kWords));
    if (first && capital) text[at] = static_cast<char>(text[at] - 'a' + 'A');
    first = false;
  }
}

void ReferenceGenerator::append_citation(std::string& text) {
  text += "Journal of ";
  text += pick(kJournalWords, std::size(kJournalWords));
  text += ' ';
  text += std::to_string(1 + below(80));
  text += ": ";
  std::uint64_t first_page = 1 + below(400);
  text += std::to_string(first_page);
  text += '-';
  // The added 1 keeps the last page above the first: 120 with a draw of 0 gives 120-121.
  text += std::to_string(first_page + 1 + below(40));
  text += '.';
}

void ReferenceGenerator::next_text(std::string& text) {
  text.clear();
  append_authors(text);
  text += ' ';
  append_year(text);
  text += chance(5) ? ". " : ", ";
  std::uint64_t kind = below(100);
  // 60 of the 100 values give a title with a citation and 20 one with a publisher; the other 20
  // are split 5, 8 and 7 among longer titles.
  if (kind < 60) {
    append_words(text, 20 + below(70), true);
    text += ": ";
    append_citation(text);
  } else if (kind < 80) {
    append_words(text, 30 + below(90), true);
    text += ". ";
    text += pick(kPublishers, std::size(kPublishers));
  } else if (kind < 85) {
    append_words(text, 100 + below(130), true);
    text += ": ";
    append_citation(text);
  } else if (kind < 93) {
    // A title that reaches the break window of the field limit.
    append_words(text, 230 + below(70), true);
    text += ": ";
    append_citation(text);
  } else {
    // No colon, long enough to be broken once or twice.
    append_words(text, 260 + below(340), true);
    text += ". ";
    text += pick(kPublishers, std::size(kPublishers));
  }
}

void ReferenceGenerator::append_paragraph(ReferenceLayout layout, const std::string& text,
                                          std::string& file) {
  // Drawn once for the whole paragraph, from 60 to 78. Indents take at most 6 of it, so room is at
  // least 54 and its subtraction can't wrap.
  std::size_t width = 60 + below(kWidestLine - 60 + 1);
  std::size_t position = 0;
  bool first_line = true;
  while (position < text.size()) {
    line_.clear();
    if (layout == ReferenceLayout::kHangingIndent && !first_line) {
      line_.append(3 + below(4), ' ');
    } else if (layout == ReferenceLayout::kStandardIndent && first_line) {
      line_.append(2 + below(4), ' ');
    }
    std::size_t room = width - line_.size();
    std::size_t end = text.size();
    if (end - position > room) {
      // Break at the last blank that fits; a word longer than the line
      // is cut where the line is full.
      std::size_t blank = text.rfind(' ', position + room);
      // A blank exactly at position + room still fits, since it isn't part of the line: with room
      // for 60, a blank at offset 60 leaves 60 characters. Requiring blank > position makes each
      // pass move forward.
      end = blank != std::string::npos && blank > position ? blank : position + room;
    }
    line_.append(text, position, end - position);
    position = end;
    // The blank at the break goes with the line now and then, as typed.
    if (position < text.size() && text[position] == ' ') {
      // The kept blank comes on top of the width, so a full line of 78 becomes 79.
      if (chance(10)) line_ += ' ';
      ++position;
    }
    file += line_;
    file += "\r\n";
    first_line = false;
  }
  // With no indent to mark where a reference starts, an empty line separates it from the next.
  if (layout == ReferenceLayout::kFlushLeft) file += "\r\n";
}

}  // namespace quillon::bench
