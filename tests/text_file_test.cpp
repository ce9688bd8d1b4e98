#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/posix_file_system.h"
#include "files/run_error.h"
#include "tests/support/memory_file_system.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

namespace quillon {
namespace {

// Reads every line as the programs do: at most `limit` characters of a line,
// the rest dropped, until the end of text.
std::vector<std::string> read_lines(const std::string& contents, std::size_t limit) {
  MemoryFileSystem files;
  files.set_file("in", contents);
  TextReader reader;
  reader.open(files, "in", fastest_instruction_set());
  std::vector<std::string> lines;
  std::string line(limit, '\0');
  while (!reader.at_end()) {
    std::size_t n = reader.read(line.data(), limit);
    reader.skip_line();
    lines.emplace_back(line.data(), n);
  }
  reader.close();
  return lines;
}

TEST(TextReader, LineEndsAndEndOfText) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string contents;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      // CR LF is one line end, a CR alone and an LF alone each end a line.
      {"a\nb\r\nc\rd\n\re", {"a", "b", "c", "d", "", "e"}},
      {"a\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\n\nb", {"a", "", "b"}},  // only one LF belongs to the line end
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {"a\n", {"a"}},
      {"\nlast", {"", "last"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\nlast", {"a", "last"}},
      {"a\r\nb\x1a"
       "c\r\nd",
       {"a", "b"}},  // nothing after a Ctrl-Z
      {"a\r\n\r\n\x1a\r\nmore", {"a", ""}},
      {"a\r\x1a\nb", {"a"}},  // the LF behind a Ctrl-Z is never read
      {"a\n\x1a\nb", {"a"}},
      {"\x1a"
       "abc",
       {}},
      {"abcdefgh\r\nij", {"abcde", "ij"}},  // the cut drops the rest of the line
      {"abcdefgh\nij", {"abcde", "ij"}},
      {"abcdefgh\rij", {"abcde", "ij"}},
      {"abcde\r\nfg", {"abcde", "fg"}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_lines(c.contents, 5), c.lines) << testing::PrintToString(c.contents);
  }
}

TEST(TextReader, LinesAcrossBlockBoundaries) {
  // Lines that straddle the 64 KiB blocks.
  std::string contents;
  std::vector<std::string> expected;
  for (int i = 0; contents.size() < 3 * kFileBlockSize; ++i) {
    std::string line(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
    contents += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    expected.push_back(line.substr(0, 255));
  }
  std::vector<std::string> lines = read_lines(contents, 255);
  EXPECT_EQ(lines, expected);
}

TEST(TextReader, LineEndAtTheEndOfABlock) {
  // The first block ends with the line `filler` and then `end`; what
  // follows in the next block is `next`.
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string end;
    std::string next;
    Lines lines;  // after the filler line
  } cases[] = {
      {"CR LF split between the blocks: one line end", "\r", "\nafter", {"after"}},
      {"CR LF split, then an empty line", "\r", "\n\nafter", {"", "after"}},
      {"CR alone at the end of the block", "\r", "after", {"after"}},
      {"LF alone at the end of the block", "\n", "\nafter", {"", "after"}},
      {"CR LF at the end of the block", "\r\n", "after", {"after"}},
      {"CR at the end of the block, then Ctrl-Z", "\r", "\x1a\nafter", {}},
      {"CR at the end of the block and of the file", "\r", "", {}},
  };
  for (const Case& c : cases) {
    const std::string filler(kFileBlockSize - c.end.size(), 'f');
    Lines lines = read_lines(filler + c.end + c.next, kFileBlockSize);
    Lines expected{filler};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, expected) << c.what;
  }
}

TEST(TextReader, LinePiecesHoldTheWholeLineWithoutItsLineEnd) {
  // A line of three blocks and more comes in pieces that are never empty
  // before its line end; it is not cut.
  std::string line;
  for (std::size_t i = 0; i < 3 * kFileBlockSize + 100; ++i)
    line += static_cast<char>('a' + i % 26);
  for (const char* line_end : {"\r\n", "\r", "\n"}) {
    MemoryFileSystem files;
    files.set_file("in", line + line_end + "\tnext");
    TextReader reader;
    reader.open(files, "in", fastest_instruction_set());
    std::string whole;
    std::size_t pieces = 0;
    for (std::string_view piece = reader.line_piece(); !piece.empty();
         piece = reader.line_piece()) {
      whole += piece;
      ++pieces;
      reader.pass(piece.size());
    }
    EXPECT_EQ(whole, line);
    EXPECT_GE(pieces, 4u);
    EXPECT_FALSE(reader.at_end());
    reader.skip_line();
    EXPECT_EQ(reader.line_piece(), "\tnext");
    reader.pass(2);
    EXPECT_EQ(reader.line_piece(), "ext");
    reader.pass(3);
    EXPECT_TRUE(reader.line_piece().empty());
    EXPECT_TRUE(reader.at_end());
  }
}

TEST(TextReader, LineEndSearchFindsTheFirstCrOrLfOnly) {
  // Each way of searching that this machine has: a CR or an LF at every
  // place of spans up to 70 bytes long, the other kind three bytes further
  // on, searched from each start, among bytes that differ from CR and LF in
  // one bit; behind the span's end, a byte that is no line end and then line
  // ends that must not be found.
  const std::string others = std::string("\x8d\x8a\x0c\x0b\x0e\x1a\0 ", 8);
  std::vector<InstructionSet> searches;
  for (InstructionSet set : kInstructionSets) {
    if (instruction_set_available(set)) searches.push_back(set);
  }
  // The one this machine reads with is among them.
  EXPECT_TRUE(instruction_set_available(fastest_instruction_set()));
  for (char line_end : {'\r', '\n'}) {
    const char other_kind = line_end == '\r' ? '\n' : '\r';
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 48u, 63u, 64u, 65u, 70u}) {
      for (std::size_t place = 0; place <= length; ++place) {
        std::string text(length + kBlockPadding, '\n');
        for (std::size_t i = 0; i < length; ++i) text[i] = others[(i * 5 + place) % others.size()];
        text[length] = 'x';
        const std::size_t second = place + 3 < length ? place + 3 : length;
        if (place < length) text[place] = line_end;
        if (second < length) text[second] = other_kind;
        for (std::size_t from = 0; from <= length; ++from) {
          const std::size_t expected = from <= place ? place : from <= second ? second : length;
          for (InstructionSet search : searches) {
            EXPECT_EQ(find_line_end(search, text.data(), from, length), expected)
                << static_cast<int>(search) << ": " << length << " " << place << " " << from;
          }
        }
      }
    }
  }
}

