// Text as today's editors save it: UTF-8 with or without a byte-order mark,
// and UTF-16 in either byte order, read as UTF-8; and the whole-character
// rules the programs cut and erase by.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evaluator_dialogue.h"
#include "files/run_error.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "tests/support/evaluator_runs.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/text_forms.h"
#include "text/text_blocks.h"
#include "text/text_reader.h"
#include "text/utf16_decoder.h"
#include "text/utf8_text.h"

namespace quillon {
namespace {

std::string utf8(const std::u32string& text) { return utf8_of(text); }
std::string utf16(const std::u32string& text, bool big_endian) {
  return utf16_file(text, big_endian);
}
std::string utf16_units(const std::u16string& units, bool big_endian) {
  return utf16_file_of_units(units, big_endian);
}

// All the text of a file, block by block, every read cut to `transfer`
// bytes (0: whole blocks).
std::string read_text(const std::string& contents, std::size_t transfer,
                      TextSource source = TextSource::kUserFile) {
  MemoryFileSystem memory;
  memory.set_file("in", contents);
  FaultInjectingFileSystem files(memory);
  files.limit_transfers(transfer);
  TextBlocks blocks;
  blocks.open(files, "in", source);
  auto buffer = make_block_buffer();
  std::string text;
  for (std::string_view block; !(block = blocks.read(buffer.get())).empty();) {
    EXPECT_LE(block.size(), kBlockMemory);
    text += block;
  }
  blocks.close();
  return text;
}

const std::u32string kMixed =
    U"M\u00fcller, A. 1990, Stra\u00dfe \u20ac \U0001D11E: \u00e9t\u00e9.\r\n";

TEST(TextEncodings, EveryFormGivesTheUtf8Text) {
  const std::string text = utf8(kMixed);
  struct Case {
    const char* name;
    std::string file;
    std::string text;
  } cases[] = {
      {"UTF-8", text, text},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, text},
      {"UTF-16 little endian", utf16(kMixed, false), text},
      {"UTF-16 big endian", utf16(kMixed, true), text},
      // Only the first mark is one; a second is text.
      {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + text, "\xEF\xBB\xBF" + text},
      {"UTF-16 with a mark in its text", utf16(U"\uFEFFa", false),
       "\xEF\xBB\xBF"
       "a"},
      {"a mark alone", "\xEF\xBB\xBF", ""},
      {"a UTF-16 mark alone", "\xFF\xFE", ""},
      // Where the mark is not whole, or not at the start, nothing is passed over.
      {"two bytes of a mark", "\xEF\xBB", "\xEF\xBB"},
      {"a mark behind a blank",
       " \xEF\xBB\xBF"
       "a",
       " \xEF\xBB\xBF"
       "a"},
      {"a single FF", "\xFF", "\xFF"},
      {"FE FE",
       "\xFE\xFE"
       "a",
       "\xFE\xFE"
       "a"},
      // A surrogate without its partner, and an odd byte at the end, are U+FFFD.
      {"lone high surrogate inside",
       utf16_units(u"a\xD800"
                   "b",
                   false),
       "a\xEF\xBF\xBD"
       "b"},
      {"lone high surrogate at the end", utf16_units(u"a\xDBFF", true), "a\xEF\xBF\xBD"},
      {"lone low surrogate",
       utf16_units(u"\xDC00"
                   "a",
                   false),
       "\xEF\xBF\xBD"
       "a"},
      {"two high surrogates, then a pair", utf16_units(u"\xD800\xD834\xDD1E", false),
       "\xEF\xBF\xBD\xF0\x9D\x84\x9E"},
      {"an odd byte at the end", utf16(U"ab", false) + "c", "ab\xEF\xBF\xBD"},
      // The end of text is the character Ctrl-Z, not a byte 1A of another one.
      {"UTF-16 Ctrl-Z",
       utf16(U"a\u001a"
             "b",
             false),
       "a"},
      {"a 1A byte in a UTF-16 character",
       utf16(U"\u1a1a"
             "b",
             true),
       "\xE1\xA8\x9A"
       "b"},
      // Little endian, a 1A byte at an odd place is a unit's high byte.
      {"a 1A byte in front of a zero byte, little endian",
       utf16(U"\u1a41\u0100"
             "b",
             false),
       "\xE1\xA9\x81\xC4\x80"
       "b"},
      {"UTF-16 Ctrl-Z, big endian", utf16(U"ab\u001acd", true), "ab"},
      {"a Ctrl-Z behind a lone surrogate",
       utf16_units(u"a\xD800\x001A"
                   u"b",
                   true),
       "a\xEF\xBF\xBD"},
      {"Ctrl-Z right behind the mark",
       "\xEF\xBB\xBF\x1a"
       "b",
       ""},
      // The line ends are characters of the text like any other.
      {"UTF-16 line ends", utf16(U"a\r\nb\nc\r", true), "a\r\nb\nc\r"},
  };
  for (const Case& c : cases) {
    for (std::size_t transfer : {0u, 1u, 2u, 3u, 5u}) {
      EXPECT_EQ(read_text(c.file, transfer), c.text) << c.name << ", reads of " << transfer;
    }
  }
}

TEST(TextEncodings, TheWorkFileIsReadAsWritten) {
  // No mark is taken for one, and no Ctrl-Z ends its text: the run wrote
  // it from text that ended at the first.
  for (const std::string& file : {std::string("\xEF\xBB\xBF"
                                              "a"),
                                  utf16(U"a", false),
                                  std::string("a\x1a"
                                              "b")}) {
    EXPECT_EQ(read_text(file, 0, TextSource::kOwnFile), file);
  }
}

TEST(TextEncodings, LargeUtf16FilesAcrossBlocks) {
  // Long enough for many blocks; ASCII runs (taken eight units at a time)
  // broken by characters of every length, so that blocks fill up with
  // characters of one, two, three and four bytes and their edges fall
  // between the halves of a pair.
  std::u32string text;
  for (int i = 0; text.size() < 200000; ++i) {
    text += std::u32string(static_cast<std::size_t>(i % 23), U'a' + static_cast<char32_t>(i % 26));
    const char32_t others[] = {U'\u00e9', U'\u20ac', U'\U0001F600', U'\u4e2d', U'\r', U'\n'};
    text += others[i % 6];
    if (i % 1000 == 0) text += std::u32string(3000, U'\u4e2d');  // three bytes each: a full block
  }
  const std::string expected = utf8(text);
  // Blocks of the file whose text is all of three bytes a character, the
  // most UTF-8 a block can give, with an odd byte at the very end.
  const std::u32string wide(40000, U'\u4e2d');
  for (bool big_endian : {false, true}) {
    EXPECT_TRUE(read_text(utf16(wide, big_endian), 0) == utf8(wide));
    EXPECT_TRUE(read_text(utf16(wide.substr(0, 32767), big_endian) + "x", 0) ==
                utf8(wide.substr(0, 32767)) + "\xEF\xBF\xBD");
  }
  for (bool big_endian : {false, true}) {
    for (std::size_t transfer : {0u, 7u, 4099u}) {
      EXPECT_TRUE(read_text(utf16(text, big_endian), transfer) == expected)
          << (big_endian ? "big" : "little") << " endian, reads of " << transfer;
    }
  }
}

TEST(TextEncodings, RandomUtf16BytesReadAsTheirCodePoints) {
  // Bytes of every kind behind the mark: pairs, lone surrogates of both
  // halves, an odd byte at the end; read whole and in small reads.
  std::mt19937 random(16);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const std::size_t size = random() % 200;
    for (std::size_t i = 0; i < size; ++i) {
      const unsigned pick = random() % 8;
      bytes += static_cast<char>(pick < 2 ? 0xD8 + random() % 8 : pick < 4 ? 'a' : random() % 256);
    }
    for (bool big_endian : {false, true}) {
      const std::string file = (big_endian ? "\xFE\xFF" : "\xFF\xFE") + bytes;
      const std::string expected = utf8_of_utf16_bytes(bytes, big_endian);
      const std::size_t end = expected.find('\x1a');  // the end of text
      for (std::size_t transfer : {0u, 1u, 3u}) {
        EXPECT_EQ(read_text(file, transfer), expected.substr(0, end)) << round;
      }
    }
  }
}

