// Fuzz target: one reference's item in every format. The input is the
// reference's text (as a record takes it, at most 1020 bytes and the
// character the cut splits); it is labelled by the built-in model, read
// into an item and written as CSL-JSON, BibTeX and RIS into a buffer of
// the bound the converter trusts. Besides running clean under the
// sanitizers:
// - no output is longer than the bound for its text and item;
// - every output is UTF-8, whatever the reference's bytes;
// - the CSL-JSON object holds no control character and its strings close;
// - the BibTeX entry's braces balance and never close more than they open;
// - the RIS record reads with the tests' strict reader as one record;
// - every part of the item is a span inside the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "items/bibtex_writer.h"
#include "items/csl_json_writer.h"
#include "items/item_keys.h"
#include "items/item_text.h"
#include "items/reference_item.h"
#include "items/ris_writer.h"
#include "splitter/reference_buffer.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/ris_reader.h"
#include "text/instruction_set.h"
#include "text/utf8_text.h"

namespace {

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = quillon::utf8_character_length(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

bool inside(quillon::TextSpan span, std::size_t size) {
  return span.empty() || (span.first <= span.last && span.last <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string_view text =
      std::string_view(input).substr(0, whole_character_cut(input, kReferenceLength));
  static const auto labels = std::make_unique<ReferenceLabels>();
  static const auto item = std::make_unique<ReferenceItem>();
  static std::vector<char> room(kLongestItem);
  label_reference(text, built_in_labeller_model(), fastest_instruction_set(), *labels);
  build_item(text, *labels, *item);
  for (const TextSpan span :
       {item->year, item->title, item->container, item->series, item->volume, item->issue,
        item->page_first, item->page_last, item->publisher, item->place, item->doi, item->url,
        item->isbn, item->edition, item->number, item->genre}) {
    FUZZ_CHECK(inside(span, text.size()));
  }
  for (const NameList* list : {&item->author, &item->editor}) {
    FUZZ_CHECK(list->count <= kMaxNames);
    for (std::size_t i = 0; i < list->count; ++i) {
      FUZZ_CHECK(inside(list->names[i].family, text.size()));
      FUZZ_CHECK(inside(list->names[i].given, text.size()));
      FUZZ_CHECK(inside(list->names[i].suffix, text.size()));
    }
  }
  FUZZ_CHECK(item->note_count <= kMaxNotes);
  const std::size_t bound = longest_item(text.size(), *item);
  FUZZ_CHECK(bound <= kLongestItem);
  char key[kLongestKey];
  ItemKeys keys;
  const std::string_view id(key, keys.next(text, *item, key));

  const std::string json(room.data(), write_csl_json_item(text, *item, id, true, room.data()));
  FUZZ_CHECK(json.size() <= bound);
  FUZZ_CHECK(valid_utf8(json));
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    FUZZ_CHECK(static_cast<unsigned char>(json[i]) >= 0x20);
    if (in_string && json[i] == '\\') {
      ++i;
    } else if (json[i] == '"') {
      in_string = !in_string;
    }
  }
  FUZZ_CHECK(!in_string);
  FUZZ_CHECK(json.front() == '{' && json.back() == '}');

  const std::string bib(room.data(), write_bibtex_entry(text, *item, id, room.data()));
  FUZZ_CHECK(bib.size() <= bound);
  FUZZ_CHECK(valid_utf8(bib));
  int depth = 0;
  for (char c : bib) {
    if (c == '{') ++depth;
    if (c == '}') --depth;
    FUZZ_CHECK(depth >= 0);
  }
  FUZZ_CHECK(depth == 0);

  const std::string ris(room.data(), write_ris_record(text, *item, room.data()));
  FUZZ_CHECK(ris.size() <= bound);
  const RisReading reading = read_ris(ris);
  FUZZ_CHECK(reading.error.empty());
  FUZZ_CHECK(reading.records.size() == 1);
  return 0;
}
