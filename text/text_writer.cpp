#include "text/text_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/run_error.h"
#include "text/number_text.h"

namespace quillon {

void TextWriter::create(FileSystem& files, const std::string& name, const NewFile& how) {
  FileFacts facts;
  int error = files.look_up(name, facts);
  if (error == 0) {
    switch (facts.kind) {
      case FileKind::kMissing:
        break;
      case FileKind::kRegular:
      case FileKind::kLink:
        error = files.erase(name);
        break;
      case FileKind::kDirectory:
        error = EISDIR;
        break;
      case FileKind::kOther:
        // A FIFO or a device: another user could read or feed it.
        error = EEXIST;
        break;
    }
  }
  // Exclusive: a name planted again since it was removed is refused too.
  std::unique_ptr<RawFile> file;
  if (error == 0) error = files.create(name, how, file);
  if (error != 0) fail(error, Operation::kCreate, name);
  adopt(std::move(file), name);
}

void TextWriter::adopt(std::unique_ptr<RawFile> file, const std::string& name) {
  name_ = name;
  file_ = std::move(file);
  if (!buffer_) buffer_ = std::make_unique<char[]>(kCapacity + kShortText);
  length_ = 0;
}

void TextWriter::close() {
  if (!file_) fail(EBADF, Operation::kClose, name_);
  write_block();
  int error = file_->close();
  file_.reset();
  if (error != 0) fail(error, Operation::kClose, name_);
}

void TextWriter::close_synced() {
  if (!file_) fail(EBADF, Operation::kClose, name_);
  write_block();
  if (int error = file_->sync()) fail(error, Operation::kClose, name_);
  close();
}

void TextWriter::abandon() {
  file_.reset();
  length_ = 0;
}

std::unique_ptr<RawFile> TextWriter::release() {
  write_block();
  return std::move(file_);
}

void TextWriter::write_across_blocks(std::string_view text) {
  while (!text.empty()) {
    if (length_ == kCapacity) write_block();
    std::size_t take = std::min(text.size(), kCapacity - length_);
    std::memcpy(buffer_.get() + length_, text.data(), take);
    length_ += take;
    text.remove_prefix(take);
  }
}

void TextWriter::write_number(std::int64_t value, int width) {
  write(NumberText(value, width).text());
}

void TextWriter::write_block() {
  if (!file_) fail(EBADF, Operation::kWrite, name_);
  std::size_t done = 0;
  while (done < length_) {
    long put = file_->write(buffer_.get() + done, length_ - done);
    if (put < 0) fail(static_cast<int>(-put), Operation::kWrite, name_);
    if (put == 0) fail(ENOSPC, Operation::kWrite, name_);
    done += static_cast<std::size_t>(put);
  }
  length_ = 0;
}

}  // namespace quillon
