#include "files/early_synced_file.h"

#include "files/signals_held.h"

namespace quillon {

EarlySyncedFile::~EarlySyncedFile() { take_helper(true); }

long EarlySyncedFile::write(const char* data, std::size_t size) {
  const long put = file_->write(data, size);
  if (put <= 0) return put;
  if (int error = wrote(static_cast<std::size_t>(put))) return -error;
  return put;
}

int EarlySyncedFile::wrote(std::size_t bytes) {
  written_ += bytes;
  if (written_ - handed_ < kStartWritingEvery) return 0;
  if (int error = take_helper(false)) return error;
  if (int error = file_->start_writing_out(handed_, written_ - handed_)) return error;
  handed_ = written_;
  return handed_ - synced_to_ >= kSyncEvery ? sync_early() : 0;
}

int EarlySyncedFile::sync_early() {
  if (helper_.joinable()) return 0;  // still at it: the next mark tries again
  synced_to_ = handed_;
  helper_done_.store(false, std::memory_order_relaxed);
  // Without a thread to spare the final sync does it all.
  start_thread_without_signals(helper_, [this] {
    helper_error_ = file_->sync_data();
    helper_done_.store(true, std::memory_order_release);
  });
  return 0;
}

int EarlySyncedFile::take_helper(bool wait) {
  if (!helper_.joinable()) return 0;
  if (!wait && !helper_done_.load(std::memory_order_acquire)) return 0;
  helper_.join();
  return helper_error_;
}

int EarlySyncedFile::sync_data() {
  if (int error = take_helper(true)) return error;
  return file_->sync_data();
}

int EarlySyncedFile::sync() {
  if (int error = take_helper(true)) return error;
  return file_->sync();
}

int EarlySyncedFile::close() {
  take_helper(true);
  return file_->close();
}

}  // namespace quillon
