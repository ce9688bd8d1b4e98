// A run's output in one of the reference managers' formats: each
// reference labelled (a year-comma reference too, whose five fields the
// rules split), read into an item and written as CSL-JSON, BibTeX or RIS.
#pragma once

#include <memory>
#include <string_view>

#include "converter/conversion.h"
#include "converter/output_format.h"
#include "converter/record_writer.h"
#include "items/item_keys.h"
#include "items/reference_item.h"
#include "splitter/reference_labeller.h"
#include "text/instruction_set.h"
#include "text/text_writer.h"

namespace quillon {

class ItemOutput {
 public:
  // `format` is one of the item formats, not csv.
  ItemOutput(OutputFormat format, InstructionSet instructions);

  // What stands in front of the first item (the array's start).
  void begin(TextWriter& out);
  // Writes the item of one reference (its first 1020 characters, as a
  // record takes them); kReferenceSlack bytes behind it need not be
  // readable. The facts are those of a record, but for the field limit.
  RecordFacts write(std::string_view reference, TextWriter& out);
  // What stands behind the last (the array's end).
  void end(TextWriter& out);

 private:
  const OutputFormat format_;
  const InstructionSet instructions_;
  const LabellerModel model_;
  bool first_ = true;
  // Kept from one reference to the next: no reference allocates.
  ReferenceLabels labels_;
  ReferenceItem item_;
  ItemKeys keys_;
  std::unique_ptr<char[]> spare_;  // kLongestItem bytes
};

// The item formats as a conversion's output step: what stands in front of
// the first item is written at once, what stands behind the last by finish().
class ItemRecords final : public RecordOutput {
 public:
  ItemRecords(OutputFormat format, InstructionSet instructions, TextWriter& out)
      : items_(format, instructions), out_(out) {
    items_.begin(out_);
  }

  RecordFacts write(std::string_view reference) override { return items_.write(reference, out_); }
  void finish() { items_.end(out_); }

 private:
  ItemOutput items_;
  TextWriter& out_;
};

}  // namespace quillon
