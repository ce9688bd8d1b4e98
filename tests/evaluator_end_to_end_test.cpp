// The converter's database file for a sample bibliography, evaluated by the
// evaluator, against a count made directly on the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/converter_dialogue.h"
#include "evaluator/evaluator_dialogue.h"
#include "evaluator/record_fields.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"

namespace quillon {
namespace {

// `count` nine-letter words, five to a line, each continuation line indented
// as the hanging-indent layout wants; the lines join with single blanks.
std::string word_lines(int count) {
  std::string text;
  for (int word = 0; word < count; ++word) {
    if (word % 5 == 0)
      text += "\r\n     ";
    else
      text += ' ';
    text += "word";
    text += static_cast<char>('a' + word % 26);
    text += "word";
  }
  return text;
}

// Hanging indent: a reference starts at an unindented line.
std::string sample_bibliography() {
  return "Velliner, A. 1990, Notes on river\r\n"
         "     gravels: Journal of Small Streams 4: 1-10.\r\n"
         "Orsk, K. M., 1987, The water table: a survey. Field Notes 12:3-9.\r\n"
         "\r\n"
         "Velliner, R. 1885b, Letters from the coast: Harbour Society,\r\n"
         "   Kettle Cove.\r\n"
         "Velliner, L. 1991, A handbook of knots. Rope Press, Kettle Cove.\r\n"
         "Tarvo,1990, Lamps: Guild Notes 2.\r\n"
         "Ul, 1990, Stones: Quarry Notes 3.\r\n"
         // A title of 269 characters: broken into 249 and 20 in both editions.
         "Long, T. 1992," +
         word_lines(27) +
         ": Journal 4.\r\n"
         // A title of 254 characters: whole in one edition, broken in the other.
         "Edge, E. 1993," +
         word_lines(25) + " abcd: Journal 4.\r\n";
}

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

// The fields of a record, found by splitting between the record quotes on
// the separator: the first four go to slots 1 to 4, the last to slot 5.
FieldLengths count_directly(const std::string& line) {
  FieldLengths lengths{};
  std::string inner = line.substr(1, line.size() - 2);
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t at; (at = inner.find("\",\"", start)) != std::string::npos; start = at + 3) {
    fields.push_back(inner.substr(start, at - start));
  }
  fields.push_back(inner.substr(start));
  for (std::size_t k = 0; k + 1 < fields.size() && k < 4; ++k) {
    lengths[k] = static_cast<int>(fields[k].size());
  }
  lengths[kCitation] = static_cast<int>(fields.back().size());
  return lengths;
}

std::string expected_report(const std::string& name, const FieldLengths& maxima,
                            const FieldHolders& holders) {
  const char* texts[] = {"Longest AUTHOR is ", "Longest YEAR is ",
                         "Longest TITLE1 (first title field) is ",
                         "Longest TITLE2 (second title field) is ", "Longest CITATION is "};
  std::string report =
      "\r\n\r\nFOR DATABASE FILE " + name + ":\r\n" + std::string(18 + name.size(), '-') + "\r\n";
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    std::string length = std::to_string(maxima[field]);
    if (field == kYear && length.size() < 2) length = " " + length;
    report += "\r\n" + std::string(texts[field]) + length + " characters  (Ref # " +
              std::to_string(holders[field]) + ")\r\n";
  }
  return report;
}

struct Session {
  MemoryScreen screen;
  ScriptedKeyboard keys;
  Console console{screen, keys};
};

class EndToEnd : public testing::TestWithParam<int> {};

TEST_P(EndToEnd, EvaluatorAgreesWithADirectCount) {
  const int field_limit = GetParam();
  MemoryFileSystem files;
  files.set_file("refs.txt", sample_bibliography());

  Session convert;
  convert.keys.type("refs.txt\rout.dat\r1  ");
  ASSERT_EQ(run_converter_dialogue(convert.console, files, field_limit), 0);
  ASSERT_TRUE(files.exists("OUT.DAT"));
  const std::vector<std::string> records = lines_of(files.contents("OUT.DAT"));
  ASSERT_EQ(records.size(), 8u);

  FieldLengths maxima{};
  FieldHolders holders{};
  for (std::size_t i = 0; i < records.size(); ++i) {
    FieldLengths lengths = count_directly(records[i]);
    for (std::size_t field = 0; field < kFieldCount; ++field) {
      if (lengths[field] > maxima[field]) {
        maxima[field] = lengths[field];
        holders[field] = static_cast<std::int64_t>(i + 1);
      }
    }
  }

  Session evaluate;
  evaluate.keys.type("OUT.DAT\rx");
  ASSERT_EQ(run_evaluator_dialogue(evaluate.console, files), 0);
  const std::string report = files.contents("MAX.DAT");
  EXPECT_EQ(report, expected_report("OUT.DAT", maxima, holders));

  // Known from the worked records: the first one's 12-character AUTHOR and
  // 33-character citation, the 1885b of the third, the one-blank TITLE2s
  // and the broken 269-character title (249 and 20).
  const std::vector<std::string> lines = lines_of(report);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[5], "Longest AUTHOR is 12 characters  (Ref # 1)");
  EXPECT_EQ(lines[7], "Longest YEAR is  5 characters  (Ref # 3)");
  EXPECT_EQ(lines[11], "Longest TITLE2 (second title field) is 20 characters  (Ref # 7)");
  EXPECT_EQ(lines[13], "Longest CITATION is 33 characters  (Ref # 1)");
  // The 254-character title fits whole only under the limit of 255.
  EXPECT_EQ(lines[9], field_limit == 255
                          ? "Longest TITLE1 (first title field) is 254 characters  (Ref # 8)"
                          : "Longest TITLE1 (first title field) is 249 characters  (Ref # 7)");
}

INSTANTIATE_TEST_SUITE_P(BothEditions, EndToEnd, testing::Values(255, 254));

}  // namespace
}  // namespace quillon
