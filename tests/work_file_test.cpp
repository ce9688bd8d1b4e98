// The command line's work file: written, read back from its start through
// the same file, and never a name in its directory, made either way.
#include "console/work_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "console/instruction_set.h"
#include "console/text_reader.h"
#include "console/text_writer.h"
#include "converter/reference_buffer.h"
#include "tests/support/scratch_directory.h"

namespace quillon {
namespace {

bool empty_directory(const std::string& path) {
  // A default-constructed iterator is the end iterator, so the two are equal only when the
  // directory has no entries. A directory that can't be opened throws instead of passing as empty.
  return std::filesystem::directory_iterator(path) == std::filesystem::directory_iterator();
}

TEST(WorkFile, WrittenThenReadBackFromItsStartLeavingNoName) {
  for (WorkFileWay way : {WorkFileWay::kUnnamedIfPossible, WorkFileWay::kNamedForAMoment}) {
    SCOPED_TRACE(way == WorkFileWay::kUnnamedIfPossible ? "unnamed" : "named for a moment");
    ScratchDirectory directory;
    std::unique_ptr<RawFile> file, other_file;
    ASSERT_EQ(create_work_file(directory.path(), file, way), 0);
    // The second file is made while the first is still open, so two work files in one directory
    // must keep their contents apart.
    ASSERT_EQ(create_work_file(directory.path(), other_file, way), 0);
    EXPECT_TRUE(empty_directory(directory.path()));
    TextWriter writer, other_writer;
    writer.adopt(std::move(file), "work");
    other_writer.adopt(std::move(other_file), "other");
    const std::string long_line(100000, 'x');
    writer.write("first line");
    writer.line_end();
    writer.write(long_line);
    other_writer.write("another run's line");
    file = writer.release();
    other_file = other_writer.release();

    // Writing left the position at the end; without the rewind the reader would start there and
    // find no lines.
    ASSERT_EQ(file->rewind(), 0);
    TextReader reader;
    reader.adopt(std::move(file), "work", fastest_instruction_set(), TextSource::kOwnFile);
    ReferenceBuffer spill;
    EXPECT_EQ(reader.read_filled_line(spill), "first line");
    // A line longer than the buffer comes back cut to the buffer's size; substr clamps its count,
    // so a buffer above 100000 would expect the whole line.
    EXPECT_EQ(reader.read_filled_line(spill), long_line.substr(0, spill.size()));
    // The cut-off rest of the long line must not turn up as a line of its own.
    EXPECT_EQ(reader.read_filled_line(spill), "");
    reader.close();
    ASSERT_EQ(other_file->rewind(), 0);
    reader.adopt(std::move(other_file), "other", fastest_instruction_set(), TextSource::kOwnFile);
    EXPECT_EQ(reader.read_filled_line(spill), "another run's line");
    EXPECT_TRUE(empty_directory(directory.path()));
  }
}

TEST(WorkFile, AMissingDirectoryIsReported) {
  for (WorkFileWay way : {WorkFileWay::kUnnamedIfPossible, WorkFileWay::kNamedForAMoment}) {
    std::unique_ptr<RawFile> file;
    // The error comes back as an errno value, and the caller's pointer stays null.
    EXPECT_EQ(create_work_file("/nonexistent-quillon-directory", file, way), ENOENT);
    EXPECT_EQ(file, nullptr);
  }
}

}  // namespace
}  // namespace quillon