TEST(Utf16Decoding, EveryWayGivesTheSameText) {
  // Long and short runs of ASCII among other characters, decoded with
  // every set of instructions the processor has, from pieces of the input
  // into little room, as a file's blocks come. No zero unit, where the
  // decoder stops (see below), but one with a zero byte.
  std::mt19937 random(19);
  for (int round = 0; round < 200; ++round) {
    std::u16string units;
    while (units.size() < 600) {
      const std::size_t run = random() % 40;
      for (std::size_t i = 0; i < run; ++i) units += static_cast<char16_t>(0x20 + random() % 95);
      const char16_t others[] = {0xE9,   0x7F,   0x80,   0x7FF,  0x800,  0x20AC,
                                 0xD834, 0xDD1E, 0xDBFF, 0xFFFF, 0x4E2D, 0x0100};
      units += others[random() % std::size(others)];
    }
    for (bool big_endian : {false, true}) {
      const std::string bytes = utf16_file_of_units(units, big_endian).substr(2);
      const std::string expected = utf8_of_utf16_bytes(bytes, big_endian);
      for (InstructionSet instructions : kInstructionSets) {
        if (!instruction_set_available(instructions)) continue;
        const Utf16Decoder decoder(big_endian, instructions);
        std::string text;
        std::string left;  // input bytes not yet taken
        char out[64];
        for (std::size_t at = 0; at < bytes.size() || !left.empty();) {
          const std::size_t piece = std::min<std::size_t>(bytes.size() - at, 1 + random() % 70);
          left += bytes.substr(at, piece);
          at += piece;
          const bool at_end = at == bytes.size();
          const std::size_t room = 4 + random() % 60;
          const Utf16Decoder::Step step =
              decoder.decode_until_zero(left.data(), left.size(), out, room, at_end);
          ASSERT_LE(step.written, room);
          text.append(out, step.written);
          left.erase(0, step.taken);
          if (at_end && step.taken == 0 && step.written == 0) break;
        }
        EXPECT_TRUE(left.empty());
        EXPECT_EQ(text, expected) << round << ", instructions " << static_cast<int>(instructions);
      }
    }
  }
}

