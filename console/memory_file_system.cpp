#include "console/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quillon {

namespace {

class MemoryFile : public RawFile {
 public:
  MemoryFile(std::shared_ptr<std::string> data, bool writable)
      : data_(std::move(data)), writable_(writable) {}

  long read(char* buffer, std::size_t size) override {
    if (!data_ || writable_) return -EBADF;
    std::size_t count = std::min(size, data_->size() - position_);
    std::memcpy(buffer, data_->data() + position_, count);
    position_ += count;
    return static_cast<long>(count);
  }

  long write(const char* data, std::size_t size) override {
    if (!data_ || !writable_) return -EBADF;
    data_->append(data, size);
    return static_cast<long>(size);
  }

  int close() override {
    if (!data_) return EBADF;
    data_.reset();
    return 0;
  }

 private:
  std::shared_ptr<std::string> data_;
  bool writable_;
  std::size_t position_ = 0;
};

}  // namespace

std::string MemoryFileSystem::normalize(const std::string& name) {
  std::string result;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part != "." && !(part.empty() && start != 0)) {
      if (!result.empty() && result != "/") result += '/';
      result += part.empty() ? "/" : part;
    }
    start = end + 1;
  }
  return result;
}

void MemoryFileSystem::set_file(const std::string& name, std::string contents) {
  files_[normalize(name)] = std::make_shared<std::string>(std::move(contents));
}

bool MemoryFileSystem::exists(const std::string& name) const {
  return files_.count(normalize(name)) != 0;
}

const std::string& MemoryFileSystem::contents(const std::string& name) const {
  auto found = files_.find(normalize(name));
  if (found == files_.end()) throw std::out_of_range("no file " + name);
  return *found->second;
}

// The mark belongs to the name, not to a file, so it stays after an erase or a rename.
void MemoryFileSystem::make_read_only(const std::string& name) {
  read_only_.insert(normalize(name));
}

void MemoryFileSystem::make_directory(const std::string& name) {
  directories_.insert(normalize(name));
}

int MemoryFileSystem::open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) {
  std::string key = normalize(name);
  if (directories_.count(key)) return EISDIR;
  auto found = files_.find(key);
  if (found == files_.end()) return ENOENT;
  file = std::make_unique<MemoryFile>(found->second, false);
  return 0;
}

int MemoryFileSystem::create(const std::string& name, std::unique_ptr<RawFile>& file) {
  std::string key = normalize(name);
  if (directories_.count(key)) return EISDIR;
  if (read_only_.count(key)) return EACCES;
  if (key.empty() || key.back() == '/') return ENOENT;
  // A file can only be made in a directory that exists.
  std::size_t slash = key.find_last_of('/');
  if (slash != std::string::npos && slash != 0 && !directories_.count(key.substr(0, slash))) {
    return ENOENT;
  }
  // A new object, so that a reader of the old contents keeps them.
  auto data = std::make_shared<std::string>();
  files_[key] = data;
  file = std::make_unique<MemoryFile>(data, true);
  return 0;
}

int MemoryFileSystem::erase(const std::string& name) {
  std::string key = normalize(name);
  if (directories_.count(key)) return EACCES;
  if (files_.erase(key) == 0) return ENOENT;
  return 0;
}

bool MemoryFileSystem::same_file(const std::string& a, const std::string& b) {
  return normalize(a) == normalize(b);
}

}  // namespace quillon
