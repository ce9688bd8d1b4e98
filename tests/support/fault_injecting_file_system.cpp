#include "tests/support/fault_injecting_file_system.h"

#include <algorithm>

namespace quillon {

namespace {

class CountedFile : public RawFile {
 public:
  CountedFile(std::shared_ptr<FaultInjectingFileSystem::State> state, std::string name,
              std::unique_ptr<RawFile> inner)
      : state_(std::move(state)), name_(std::move(name)), inner_(std::move(inner)) {}

  long read(char* buffer, std::size_t size) override {
    // Reads and writes return a byte count, so an error comes back negated to tell it from one;
    // the other operations return the error itself, with 0 for success.
    if (int error = state_->begin(FileOperation::kRead, name_)) return -error;
    return inner_->read(buffer, limited(size));
  }

  bool can_read_back() override { return inner_->can_read_back(); }

  long read_back(char* buffer, std::size_t size, unsigned long long back) override {
    if (int error = state_->begin(FileOperation::kRead, name_)) return -error;
    return inner_->read_back(buffer, limited(size), back);
  }

  long write(const char* data, std::size_t size) override {
    if (int error = state_->begin(FileOperation::kWrite, name_)) return -error;
    return inner_->write(data, limited(size));
  }

  int start_writing_out(unsigned long long offset, unsigned long long length) override {
    if (int error = state_->begin(FileOperation::kStartWritingOut, name_)) return error;
    return inner_->start_writing_out(offset, length);
  }

  int sync_data() override {
    if (int error = state_->begin(FileOperation::kSyncData, name_)) return error;
    return inner_->sync_data();
  }

  int sync() override {
    if (int error = state_->begin(FileOperation::kSync, name_)) return error;
    return inner_->sync();
  }

  int rewind() override {
    if (int error = state_->begin(FileOperation::kRewind, name_)) return error;
    return inner_->rewind();
  }

  int identify(FileIdentity& identity) override {
    if (int error = state_->begin(FileOperation::kIdentify, name_)) return error;
    return inner_->identify(identity);
  }

  int close() override {
    // A failed close still releases the file, as a real one does.
    int injected = state_->begin(FileOperation::kClose, name_);
    int error = inner_->close();
    // The injected error wins over one from the real close, so the caller sees the fault that was
    // asked for.
    return injected != 0 ? injected : error;
  }

 private:
  std::size_t limited(std::size_t size) const {
    // A limit of 0 leaves sizes alone; with a limit of 3 a request for 8 bytes becomes one for 3,
    // and the caller has to come back for the rest.
    return state_->transfer_limit == 0 ? size : std::min(size, state_->transfer_limit);
  }