TEST(Utf16Decoding, StopsInFrontOfTheFirstZeroUnit) {
  // A zero unit at every place of the runs that are taken many at a time,
  // behind ASCII and behind other letters; units whose one byte is zero
  // and the edges of ASCII are no zero unit.
  const char16_t near_zero[] = {0x0001, 0x007F, 0x0080, 0x0100, 0x8000, 0x00E9};
  for (bool big_endian : {false, true}) {
    for (InstructionSet instructions : kInstructionSets) {
      if (!instruction_set_available(instructions)) continue;
      const Utf16Decoder decoder(big_endian, instructions);
      for (std::size_t place = 0; place < 80; ++place) {
        for (char16_t letter : {u'a', u'\u00e9', u'\u20ac'}) {
          std::u16string units(place, u'x');
          if (place > 0) units[place / 2] = letter;
          if (place > 3) units[place - 3] = near_zero[place % std::size(near_zero)];
          const std::string before = utf16_units(units, big_endian).substr(2);
          units += u'\0';
          units += std::u16string(40, u'y');
          const std::string bytes = utf16_units(units, big_endian).substr(2);
          std::string out(3 * bytes.size(), '\0');
          const Utf16Decoder::Step step =
              decoder.decode_until_zero(bytes.data(), bytes.size(), out.data(), out.size(), true);
          EXPECT_TRUE(step.zero) << place;
          EXPECT_EQ(step.taken, 2 * place) << place;
          EXPECT_EQ(out.substr(0, step.written), utf8_of_utf16_bytes(before, big_endian))
              << place << ", instructions " << static_cast<int>(instructions);
          // Without a zero unit it decodes as decode does.
          const Utf16Decoder::Step whole =
              decoder.decode_until_zero(before.data(), before.size(), out.data(), out.size(), true);
          EXPECT_FALSE(whole.zero);
          EXPECT_EQ(whole.taken, before.size());
          EXPECT_EQ(out.substr(0, whole.written), utf8_of_utf16_bytes(before, big_endian));
        }
      }
    }
  }
}

