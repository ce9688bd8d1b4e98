// A file written and then read back through the same descriptor (the
// converter's work file), which tells whether the second pass read exactly
// what the first wrote: the same number of bytes with the same checksum,
// summed as they go through. A process that truncates, overwrites or
// extends the file in place between the passes is found out this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "files/file_system.h"

namespace quillon {

// A checksum of a stream of bytes, the same however the stream is cut into
// pieces: four lanes of eight bytes each step, so that a long stream costs
// little more than its reading.
class RunningChecksum {
 public:
  void add(const char* data, std::size_t size);
  std::uint64_t value() const;
  unsigned long long bytes() const { return bytes_; }

 private:
  static constexpr std::size_t kStep = 32;
  void mix(const unsigned char* step);

  std::uint64_t lanes_[4] = {0x243f6a8885a308d3ull, 0x13198a2e03707344ull, 0xa4093822299f31d0ull,
                             0x082efa98ec4e6c89ull};
  unsigned char pending_[kStep] = {};
  std::size_t pending_length_ = 0;
  unsigned long long bytes_ = 0;
};

class ReadBackCheck : public RawFile {
 public:
  explicit ReadBackCheck(std::unique_ptr<RawFile> file) : file_(std::move(file)) {}

  long read(char* buffer, std::size_t size) override;
  long write(const char* data, std::size_t size) override;
  int start_writing_out(unsigned long long offset, unsigned long long length) override {
    return file_->start_writing_out(offset, length);
  }
  int sync_data() override { return file_->sync_data(); }
  int sync() override { return file_->sync(); }
  // Starts the reading back.
  int rewind() override;
  int identify(FileIdentity& identity) override { return file_->identify(identity); }
  int close() override { return file_->close(); }
  // Reading back at an offset (to place a line) passes by the check: it is
  // not the second pass's reading.
  bool can_read_back() override { return file_->can_read_back(); }
  long read_back(char* buffer, std::size_t size, unsigned long long back) override {
    return file_->read_back(buffer, size, back);
  }

  // Reads what is left to the end of the file, then compares. Returns 0 or
  // the errno of a failed read; `same` tells whether everything read back
  // was what was written.
  int read_to_end(bool& same);

 private:
  std::unique_ptr<RawFile> file_;
  RunningChecksum written_;
  RunningChecksum read_;
};

// After the last record: a run-time stop (error 5, as for a work file
// swapped by name) unless the file, read to its end, is what was written.
void confirm_read_back(ReadBackCheck& check, const std::string& name);

}  // namespace quillon
