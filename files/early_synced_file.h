// An output that is synced before it replaces its file, put on the disk
// while it is written, so that the final sync waits for little. Every
// megabyte the disk is asked to start writing what was written, without
// waiting for it; and since the disk's cache is emptied only when a sync
// asks for it, which is most of what a sync waits for, every 8 megabytes a
// helper thread syncs the data written so far while the program goes on.
// When the last helper is still at it, that mark is passed over. The final
// sync is still made, on the caller's thread. A failure the helper met is
// reported by the first write or sync of the caller that finds the helper
// done.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

#include "files/file_system.h"

namespace quillon {

class EarlySyncedFile final : public RawFile {
 public:
  static constexpr unsigned long long kStartWritingEvery = 1 << 20;
  static constexpr unsigned long long kSyncEvery = 8 << 20;

  explicit EarlySyncedFile(std::unique_ptr<RawFile> file) : file_(std::move(file)) {}
  // Waits for the helper, which uses the file.
  ~EarlySyncedFile() override;
  EarlySyncedFile(const EarlySyncedFile&) = delete;
  EarlySyncedFile& operator=(const EarlySyncedFile&) = delete;

  long read(char* buffer, std::size_t size) override { return file_->read(buffer, size); }
  bool can_read_back() override { return file_->can_read_back(); }
  long read_back(char* buffer, std::size_t size, unsigned long long back) override {
    return file_->read_back(buffer, size, back);
  }
  long write(const char* data, std::size_t size) override;
  int start_writing_out(unsigned long long offset, unsigned long long length) override {
    return file_->start_writing_out(offset, length);
  }
  int sync_data() override;
  int sync() override;
  int rewind() override { return file_->rewind(); }
  int identify(FileIdentity& identity) override { return file_->identify(identity); }
  int close() override;

 private:
  // After each write: what the marks passed ask for.
  int wrote(std::size_t bytes);
  // Starts a helper syncing what was handed to the disk, unless the last
  // one is still at it.
  int sync_early();
  // The helper's outcome once it is done; `wait`: waits for it.
  int take_helper(bool wait);

  std::unique_ptr<RawFile> file_;
  unsigned long long written_ = 0;
  unsigned long long handed_ = 0;     // asked to be written out
  unsigned long long synced_to_ = 0;  // handed when the last helper started
  std::thread helper_;
  std::atomic<bool> helper_done_{false};
  int helper_error_ = 0;  // read only once the helper is joined
};

}  // namespace quillon