TEST(TextEncodings, AZeroUnitFarInAUtf16FileIsToldAtItsOffset) {
  // In a later block than the first, in whole blocks and in reads cut
  // anywhere; behind a Ctrl-Z it is not read.
  std::u32string text;
  while (text.size() < 100000) text += U"\"M\u00fcller, A.\",\"1990\",\"Stra\u00dfe\"\r\n";
  for (bool big_endian : {false, true}) {
    for (std::size_t unit : {std::size_t{40000}, std::size_t{65536}, std::size_t{99999}}) {
      std::string file = utf16(text, big_endian);
      const std::size_t offset = 2 + 2 * unit;
      file[offset] = file[offset + 1] = '\0';
      for (std::size_t transfer : {0u, 4099u}) {
        try {
          read_text(file, transfer);
          ADD_FAILURE() << "no stop at " << offset;
        } catch (const RunError& error) {
          EXPECT_EQ(error.code, kNotTextStatus);
          EXPECT_NE(error.reason.find("offset " + std::to_string(offset) + ")"), std::string::npos)
              << error.reason;
        }
      }
      std::string ended = file;
      ended[offset - 2] = big_endian ? '\0' : '\x1a';
      ended[offset - 1] = big_endian ? '\x1a' : '\0';
      EXPECT_NO_THROW(read_text(ended, 0));
    }
  }
}

TEST(TextEncodings, ALargeUtf16DatabaseMeasuresAsItsUtf8Form) {
  // Many blocks: characters of every length at every place of the blocks'
  // edges, and a Ctrl-Z far on.
  std::u32string database;
  for (int i = 0; database.size() < 400000; ++i) {
    const char32_t letters[] = {U'a', U'\u00e9', U'\u20ac', U'\U0001D11E'};
    std::u32string field(static_cast<std::size_t>(i % 37), letters[i % 4]);
    database += U"\"" + field + U"\",\"1990\",\"" +
                std::u32string(static_cast<std::size_t>(i % 11), U'"') + U"\",\" \",\"" + field +
                field + U"\"" + (i % 5 == 0 ? U"\n" : U"\r\n");
  }
  database += U"\u001a\"after\",\"the end\"\r\n";
  auto report = [](const std::string& file, std::size_t transfer) {
    const EvaluatorRun run = evaluate_in_memory("db", file, transfer);
    EXPECT_EQ(run.status, 0);
    return run.max_report;
  };
  const std::string expected = report(utf8_of(database), 0);
  EXPECT_NE(expected.find("Longest AUTHOR is 144 characters"), std::string::npos) << expected;
  for (bool big_endian : {false, true}) {
    for (std::size_t transfer : {0u, 4099u, 65537u}) {
      EXPECT_EQ(report(utf16_file(database, big_endian), transfer), expected)
          << big_endian << " " << transfer;
    }
  }
}

TEST(TextEncodings, LinesOfAUtf16FileThroughTheReader) {
  MemoryFileSystem files;
  files.set_file("in", utf16(U"\u00e9a\r\n\tb\U0001D11E\nc", false));
  TextReader reader;
  reader.open(files, "in", fastest_instruction_set());
  std::vector<std::string> lines;
  while (!reader.at_end()) {
    std::string line;
    reader.take_rest_of_line([&](std::string_view piece) { line += piece; });
    lines.push_back(line);
  }
  reader.close();
  EXPECT_EQ(lines, (std::vector<std::string>{"\xC3\xA9"
                                             "a",
                                             "\tb\xF0\x9D\x84\x9E", "c"}));
}

