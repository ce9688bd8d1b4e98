// The command line's work file: written, read back from its start through
// the same file, and never a name in its directory, made either way.
#include "files/work_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>

#include "cli/failure_message.h"
#include "files/read_back_check.h"
#include "files/run_error.h"
#include "splitter/reference_buffer.h"
#include "tests/support/scratch_directory.h"
#include "text/instruction_set.h"
#include "text/text_reader.h"
#include "text/text_writer.h"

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

    ASSERT_EQ(file->rewind(), 0);
    TextReader reader;
    reader.adopt(std::move(file), "work", fastest_instruction_set(), TextSource::kOwnFile);
    std::array<char, kReferenceLength> spill;
    EXPECT_EQ(reader.read_filled_line(spill), "first line");
    EXPECT_EQ(reader.read_filled_line(spill), long_line.substr(0, spill.size()));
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

// The work file read back through the check: the bytes written, in pieces
// of any size, read back in pieces of other sizes, pass; a change made in
// place through another descriptor (as another process makes it) stops the
// run with error 5 and says why.
std::string bytes_of(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
  return bytes;
}

// Writes `bytes` in pieces of `write_piece`, reads them back in pieces of
// `read_piece`, after `change` has had the file (by its descriptor number
// in /proc, as another process could have it).
RunError read_back(const std::string& bytes, std::size_t write_piece, std::size_t read_piece,
                   void (*change)(const std::string& path, std::size_t size)) {
  ScratchDirectory directory;
  std::unique_ptr<RawFile> file;
  EXPECT_EQ(create_work_file(directory.path(), file), 0);
  auto check = std::make_unique<ReadBackCheck>(std::move(file));
  for (std::size_t at = 0; at < bytes.size(); at += write_piece) {
    const std::size_t size = std::min(write_piece, bytes.size() - at);
    EXPECT_EQ(check->write(bytes.data() + at, size), static_cast<long>(size));
  }
  // The one descriptor the check holds beyond those of the test.
  int fd = -1;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.starts_with(directory.path())) fd = std::stoi(entry.path().filename().string());
  }
  EXPECT_GE(fd, 0);
  if (change != nullptr) change("/proc/self/fd/" + std::to_string(fd), bytes.size());
  EXPECT_EQ(check->rewind(), 0);
  std::string piece(read_piece, '\0');
  std::size_t taken = 0;
  while (taken < bytes.size() / 2) {
    const long got = check->read(piece.data(), piece.size());
    if (got <= 0) break;
    taken += static_cast<std::size_t>(got);
  }
  try {
    confirm_read_back(*check, "work");
  } catch (const RunError& error) {
    return error;
  }
  return RunError{0, "", 0, Operation::kRead, ""};
}

void change_one_byte(const std::string& path, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(file, nullptr);
  std::fseek(file, static_cast<long>(size / 3), SEEK_SET);
  const int old = std::fgetc(file);
  std::fseek(file, static_cast<long>(size / 3), SEEK_SET);
  std::fputc(old ^ 1, file);
  std::fclose(file);
}
void cut_short(const std::string& path, std::size_t size) {
  std::filesystem::resize_file(path, size - 1);
}
void add_zeros(const std::string& path, std::size_t size) {
  std::filesystem::resize_file(path, size + 3);
}

TEST(WorkFileCheck, WhatWasWrittenPassesHoweverItIsCut) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{32},
                           std::size_t{33}, std::size_t{100000}}) {
    for (auto [write_piece, read_piece] :
         {std::pair<std::size_t, std::size_t>{7, 5}, {65536, 65536}, {1, 4096}, {33, 31}}) {
      SCOPED_TRACE(std::to_string(size) + " bytes in pieces of " + std::to_string(write_piece) +
                   ", read in pieces of " + std::to_string(read_piece));
      EXPECT_EQ(read_back(bytes_of(size), write_piece, read_piece, nullptr).code, 0);
    }
  }
}

TEST(WorkFileCheck, AChangeInPlaceIsError5) {
  const struct {
    const char* what;
    void (*change)(const std::string&, std::size_t);
  } changes[] = {{"one byte changed", change_one_byte},
                 {"one byte cut off", cut_short},
                 {"zeros added", add_zeros}};
  for (const auto& c : changes) {
    for (std::size_t size : {std::size_t{40}, std::size_t{100000}}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size) + " bytes");
      const RunError error = read_back(bytes_of(size), 4096, 1000, c.change);
      EXPECT_EQ(error.code, 5);
      EXPECT_EQ(error.place, "reading work");
      EXPECT_EQ(failure_message("quillon255", error),
                "quillon255: work: changed by another process since it was written");
    }
  }
}

}  // namespace
}  // namespace quillon
