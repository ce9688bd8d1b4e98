// A record measured as its line comes in pieces, however long, against the
// rule read plainly from left to right over the whole line.
#include "evaluator/line_meter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "evaluator/field_characters.h"

namespace quillon {
namespace {

// The rule, position by position over the whole line (from 1): the first
// and the last character are the quotes around the fields; between them
// `","` closes a field, `""` is one character, any other character one.
FieldLengths plain_lengths(const std::string& line) {
  FieldLengths lengths{};
  const std::size_t n = line.size();
  if (n < 4) return lengths;
  std::vector<int> closed;
  int field = 0;
  std::size_t p = 2;
  while (p <= n - 1) {
    const auto at = [&](std::size_t position) { return line[position - 1]; };
    if (p + 2 <= n - 1 && at(p) == '"' && at(p + 1) == ',' && at(p + 2) == '"') {
      closed.push_back(field);
      field = 0;
      p += 3;
    } else if (p + 1 <= n - 1 && at(p) == '"' && at(p + 1) == '"') {
      ++field;
      p += 2;
    } else {
      ++field;
      ++p;
    }
  }
  for (std::size_t i = 0; i < closed.size() && i < 4; ++i) lengths[i] = closed[i];
  lengths[kCitation] = field;
  return lengths;
}

struct Measured {
  FieldLengths bytes{};
  FieldLengths characters{};
};

// The line through one meter in pieces of the sizes `random` picks.
Measured in_pieces(const std::string& line, LineMeter& meter, std::mt19937& random) {
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 9)(random) == 0
                                 ? std::uniform_int_distribution<std::size_t>(0, 3000)(random)
                                 : std::uniform_int_distribution<std::size_t>(1, 5)(random);
    meter.add(std::string_view(line).substr(at, size));
    at += std::min(size, line.size() - at);
  }
  Measured measured;
  meter.finish(measured.bytes, measured.characters);
  return measured;
}

TEST(LineMeter, AgreesWithTheRuleOnLinesOfAnyLengthInAnyPieces) {
  std::mt19937 random(27);
  // Quotes, commas and letters, and the bytes of characters of two to four
  // bytes, whole and broken: the places where the rule and the count of
  // characters decide something.
  const std::vector<std::string> parts = {"\"",
                                          ",",
                                          "\",\"",
                                          "\"\"",
                                          "a",
                                          " ",
                                          "\xC3\xBC",
                                          "\xE2\x80\x9C",
                                          "\xF0\x9F\x98\x80",
                                          "\xE2\x80",
                                          "\x80",
                                          "\xC3",
                                          "\xFF",
                                          "\xED\xA0\x80"};
  LineMeter meter;  // one meter for every line, as a file's lines use it
  for (int round = 0; round < 3000; ++round) {
    const std::size_t count = round % 10 == 0
                                  ? std::uniform_int_distribution<std::size_t>(400, 3000)(random)
                                  : std::uniform_int_distribution<std::size_t>(0, 12)(random);
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
      line += parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(random)];
    }
    const Measured measured = in_pieces(line, meter, random);
    EXPECT_EQ(measured.bytes, plain_lengths(line)) << line;
    FieldLengths characters{};
    measure_field_characters(line, characters);
    EXPECT_EQ(measured.characters, characters) << line;
  }
}

TEST(LineMeter, ALineOfFewerThanFourCharactersLeavesTheSlots) {
  LineMeter meter;
  meter.add("\"a");
  meter.add("\"");
  FieldLengths bytes{7, 7, 7, 7, 7}, characters{6, 6, 6, 6, 6};
  meter.finish(bytes, characters);
  EXPECT_EQ(bytes, (FieldLengths{7, 7, 7, 7, 7}));
  EXPECT_EQ(characters, (FieldLengths{6, 6, 6, 6, 6}));
  EXPECT_TRUE(meter.empty());
}

TEST(LineMeter, ARecordOfTenMegabytes) {
  // Five fields, the fourth of ten million characters with a doubled quote
  // every ten, in pieces of 64 KiB as a file's blocks bring them.
  std::string fourth;
  for (int i = 0; i < 1000000; ++i) fourth += "abcdefgh\"\"";
  const std::string line = "\"A\",\"1990\",\"T\",\"" + fourth + "\",\"C.\"";
  LineMeter meter;
  for (std::size_t at = 0; at < line.size(); at += 65536) {
    meter.add(std::string_view(line).substr(at, 65536));
  }
  FieldLengths bytes{}, characters{};
  meter.finish(bytes, characters);
  EXPECT_EQ(bytes, (FieldLengths{1, 4, 1, 9000000, 2}));
  EXPECT_EQ(characters, bytes);
}

}  // namespace
}  // namespace quillon
