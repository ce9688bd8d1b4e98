// The files the programs name, behind a small interface so that every part
// can run against real files or files in memory. Errors are system error
// numbers (errno values); 0 is success.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace quillon {

class RawFile {
 public:
  virtual ~RawFile() = default;
  // Reads up to `size` bytes; returns the count (0 at the end) or -errno.
  virtual long read(char* buffer, std::size_t size) = 0;
  // Writes up to `size` bytes; returns the count written or -errno.
  virtual long write(const char* data, std::size_t size) = 0;
  // Returns 0 or an errno. The file is released either way.
  virtual int close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading. Returns 0 or an errno.
  virtual int open_for_reading(const std::string& name, std::unique_ptr<RawFile>& file) = 0;
  // Creates a file for writing; an existing one is emptied.
  virtual int create(const std::string& name, std::unique_ptr<RawFile>& file) = 0;
  virtual int erase(const std::string& name) = 0;
  // Whether the two names denote the same file: the same file where it
  // exists, else the same name in the same directory.
  virtual bool same_file(const std::string& a, const std::string& b) = 0;
};

}  // namespace quillon
