// quillon_io_floor: the least any program could do to make a run's file
// passes: the same bytes read and written, in the same 64 KiB blocks, through
// the same files, with nothing computed. The benchmark sets the programs'
// times against it.
//
//   quillon_io_floor converter INPUT WORK_BYTES DATABASE_BYTES
//     reads INPUT while it writes WORK_BYTES to a work file, reads the work
//     file back while it writes DATABASE_BYTES, erases the work file
//   quillon_io_floor evaluator DATABASE
//     reads DATABASE and writes a report of 14 short lines
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

[[noreturn]] void die(const char* what) {
  std::perror(what);
  std::exit(1);
}

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = ::write(fd, data, size);
    if (put <= 0) die("write");
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Reads `from` to its end in blocks and writes `bytes` bytes to `to`, taken
// from the blocks read (repeated when the source is the shorter).
void copy_pass(const char* from, const char* to, unsigned long long bytes) {
  static char block[kBlock];
  int in = ::open(from, O_RDONLY);
  if (in < 0) die(from);
  int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) die(to);
  unsigned long long written = 0;
  std::size_t last = 0;
  for (;;) {
    ssize_t got = ::read(in, block, kBlock);
    if (got < 0) die("read");
    if (got == 0) break;
    last = static_cast<std::size_t>(got);
    std::size_t take = static_cast<std::size_t>(
        bytes - written < static_cast<unsigned long long>(got) ? bytes - written : last);
    write_all(out, block, take);
    written += take;
  }
  while (written < bytes && last > 0) {
    std::size_t take = static_cast<std::size_t>(bytes - written < last ? bytes - written : last);
    write_all(out, block, take);
    written += take;
  }
  if (::close(in) != 0 || ::close(out) != 0) die("close");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "converter") == 0) {
    copy_pass(argv[2], "floor-work.tmp", std::strtoull(argv[3], nullptr, 10));
    copy_pass("floor-work.tmp", "floor-database.tmp", std::strtoull(argv[4], nullptr, 10));
    if (::unlink("floor-work.tmp") != 0) die("unlink");
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "evaluator") == 0) {
    copy_pass(argv[2], "floor-report.tmp", 14 * 48);
    return 0;
  }
  std::fprintf(stderr,
               "usage: quillon_io_floor converter INPUT WORK_BYTES DATABASE_BYTES\n"
               "       quillon_io_floor evaluator DATABASE\n");
  return 2;
}
