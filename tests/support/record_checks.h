// What the converter's record tests share: one record written on its own,
// and the characters of a text that no splitting rule may drop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/record_writer.h"
#include "text/instruction_set.h"
#include "text/text_writer.h"

namespace quillon {

// The record that the writer makes of `text` (cut to the buffer's 1020
// positions) in the edition with field limit `limit`, with its CR LF, its
// searches made with `instructions` (by default the fastest this machine
// has).
std::string record_of(std::string_view text, int limit, InstructionSet instructions);
std::string record_of(std::string_view text, int limit);
// write_record() on a copy of `text` with the slack behind it that the
// writer may read, as the converter's readers give it.
RecordFacts write_record_of(std::string_view text, int limit, InstructionSet instructions,
                            TextWriter& database);

// The instruction sets this build and machine can run.
std::vector<InstructionSet> available_instruction_sets();

// The letters, digits and other bytes of words in `text`: no ASCII
// punctuation or blank, and no quotation mark “ ” ‘ ’.
std::string word_characters(std::string_view text);

}  // namespace quillon

namespace quillon {

// Whether `record` is what the converter must write for `text`: for a
// year-comma reference the record of the plain rules, byte for byte; for
// any other (the labeller's) a record of exactly five fields that keeps
// every letter and digit of the text in order, but for a list label at its
// start and for a year that YEAR and CITATION both hold. Empty when it is,
// else what is wrong.
std::string record_mismatch(std::string_view text, int limit, const std::string& record);

// The fields of a record line (CR LF ended, doubled quotes undone); empty
// when it is no quoted record.
std::vector<std::string> record_fields(std::string_view record);

}  // namespace quillon