  std::shared_ptr<FaultInjectingFileSystem::State> state_;
  std::string name_;
  std::unique_ptr<RawFile> inner_;
};

}  // namespace

const char* operation_name(FileOperation operation) {
  switch (operation) {
    case FileOperation::kOpen:
      return "open";
    case FileOperation::kCreate:
      return "create";
    case FileOperation::kRead:
      return "read";
    case FileOperation::kWrite:
      return "write";
    case FileOperation::kClose:
      return "close";
    case FileOperation::kStartWritingOut:
      return "start writing out";
    case FileOperation::kSyncData:
      return "sync data";
    case FileOperation::kSync:
      return "sync";
    case FileOperation::kRewind:
      return "rewind";
    case FileOperation::kIdentify:
      return "identify";
    case FileOperation::kErase:
      return "erase";
    case FileOperation::kRename:
      return "rename";
    case FileOperation::kSyncDirectory:
      return "sync directory";
    case FileOperation::kLookUp:
      return "look up";
    case FileOperation::kResolve:
      return "resolve";
    case FileOperation::kMayFollow:
      return "may follow";
    case FileOperation::kLock:
      return "lock";
  }
  return "?";
}

// Logs one operation and returns the error to inject, or 0 to go on. The lock keeps the count and
// the log in step when several threads use the files.
int FaultInjectingFileSystem::State::begin(FileOperation operation, const std::string& name) {
  const std::lock_guard<std::mutex> held(lock);
  bool failing_now;
  if (failing_kind) {
    // The kind is tested first, so only matching operations are counted. With failing at 2 for
    // reads, the sequence read, write, read fails at the third operation.
    failing_now = operation == kind && ++of_kind == failing;
  } else {
    // The operation about to be logged has number size + 1, so counting starts at 1 and a failing
    // of 0 never matches.
    failing_now = events.size() + 1 == failing;
  }
  events.push_back({operation, name, failing_now});
  return failing_now ? error : 0;
}

// Counts over the whole log: operations made before this call are included in k. The error must
// not be 0, which begin uses for no fault.
void FaultInjectingFileSystem::fail_operation(std::uint64_t k, int error) {
  state_->failing = k;
  state_->failing_kind = false;
  state_->error = error;
}

void FaultInjectingFileSystem::fail_operation(FileOperation operation, std::uint64_t n, int error) {
  state_->failing = n;
  state_->failing_kind = true;
  state_->kind = operation;
  // Starts the count afresh, so n counts operations of this kind from here on, unlike the form
  // above.
  state_->of_kind = 0;
  state_->error = error;
}

// Returns the first failed event, or null if there is none. The pointer goes into the log itself,
// so a later operation may leave it dangling.
const FileEvent* FaultInjectingFileSystem::fault() const {
  for (const FileEvent& event : state_->events) {
    if (event.failed) return &event;
  }
  return nullptr;
}

std::size_t FaultInjectingFileSystem::operations_after_fault() const {
  const FileEvent* failed = fault();
  if (failed == nullptr) return 0;
  // The pointer difference is the fault's index: with 10 events and the fault at index 6, 10 - 1 -
  // 6 = 3 operations came after it.
  return state_->events.size() - 1 - static_cast<std::size_t>(failed - state_->events.data());
}

int FaultInjectingFileSystem::open_for_reading(const std::string& name,
                                               std::unique_ptr<RawFile>& file) {
  if (int error = state_->begin(FileOperation::kOpen, name)) return error;
  std::unique_ptr<RawFile> inner;
  int error = state_->inner.open_for_reading(name, inner);
  // Wrapped only on success; after an error the caller's pointer is left as it was.
  if (error == 0) file = std::make_unique<CountedFile>(state_, name, std::move(inner));
  return error;
}

int FaultInjectingFileSystem::open_for_writing(const std::string& name,
                                               std::unique_ptr<RawFile>& file) {
  if (int error = state_->begin(FileOperation::kOpen, name)) return error;
  std::unique_ptr<RawFile> inner;
  int error = state_->inner.open_for_writing(name, inner);
  if (error == 0) file = std::make_unique<CountedFile>(state_, name, std::move(inner));
  return error;
}

int FaultInjectingFileSystem::create(const std::string& name, const NewFile& how,
                                     std::unique_ptr<RawFile>& file) {
  if (int error = state_->begin(FileOperation::kCreate, name)) return error;
  std::unique_ptr<RawFile> inner;
  int error = state_->inner.create(name, how, inner);
  if (error == 0) file = std::make_unique<CountedFile>(state_, name, std::move(inner));
  return error;
}

int FaultInjectingFileSystem::erase(const std::string& name) {
  if (int error = state_->begin(FileOperation::kErase, name)) return error;
  return state_->inner.erase(name);
}

int FaultInjectingFileSystem::rename(const std::string& from, const std::string& to) {
  // Logged under the new name only; the old one does not appear in the event.
  if (int error = state_->begin(FileOperation::kRename, to)) return error;
  return state_->inner.rename(from, to);
}

int FaultInjectingFileSystem::sync_directory(const std::string& name) {
  if (int error = state_->begin(FileOperation::kSyncDirectory, name)) return error;
  return state_->inner.sync_directory(name);
}

int FaultInjectingFileSystem::look_up(const std::string& name, FileFacts& facts) {
  if (int error = state_->begin(FileOperation::kLookUp, name)) return error;
  return state_->inner.look_up(name, facts);
}

int FaultInjectingFileSystem::resolve(const std::string& name, std::string& target) {
  if (int error = state_->begin(FileOperation::kResolve, name)) return error;
  return state_->inner.resolve(name, target);
}

int FaultInjectingFileSystem::may_follow(const std::string& name) {
  if (int error = state_->begin(FileOperation::kMayFollow, name)) return error;
  return state_->inner.may_follow(name);
}

int FaultInjectingFileSystem::lock_directory(const std::string& name,
                                             std::unique_ptr<FileLock>& lock) {
  if (int error = state_->begin(FileOperation::kLock, name)) return error;
  // The lock is handed over unwrapped, so letting go of it is neither logged nor counted.
  return state_->inner.lock_directory(name, lock);
}

}  // namespace quillon
