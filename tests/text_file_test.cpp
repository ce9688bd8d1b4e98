#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/memory_file_system.h"
#include "console/posix_file_system.h"
#include "console/run_error.h"
#include "console/text_reader.h"
#include "console/text_writer.h"

namespace quillon {
namespace {

// Reads every line as the programs do: at most `limit` characters of a line,
// the rest dropped, until the end of text.
std::vector<std::string> read_lines(const std::string& contents, std::size_t limit) {
  MemoryFileSystem files;
  files.set_file("in", contents);
  TextReader reader;
  reader.open(files, "in");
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
      {"a\nb\r\n", {"a\nb"}},      // a bare LF is a character
      {"a\r\n\nb", {"a", "\nb"}},  // only one LF belongs to the line end
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\nlast", {"a", "last"}},
      {"a\r\nb\x1a"
       "c\r\nd",
       {"a", "b"}},  // nothing after a Ctrl-Z
      {"a\r\n\r\n\x1a\r\nmore", {"a", ""}},
      {"\x1a"
       "abc",
       {}},
      {"abcdefgh\r\nij", {"abcde", "ij"}},  // the cut drops the rest of the line
      {"abcde\r\nfg", {"abcde", "fg"}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_lines(c.contents, 5), c.lines) << testing::PrintToString(c.contents);
  }
}

TEST(TextReader, LinesAcrossBlockBoundaries) {
  // Lines that straddle the 64 KiB blocks, a CR LF split between two blocks.
  std::string contents;
  std::vector<std::string> expected;
  for (int i = 0; contents.size() < 3 * kFileBlockSize; ++i) {
    std::string line(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
    contents += line + "\r\n";
    expected.push_back(line.substr(0, 255));
  }
  contents.resize(kFileBlockSize - 1);
  contents += "\r\nafter";
  std::vector<std::string> lines = read_lines(contents, 255);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "after");
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10),
            std::vector<std::string>(expected.begin(), expected.begin() + 10));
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
    reader.open(files, "/nonexistent-dir-for-test/none.txt");
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.place, "opening /nonexistent-dir-for-test/none.txt");
  }
  try {
    reader.open(files, "/");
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