TEST(TextReader, LineEndMarksAreTheCrsAndLfsInFrontOfTheEnd) {
  // Every CR and LF of the text is marked, nothing else, and nothing behind
  // the text's end, where the padding holds line ends that must not count.
  const std::string others = std::string("\x8d\x8a\x0c\x0b\x0e\x1a\0 x", 9);
  for (InstructionSet set : kInstructionSets) {
    if (set == InstructionSet::kPortable || !instruction_set_available(set)) continue;
    for (std::size_t length : {1u, 2u, 31u, 32u, 33u, 63u, 64u, 65u, 127u, 128u, 200u}) {
      std::string text(length + kBlockPadding, '\n');
      for (std::size_t i = 0; i < length; ++i) {
        text[i] = i % 7 == 3 ? '\r' : i % 11 == 5 ? '\n' : others[i % others.size()];
      }
      // One word more than the text's, which comes back clear.
      std::vector<std::uint64_t> ends((length + 63) / 64 + 1, ~std::uint64_t{0});
      mark_line_ends(set, text.data(), length, ends.data());
      for (std::size_t i = 0; i < ends.size() * 64; ++i) {
        const bool end = (ends[i / 64] >> (i % 64) & 1u) != 0;
        EXPECT_EQ(end, i < length && (text[i] == '\r' || text[i] == '\n'))
            << static_cast<int>(set) << ": " << length << " at " << i;
      }
    }
  }
}

TEST(TextReader, AShortBlockAfterALongOneEndsWhereItsTextEnds) {
  // What the block's memory held of the block before, line ends included,
  // is no part of a short last block.
  for (InstructionSet set : kInstructionSets) {
    if (!instruction_set_available(set)) continue;
    std::string first(kFileBlockSize, 'y');
    for (std::size_t at = 9; at < 200; at += 10) first[at] = '\n';
    MemoryFileSystem files;
    files.set_file("in", first + "abc");
    TextReader reader;
    reader.open(files, "in", set);
    std::string last;
    while (!reader.at_end()) {
      last.clear();
      reader.take_rest_of_line([&](std::string_view piece) { last += piece; });
    }
    EXPECT_EQ(last, std::string(kFileBlockSize - 200, 'y') + "abc") << static_cast<int>(set);
  }
}

