/*
 * Checks how lines of an in-memory file become references in a fixed buffer of 1020 characters.
 * Most tests go through load_all, which calls load_reference repeatedly on one open reader, so
 * each result also depends on where the call before it stopped reading. The last test calls
 * load_reference directly, to see what it leaves alone in the buffer.
 */
#include "converter/record_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/dialogue.h"
#include "console/memory_file_system.h"

namespace quillon {
namespace {

struct Load {
  int n;
  std::string text;  // positions 1 to n
  bool rest_blank;   // positions n + 1 to 1020
};

std::vector<Load> load_all(const std::string& contents, int calls) {
  MemoryFileSystem files;
  files.set_file("temp1.dat", contents);
  TextReader intermediate;
  intermediate.open(files, "temp1.dat");
  std::vector<Load> loads;
  ReferenceBuffer buffer;
  for (int i = 0; i < calls; ++i) {
    // Refilled before each call, since load_reference writes only the characters it loads; without
    // this, the tail of a longer earlier reference would make rest_blank false.
    blank_fill(buffer);
    int n = load_reference(buffer, intermediate);
    std::string text(buffer.data(), static_cast<std::size_t>(n));
    bool blank = std::all_of(buffer.begin() + n, buffer.end(), [](char c) { return c == ' '; });
    loads.push_back({n, text, blank});
  }
  return loads;
}

TEST(RecordLoader, PieceBoundaries) {
  for (const char* line_end : {"\r\n", "\n", "\r"}) {
    // Lengths at and around multiples of 255, up to the full 1020. The letters repeat every 26,
    // which does not divide 255, so a piece stored 255 positions off would change the text.
    for (std::size_t length : {1u, 254u, 255u, 256u, 510u, 511u, 765u, 766u, 1019u, 1020u}) {
      std::string line;
      for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + i % 26);
      std::vector<Load> loads = load_all(line + line_end + "next ", 2);
      EXPECT_EQ(loads[0].n, static_cast<int>(length));
      EXPECT_EQ(loads[0].text, line);
      EXPECT_TRUE(loads[0].rest_blank);
      EXPECT_EQ(loads[1].text, "next ");
    }
  }
}

TEST(RecordLoader, LongLineIsCutAndTheRestDropped) {
  for (const char* line_end : {"\r\n", "\n", "\r"}) {
    std::string line(1500, 'x');
    // Index 1019 is position 1020, the last one kept; the 'z' behind it is the first character
    // dropped.
    line[1019] = 'y';
    line[1020] = 'z';
    std::vector<Load> loads = load_all(line + line_end + "next ", 2);
    EXPECT_EQ(loads[0].n, 1020);
    EXPECT_EQ(loads[0].text.back(), 'y');
    // The 480 characters past the cut must not come back as a reference of their own.
    EXPECT_EQ(loads[1].n, 5);
    EXPECT_EQ(loads[1].text, "next ");
  }
}

TEST(RecordLoader, EmptyLinesArePassedOverAndTheEndGivesZero) {
  // Three references in five calls: the last two show that 0 is returned again on every call after
  // the end.
  std::vector<Load> loads = load_all("a \r\n\r\n\r\nb \r\nc ", 5);
  EXPECT_EQ(loads[0].text, "a ");
  EXPECT_EQ(loads[1].text, "b ");
  EXPECT_EQ(loads[2].text, "c ");
  for (int i = 3; i < 5; ++i) {
    EXPECT_EQ(loads[static_cast<std::size_t>(i)].n, 0);
    EXPECT_TRUE(loads[static_cast<std::size_t>(i)].rest_blank);
  }
}

TEST(RecordLoader, EmptyFileAndTrailingEmptyLines) {
  EXPECT_EQ(load_all("", 1)[0].n, 0);
  std::vector<Load> loads = load_all("a \r\n\r\n", 2);
  EXPECT_EQ(loads[0].n, 2);
  EXPECT_EQ(loads[1].n, 0);
}

TEST(RecordLoader, EveryKindOfLineEndEndsAReference) {
  // CR LF, an LF alone, a CR alone; the LF after a CR LF ends an empty line,
  // which is passed over. No line end is ever loaded.
  std::vector<Load> loads = load_all("a\nb \r\nc \r\n\nd \re \n", 6);
  std::vector<std::string> texts;
  for (const Load& load : loads) texts.push_back(load.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b ", "c ", "d ", "e ", ""}));
  EXPECT_EQ(loads[5].n, 0);
}

TEST(RecordLoader, UntouchedPositionsKeepWhatTheCallerPutThere) {
  MemoryFileSystem files;
  files.set_file("temp1.dat", "abc ");
  TextReader intermediate;
  intermediate.open(files, "temp1.dat");
  ReferenceBuffer buffer;
  buffer.fill('#');
  EXPECT_EQ(load_reference(buffer, intermediate), 4);
  // Four characters loaded, so positions 5 and 6 still hold the caller's fill.
  EXPECT_EQ(std::string(buffer.data(), 6), "abc ##");
}

}  // namespace
}  // namespace quillon
