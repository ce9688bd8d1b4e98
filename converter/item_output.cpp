#include "converter/item_output.h"

#include "items/bibtex_writer.h"
#include "items/csl_json_writer.h"
#include "items/item_text.h"
#include "items/ris_writer.h"
#include "splitter/reference_buffer.h"
#include "text/utf8_text.h"

namespace quillon {

static_assert(kLongestItem <= TextWriter::kCapacity);

ItemOutput::ItemOutput(OutputFormat format, InstructionSet instructions)
    : format_(format),
      instructions_(instructions),
      model_(built_in_labeller_model()),
      spare_(std::make_unique<char[]>(kLongestItem)) {}

void ItemOutput::begin(TextWriter& out) {
  if (format_ == OutputFormat::kCslJson) out.write(kCslJsonStart);
}

RecordFacts ItemOutput::write(std::string_view reference, TextWriter& out) {
  const std::string_view text =
      reference.substr(0, whole_character_cut(reference, kReferenceLength));
  label_reference(text, model_, instructions_, labels_);
  build_item(text, labels_, item_);
  char* const room = out.room(longest_item(text.size(), item_));
  // Only when the block is nearly full does the item go through a copy.
  char* const at = room != nullptr ? room : spare_.get();
  char* end = at;
  switch (format_) {
    case OutputFormat::kCslJson:
    case OutputFormat::kBibtex: {
      char key[kLongestKey];
      const std::string_view id(key, keys_.next(text, item_, key));
      end = format_ == OutputFormat::kCslJson ? write_csl_json_item(text, item_, id, first_, at)
                                              : write_bibtex_entry(text, item_, id, at);
      break;
    }
    case OutputFormat::kRis:
      end = write_ris_record(text, item_, at);
      break;
    case OutputFormat::kCsv:
      break;
  }
  first_ = false;
  if (room != nullptr) {
    out.filled(end);
  } else {
    out.write(std::string_view(at, static_cast<std::size_t>(end - at)));
  }
  return {reference.size() > kReferenceLength, false, item_.year.empty()};
}

void ItemOutput::end(TextWriter& out) {
  if (format_ != OutputFormat::kCslJson) return;
  out.write(first_ ? std::string_view("]\n") : kCslJsonEnd);
}

}  // namespace quillon