TEST(TextWriter, WritesTextNumbersAndLineEnds) {
  MemoryFileSystem files;
  TextWriter writer;
  writer.create(files, "out");
  writer.put('"');
  writer.write("abc");
  writer.write_number(7, 2);
  writer.write_number(123, 2);
  writer.line_end();
  EXPECT_EQ(files.contents("out"), "");  // still buffered
  writer.close();
  EXPECT_EQ(files.contents("out"), "\"abc 7123\r\n");
}

TEST(TextWriter, LargeOutputPassesThroughWhole) {
  MemoryFileSystem files;
  TextWriter writer;
  writer.create(files, "out");
  std::string expected;
  for (int i = 0; i < 50000; ++i) {
    writer.write("record ");
    writer.write_number(i);
    writer.line_end();
    expected += "record " + std::to_string(i) + "\r\n";
  }
  writer.close();
  EXPECT_EQ(files.contents("out"), expected);
}

TEST(RunErrors, CodesFollowTheClassicNumbers) {
  struct Case {
    int error;
    Operation operation;
    int code;
  } cases[] = {
      {ENOENT, Operation::kOpen, 2},    {ENOENT, Operation::kCreate, 3},
      {ENOTDIR, Operation::kOpen, 3},   {EMFILE, Operation::kOpen, 4},
      {EACCES, Operation::kCreate, 5},  {EISDIR, Operation::kOpen, 5},
      {EIO, Operation::kRead, 100},     {EIO, Operation::kWrite, 101},
      {ENOSPC, Operation::kWrite, 101}, {EPIPE, Operation::kConsole, 101},
  };
  for (const Case& c : cases) EXPECT_EQ(run_error_code(c.error, c.operation), c.code) << c.error;
}

TEST(RunErrors, RealFilesFailAsRunErrors) {
  PosixFileSystem files;
  TextReader reader;
  try {
    reader.open(files, "/nonexistent-dir-for-test/none.txt", fastest_instruction_set());
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.place, "opening /nonexistent-dir-for-test/none.txt");
  }
  try {
    reader.open(files, "/", fastest_instruction_set());
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, 5);
  }
  TextWriter writer;
  std::unique_ptr<RawFile> full;
  ASSERT_EQ(files.open_for_writing("/dev/full", full), 0);
  writer.adopt(std::move(full), "/dev/full");
  writer.write("x");
  try {
    writer.close();
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, 101);
    EXPECT_EQ(error.place, "writing /dev/full");
  }
}

TEST(MemoryFiles, NamesAreComparedAfterDroppingDotParts) {
  MemoryFileSystem files;
  files.set_file("refs.txt", "x");
  EXPECT_TRUE(files.same_file("./refs.txt", "refs.txt"));
  EXPECT_TRUE(files.same_file(".//refs.txt", "refs.txt"));
  EXPECT_FALSE(files.same_file("REFS.TXT", "refs.txt"));
  EXPECT_TRUE(files.exists("./refs.txt"));
}

TEST(PosixFiles, SameFileByIdentity) {
  PosixFileSystem files;
  char directory[] = "/tmp/quillon-same-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  std::string a = std::string(directory) + "/a.txt";
  TextWriter writer;
  writer.create(files, a);
  writer.close();
  std::string link = std::string(directory) + "/link.txt";
  ASSERT_EQ(::link(a.c_str(), link.c_str()), 0);
  EXPECT_TRUE(files.same_file(a, std::string(directory) + "/./a.txt"));
  EXPECT_TRUE(files.same_file(a, link));
  EXPECT_FALSE(files.same_file(a, std::string(directory) + "/b.txt"));
  EXPECT_TRUE(files.same_file(std::string(directory) + "/new", std::string(directory) + "//new"));
  EXPECT_FALSE(files.same_file(std::string(directory) + "/new", std::string(directory) + "/NEW"));
  files.erase(a);
  files.erase(link);
  ::rmdir(directory);
}

}  // namespace
}  // namespace quillon
