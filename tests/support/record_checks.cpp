/*
 * Runs the record writer on a single text and hands back the bytes it produced, using a file
 * system in memory so that no real file is touched. The variants of record_of() lead to
 * write_record_of(), which puts the text in a larger buffer before calling the writer. The
 * remaining helpers list the instruction sets to repeat a test with and reduce a text to its word
 * bytes for comparison.
 */
#include "tests/support/record_checks.h"

#include "console/memory_file_system.h"
#include "console/text_writer.h"
#include "converter/record_writer.h"

namespace quillon {

std::string record_of(std::string_view text, int limit, InstructionSet instructions) {
  MemoryFileSystem files;
  TextWriter database;
  database.create(files, "DB");
  write_record_of(text, limit, instructions, database);
  database.close();
  return files.contents("DB");
}

RecordFacts write_record_of(std::string_view text, int limit, InstructionSet instructions,
                            TextWriter& database) {
  // Filled with something other than blanks: bytes behind the text that
  // the writer took for text would show in the record.
  std::string copy(text.size() + kReferenceSlack, '#');
  // Replaces as many bytes as it inserts, so the slack stays behind the text; the view passed on
  // ends where the text does.
  copy.replace(0, text.size(), text);
  return write_record(std::string_view(copy.data(), text.size()), limit, instructions, database);
}

std::string record_of(std::string_view text, int limit) {
  return record_of(text, limit, fastest_instruction_set());
}

std::vector<InstructionSet> available_instruction_sets() {
  std::vector<InstructionSet> sets;
  for (InstructionSet set : kInstructionSets) {
    if (instruction_set_available(set)) sets.push_back(set);
  }
  return sets;
}

std::string word_characters(std::string_view text) {
  std::string kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The four quotation marks are E2 80 followed by 98, 99, 9C or 9D. Other characters that begin
    // with E2 80, such as the dash E2 80 94, are kept. The length test guards text[i + 2] at the
    // end of the text.
    if (text.substr(i, 2) == "\xE2\x80" && i + 2 < text.size() &&
        std::string_view("\x98\x99\x9C\x9D").find(text[i + 2]) != std::string_view::npos) {
      // Two here and one from the loop step over the mark's three bytes.
      i += 2;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    // Setting bit 0x20 folds capitals onto small letters: 'A' is 0x41 and becomes 0x61, while '['
    // becomes 0x7B, just past 'z'.
    if ((byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') ||
        byte >= 0x80) {
      kept += text[i];
    }
  }
  return kept;
}

}  // namespace quillon