TEST(TextEncodings, AFailedReadInAUtf16FileIsARunTimeStop) {
  MemoryFileSystem memory;
  memory.set_file("in", utf16(std::u32string(100000, U'a'), false));
  for (std::uint64_t failing : {2u, 3u, 4u}) {  // the open is operation 1
    FaultInjectingFileSystem files(memory);
    files.fail_operation(failing, EIO);
    TextBlocks blocks;
    blocks.open(files, "in");
    auto buffer = make_block_buffer();
    EXPECT_THROW(
        {
          while (!blocks.read(buffer.get()).empty()) {
          }
        },
        RunError)
        << failing;
    // Nothing more is read after it.
    EXPECT_TRUE(blocks.read(buffer.get()).empty());
  }
}

TEST(Utf8Text, CharacterLengths) {
  struct Case {
    std::string_view text;
    std::size_t length;
  } cases[] = {
      {"", 0},
      {"a", 1},
      {"\x7f", 1},
      {"\xC3\xA9", 2},
      {"\xC3\xA9x", 2},
      {"\xE2\x82\xAC", 3},
      {"\xF0\x9D\x84\x9E", 4},
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
      // Cut short, or not UTF-8 at all.
      {"\xC3", 0},
      {"\xE2\x82", 0},
      {"\xF0\x9D\x84", 0},
      {"\xA9", 0},       // a continuation byte alone
      {"\xC3x", 0},      // no continuation byte
      {"\xE9t\xE9", 0},  // Latin-1 text
      // Overlong forms, surrogates and code points past U+10FFFF.
      {"\xC0\x80", 0},
      {"\xC1\xBF", 0},
      {"\xE0\x9F\xBF", 0},
      {"\xE0\xA0\x80", 3},
      {"\xED\xA0\x80", 0},
      {"\xED\x9F\xBF", 3},
      {"\xF0\x8F\xBF\xBF", 0},
      {"\xF4\x90\x80\x80", 0},
      {"\xF5\x80\x80\x80", 0},
      {"\xFF", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_character_length(c.text), c.length) << c.text;
}

TEST(Utf8Text, CutsAndUnfinishedCharacters) {
  struct Cut {
    std::string_view text;
    std::size_t limit;
    std::size_t cut;
  } cuts[] = {
      {"abc", 5, 3},
      {"abcdef", 4, 4},
      {"ab\xC3\xA9", 3, 2},  // inside é: in front of it
      {"ab\xC3\xA9", 4, 4},
      {"ab\xC3\xA9x", 4, 4},
      {"a\xE2\x82\xAC", 2, 1},
      {"a\xE2\x82\xAC", 3, 1},
      {"a\xF0\x9D\x84\x9E", 4, 1},
      {"a\xF0\x9D\x84\x9E", 2, 1},
      {"\xC3\xA9", 1, 0},
      // Bytes that make no whole character are cut where the count falls.
      {"ab\xC3x", 3, 3},
      {"ab\xE9t\xE9", 3, 3},
      {"a\xE2\x82", 2, 2},   // the text ends inside the character
      {"ab\xA9\xA9", 3, 3},  // continuation bytes alone
      {"\xED\xA0\x80", 2, 2},
  };
  for (const Cut& c : cuts) {
    EXPECT_EQ(whole_character_cut(c.text, c.limit), c.cut) << c.text << " at " << c.limit;
  }
  struct Unfinished {
    std::string_view text;
    std::size_t length;
  } unfinished[] = {
      {"", 0},         {"a", 0},        {"\xC3", 2},         {"\xC3\xA9", 0},
      {"\xE2", 3},     {"\xE2\x82", 3}, {"\xF0\x9D\x84", 4}, {"\xE0\x80", 0},
      {"\xED\xA0", 0}, {"\xF4\x90", 0}, {"\xA9", 0},         {"\xC3x", 0},
      {"\xFF", 0},     {"\xC0", 0},
  };
  for (const Unfinished& c : unfinished) {
    EXPECT_EQ(utf8_unfinished_length(c.text), c.length) << c.text;
  }
}

}  // namespace
}  // namespace quillon
