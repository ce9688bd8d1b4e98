// A file system that passes every operation on to another one, counts them,
// and can make one chosen operation fail with a chosen error number. Also
// cuts every read and write to a few bytes on request, so that a fault can
// land in the middle of a file as well as at a block boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace quillon {

enum class FileOperation {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kStartWritingOut,
  kSyncData,
  kSync,
  kRewind,
  kIdentify,
  kClose,
  kErase,
  kRename,
  kSyncDirectory,
  kLookUp,
  kResolve,
  kMayFollow,
  kLock
};

const char* operation_name(FileOperation operation);

// One operation as it was attempted: what, on which file, and its outcome.
struct FileEvent {
  FileOperation operation;
  std::string name;
  bool failed;
};

class FaultInjectingFileSystem : public FileSystem {
 public:
  explicit FaultInjectingFileSystem(FileSystem& inner) : state_(std::make_shared<State>(inner)) {}

  // Operation number `k`, counted from 1 over every operation of the file
  // system and of its files (all but same_file, which cannot fail), fails
  // with `error` instead of reaching the inner file system. 0 injects
  // nothing.
  void fail_operation(std::uint64_t k, int error);
  // The `n`-th operation of that kind, counted from 1, fails instead: for
  // an operation that another thread makes, whose place among all of them
  // varies from run to run.
  void fail_operation(FileOperation operation, std::uint64_t n, int error);
  // Every read and write moves at most `bytes` (0: no limit).
  void limit_transfers(std::size_t bytes) { state_->transfer_limit = bytes; }

  std::uint64_t operations() const { return state_->events.size(); }
  const std::vector<FileEvent>& events() const { return state_->events; }
  // The injected fault, if it has been reached.
  const FileEvent* fault() const;
  // Operations attempted after the injected fault.
  std::size_t operations_after_fault() const;

  int open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) override;
  int open_for_writing(const std::string& name, std::unique_ptr<RawFile>& file) override;
  int create(const std::string& name, const NewFile& how, std::unique_ptr<RawFile>& file) override;
  int erase(const std::string& name) override;
  int rename(const std::string& from, const std::string& to) override;
  int sync_directory(const std::string& name) override;
  int look_up(const std::string& name, FileFacts& facts) override;
  int resolve(const std::string& name, std::string& target) override;
  int may_follow(const std::string& name) override;
  int lock_directory(const std::string& name, std::unique_ptr<FileLock>& lock) override;
  bool same_file(const std::string& a, const std::string& b) override {
    return state_->inner.same_file(a, b);
  }

  // Shared with the files handed out, which may outlive a run's use of them.
  struct State {
    explicit State(FileSystem& files) : inner(files) {}
    // Records the operation; returns the error to inject, or 0. A file may
    // be synced on one thread while it is written on another.
    int begin(FileOperation operation, const std::string& name);

    FileSystem& inner;
    std::mutex lock;
    std::vector<FileEvent> events;
    std::uint64_t failing = 0;  // among all operations, or among those of a kind
    bool failing_kind = false;
    FileOperation kind = FileOperation::kOpen;
    std::uint64_t of_kind = 0;
    int error = 0;
    std::size_t transfer_limit = 0;
  };

 private:
  std::shared_ptr<State> state_;
};

}  // namespace quillon
