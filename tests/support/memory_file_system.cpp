#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace quillon {

namespace {

using Data = MemoryFileSystem::Data;

class MemoryFile : public RawFile {
 public:
  MemoryFile(std::shared_ptr<Data> data, bool readable, bool writable)
      : data_(std::move(data)), readable_(readable), writable_(writable) {}

  long read(char* buffer, std::size_t size) override {
    if (!data_ || !readable_) return -EBADF;
    const std::lock_guard<std::mutex> held(data_->lock);
    std::size_t count = std::min(size, data_->bytes.size() - position_);
    std::memcpy(buffer, data_->bytes.data() + position_, count);
    position_ += count;
    return static_cast<long>(count);
  }

  bool can_read_back() override { return data_ != nullptr; }

  long read_back(char* buffer, std::size_t size, unsigned long long back) override {
    if (!data_ || !readable_) return -EBADF;
    if (back > position_) return -EINVAL;
    const std::lock_guard<std::mutex> held(data_->lock);
    const std::size_t from = position_ - static_cast<std::size_t>(back);
    const std::size_t count =
        std::min(size, data_->bytes.size() - std::min(from, data_->bytes.size()));
    std::memcpy(buffer, data_->bytes.data() + from, count);
    return static_cast<long>(count);
  }

  long write(const char* data, std::size_t size) override {
    if (!data_ || !writable_) return -EBADF;
    const std::lock_guard<std::mutex> held(data_->lock);
    data_->bytes.append(data, size);
    if (size > 0) data_->synced = false;
    return static_cast<long>(size);
  }

  int start_writing_out(unsigned long long, unsigned long long) override {
    return data_ && writable_ ? 0 : EBADF;
  }

  // Nothing here tells the data from what finds it: both syncs are one.
  int sync_data() override { return sync(); }

  int sync() override {
    if (!data_) return EBADF;
    const std::lock_guard<std::mutex> held(data_->lock);
    data_->synced = true;
    return 0;
  }

  int rewind() override {
    if (!data_ || !readable_) return EBADF;
    position_ = 0;
    return 0;
  }

  int identify(FileIdentity& identity) override {
    if (!data_) return EBADF;
    identity = {0, data_->serial};
    return 0;
  }

  int close() override {
    if (!data_) return EBADF;
    data_.reset();
    return 0;
  }

 private:
  std::shared_ptr<Data> data_;
  bool readable_;
  bool writable_;
  std::size_t position_ = 0;
};

class MemoryLock : public FileLock {
 public:
  MemoryLock(std::shared_ptr<std::set<std::string>> locked, std::string directory)
      : locked_(std::move(locked)), directory_(std::move(directory)) {}
  ~MemoryLock() override { locked_->erase(directory_); }
  MemoryLock(const MemoryLock&) = delete;
  MemoryLock& operator=(const MemoryLock&) = delete;

 private:
  std::shared_ptr<std::set<std::string>> locked_;
  std::string directory_;
};

// The directory part of a normalized name, "." for none.
std::string directory_of(const std::string& key) {
  std::size_t slash = key.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : key.substr(0, slash);
}

constexpr int kMostLinks = 40;

}  // namespace

std::string MemoryFileSystem::normalize(const std::string& name) {
  std::string result;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    std::size_t slash = result.find_last_of('/');
    std::string last = slash == std::string::npos ? result : result.substr(slash + 1);
    if (part == ".." && !result.empty() && last != ".." && result != "/") {
      // No directory here is a link, so ".." takes the last part away.
      result.resize(slash == std::string::npos ? 0 : slash == 0 ? 1 : slash);
    } else if (part != "." && !(part.empty() && start != 0)) {
      if (!result.empty() && result != "/") result += '/';
      result += part.empty() ? "/" : part;
    }
    start = end + 1;
  }
  return result;
}

void MemoryFileSystem::set_file(const std::string& name, std::string contents) {
  auto data = std::make_shared<Data>();
  data->bytes = std::move(contents);
  data->serial = ++serials_;
  files_[normalize(name)] = std::move(data);
}

bool MemoryFileSystem::exists(const std::string& name) const {
  return files_.count(normalize(name)) != 0;
}

const std::string& MemoryFileSystem::contents(const std::string& name) const {
  auto found = files_.find(normalize(name));
  if (found == files_.end()) throw std::out_of_range("no file " + name);
  return found->second->bytes;
}

bool MemoryFileSystem::synced(const std::string& name) const {
  auto found = files_.find(normalize(name));
  if (found == files_.end()) throw std::out_of_range("no file " + name);
  return found->second->synced;
}

