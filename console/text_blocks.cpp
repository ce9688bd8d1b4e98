#include "console/text_blocks.h"

#include <cerrno>
#include <cstring>

#include "console/run_error.h"

namespace quillon {

void TextBlocks::open(FileSystem& files, const std::string& name) {
  name_ = name;
  std::unique_ptr<RawFile> file;
  int error = files.open_for_reading(name, file);
  if (error != 0) fail(error, Operation::kOpen, name);
  adopt(std::move(file), name);
}

void TextBlocks::adopt(std::unique_ptr<RawFile> file, const std::string& name) {
  name_ = name;
  file_ = std::move(file);
  exhausted_ = false;
}

void TextBlocks::close() {
  if (!file_) fail(EBADF, Operation::kClose, name_);
  int error = file_->close();
  file_.reset();
  if (error != 0) fail(error, Operation::kClose, name_);
}

std::string_view TextBlocks::read(char* buffer) {
  if (exhausted_) return {};
  if (!file_) fail(EBADF, Operation::kRead, name_);
  long got = file_->read(buffer, kFileBlockSize);
  if (got < 0) {
    // Nothing is read after a failed read.
    exhausted_ = true;
    fail(static_cast<int>(-got), Operation::kRead, name_);
  }
  auto length = static_cast<std::size_t>(got);
  // Nothing behind a Ctrl-Z is ever read: end the text at it.
  if (const void* stop = std::memchr(buffer, kCtrlZ, length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer);
    exhausted_ = true;
  }
  if (got == 0) exhausted_ = true;
  return std::string_view(buffer, length);
}

}  // namespace quillon
