#include "tests/support/record_checks.h"

#include "converter/record_writer.h"
#include "splitter/reference_buffer.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/model_splitter.h"
#include "text/text_writer.h"
#include "text/utf8_text.h"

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

namespace {

// ASCII letters and digits and the letters of U+00C0 to U+04FF (Latin with
// accents, Greek, Cyrillic), each whole.
std::string letters_and_digits(std::string_view text) {
  std::string kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z')) {
      kept += text[i];
    } else if (byte >= 0xC3 && byte <= 0xD3 && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80 &&
               !(byte == 0xC3 && (text[i + 1] == '\x97' || text[i + 1] == '\xB7'))) {
      kept += text.substr(i, 2);
      ++i;
    }
  }
  return kept;
}

}  // namespace

std::vector<std::string> record_fields(std::string_view record) {
  std::vector<std::string> fields;
  if (record.size() < 4 || record.front() != '"' || !record.ends_with("\"\r\n")) return {};
  std::string_view inner = record.substr(1, record.size() - 4);
  fields.emplace_back();
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] != '"') {
      fields.back() += inner[i];
    } else if (i + 1 < inner.size() && inner[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (inner.substr(i, 3) == "\",\"") {
      fields.emplace_back();
      i += 2;
    } else {
      return {};
    }
  }
  return fields;
}

std::string record_mismatch(std::string_view text, int limit, const std::string& record) {
  const std::string model = model_record(text, limit);
  if (!model.empty()) {
    return record == model ? std::string() : "year-comma record\n  " + record + "not\n  " + model;
  }
  const std::vector<std::string> fields = record_fields(record);
  if (fields.size() != 5) {
    return std::to_string(fields.size()) + " fields: " + record;
  }
  const std::string cut(text.substr(0, whole_character_cut(text, kReferenceLength)));
  const std::string want = letters_and_digits(cut);
  // Field by field: bytes of a broken character at the edges of two fields
  // must not meet and make a letter of their own.
  std::string kept[5];
  for (std::size_t i = 0; i < 5; ++i) kept[i] = letters_and_digits(fields[i]);
  // What the record may hold twice: a year behind the title (in YEAR and
  // CITATION), names behind the title (in AUTHOR and CITATION).
  std::vector<std::string> got = {kept[0] + kept[1] + kept[2] + kept[3] + kept[4],
                                  kept[0] + kept[2] + kept[3] + kept[4]};
  if (!kept[0].empty() && kept[4].find(kept[0]) != std::string::npos) {
    got.push_back(kept[1] + kept[2] + kept[3] + kept[4]);
    got.push_back(kept[2] + kept[3] + kept[4]);
  }
  // And what it may leave out: a list label of up to four digits.
  for (std::size_t label = 0; label <= 4 && label <= want.size(); ++label) {
    if (label > 0 && !(want[label - 1] >= '0' && want[label - 1] <= '9')) break;
    for (const std::string& g : got) {
      if (g == want.substr(label)) return {};
    }
  }
  const std::string& all = got[0];
  return "text lost or added: " + record + "  want " + want + "\n  got  " + all;
}

}  // namespace quillon