unsigned MemoryFileSystem::mode(const std::string& name) const {
  auto found = files_.find(normalize(name));
  if (found == files_.end()) throw std::out_of_range("no file " + name);
  return found->second->mode;
}

void MemoryFileSystem::make_read_only(const std::string& name) {
  read_only_.insert(normalize(name));
}

void MemoryFileSystem::make_directory(const std::string& name) {
  directories_.insert(normalize(name));
}

void MemoryFileSystem::make_link(const std::string& name, const std::string& target) {
  links_[normalize(name)] = target;
}

std::vector<std::string> MemoryFileSystem::file_names() const {
  std::vector<std::string> names;
  for (const auto& [name, data] : files_) names.push_back(name);
  return names;
}

int MemoryFileSystem::open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) {
  std::string key;
  if (int error = resolve(name, key)) return error;
  key = normalize(key);
  if (directories_.count(key)) return EISDIR;
  auto found = files_.find(key);
  if (found == files_.end()) return ENOENT;
  file = std::make_unique<MemoryFile>(found->second, true, false);
  return 0;
}

int MemoryFileSystem::open_for_writing(const std::string& name, std::unique_ptr<RawFile>&) {
  // Only regular files and directories live here: nothing to open so.
  std::string key = normalize(name);
  return directories_.count(key) ? EISDIR : files_.count(key) ? EINVAL : ENOENT;
}

int MemoryFileSystem::create(const std::string& name, const NewFile& how,
                             std::unique_ptr<RawFile>& file) {
  std::string key = normalize(name);
  if (directories_.count(key) || files_.count(key) || links_.count(key)) return EEXIST;
  if (read_only_.count(key)) return EACCES;
  if (key.empty() || key.back() == '/') return ENOENT;
  // A file can only be made in a directory that exists.
  std::size_t slash = key.find_last_of('/');
  if (slash != std::string::npos && slash != 0 && !directories_.count(key.substr(0, slash))) {
    return ENOENT;
  }
  // A new object, so that a reader of the old contents keeps them.
  auto data = std::make_shared<Data>();
  data->mode = how.mode & 0777;
  if (!how.exact_mode) data->mode &= 0644;  // as under the usual mask 022
  data->serial = ++serials_;
  files_[key] = data;
  file = std::make_unique<MemoryFile>(data, how.read_back, true);
  return 0;
}

int MemoryFileSystem::erase(const std::string& name) {
  std::string key = normalize(name);
  if (directories_.count(key)) return EACCES;
  if (links_.erase(key) != 0) return 0;
  if (files_.erase(key) == 0) return ENOENT;
  return 0;
}

int MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  std::string source = normalize(from);
  std::string key = normalize(to);
  auto found = files_.find(source);
  if (found == files_.end()) return ENOENT;
  if (directories_.count(key)) return EISDIR;
  if (read_only_.count(key)) return EACCES;
  auto data = found->second;
  files_.erase(found);
  links_.erase(key);
  files_[key] = std::move(data);
  return 0;
}

int MemoryFileSystem::look_up(const std::string& name, FileFacts& facts) {
  std::string key = normalize(name);
  facts = FileFacts{};
  facts.writable = read_only_.count(key) == 0;
  if (links_.count(key)) {
    facts.kind = FileKind::kLink;
  } else if (directories_.count(key)) {
    facts.kind = FileKind::kDirectory;
  } else if (auto found = files_.find(key); found != files_.end()) {
    facts.kind = FileKind::kRegular;
    facts.mode = found->second->mode;
    facts.identity = {0, found->second->serial};
  }
  return 0;
}

int MemoryFileSystem::resolve(const std::string& name, std::string& target) {
  std::string current = name;
  for (int links = 0;; ++links) {
    auto found = links_.find(normalize(current));
    if (found == links_.end()) break;
    if (links == kMostLinks) return ELOOP;
    const std::string& text = found->second;
    std::string directory = directory_of(found->first);
    current = text.front() == '/' || directory == "." ? text : directory + "/" + text;
  }
  target = std::move(current);
  return 0;
}

bool MemoryFileSystem::same_file(const std::string& a, const std::string& b) {
  return normalize(a) == normalize(b);
}

int MemoryFileSystem::lock_directory(const std::string& name, std::unique_ptr<FileLock>& lock) {
  std::string directory = directory_of(normalize(name));
  if (!locked_->insert(directory).second) return EWOULDBLOCK;
  lock = std::make_unique<MemoryLock>(locked_, directory);
  return 0;
}

}  // namespace quillon
