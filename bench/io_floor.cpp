// quillon_io_floor: the least any program could do to make a run's file
// passes: the same bytes read and written, in the same 64 KiB blocks, through
// the same files, with nothing computed. The benchmark sets the programs'
// times against it.
//
//   quillon_io_floor converter passes|safe INPUT WORK_BYTES DATABASE_BYTES
//     reads INPUT while it writes WORK_BYTES to a work file, reads the work
//     file back through the same open file, rewound, while it writes
//     DATABASE_BYTES, erases the work file
//   quillon_io_floor evaluator passes|safe DATABASE REPORT_BYTES
//     reads DATABASE while it writes REPORT_BYTES
//
// `safe` adds what a run that keeps the user's files safe must do besides:
// the converter holds a lock on the working directory for the whole run and
// creates its work file exclusively, and each output (the database file, the
// report) is written under a temporary name, synced once and renamed onto its
// name, and the directory synced; as the programs do, its blocks are handed
// to the disk every megabyte while it is written, so that the sync waits only
// for the rest. `passes` writes the outputs in place and does none of that.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr char kWork[] = "floor-work.tmp";
constexpr char kOutputTemporary[] = "floor-output.tmp";
// The benchmark removes this name before each run, as it removes the
// programs' outputs, so that no run pays for freeing an earlier file.
constexpr char kOutput[] = "floor-output.dat";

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

int create(const char* name, bool exclusive, bool read_back = false) {
  int flags = (read_back ? O_RDWR : O_WRONLY) | O_CREAT | O_CLOEXEC |
              (exclusive ? O_EXCL | O_NOFOLLOW : O_TRUNC);
  int fd = ::open(name, flags, 0666);
  if (fd < 0) die(name);
  return fd;
}

// As the programs do with an output they sync: every megabyte or so the
// disk is told to start writing what was written, without waiting for it.
struct WriteBehind {
  int fd = -1;  // -1: none
  unsigned long long sent = 0;
  unsigned long long written = 0;
  void wrote(std::size_t bytes) {
    if (fd < 0) return;
    written += bytes;
    if (written - sent < (1u << 20)) return;
#if defined(__linux__)
    ::sync_file_range(fd, static_cast<off_t>(sent), static_cast<off_t>(written - sent),
                      SYNC_FILE_RANGE_WRITE);
#endif
    sent = written;
  }
};

// Reads `in` to its end in blocks and writes `bytes` bytes to `out`, taken
// from the blocks read (repeated when the source is the shorter).
void copy_pass(int in, int out, unsigned long long bytes, bool write_behind = false) {
  WriteBehind behind;
  if (write_behind) behind.fd = out;
  static char block[kBlock];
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
    behind.wrote(take);
    written += take;
  }
  while (written < bytes && last > 0) {
    std::size_t take = static_cast<std::size_t>(bytes - written < last ? bytes - written : last);
    write_all(out, block, take);
    behind.wrote(take);
    written += take;
  }
}

int open_input(const char* name) {
  int in = ::open(name, O_RDONLY | O_CLOEXEC);
  if (in < 0) die(name);
  return in;
}

// One output pass: in place, or under a temporary name that is synced and
// then renamed onto the output's name, the rename made to last by syncing
// the directory.
void output_pass(int in, unsigned long long bytes, bool safe) {
  int out = create(safe ? kOutputTemporary : kOutput, safe);
  copy_pass(in, out, bytes, safe);
  if (safe && ::fsync(out) != 0) die("fsync");
  if (::close(out) != 0) die("close");
  if (!safe) return;
  if (::rename(kOutputTemporary, kOutput) != 0) die("rename");
  int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0 || ::fsync(directory) != 0 || ::close(directory) != 0) die("directory sync");
}

int usage() {
  std::fprintf(stderr,
               "usage: quillon_io_floor converter passes|safe INPUT WORK_BYTES DATABASE_BYTES\n"
               "       quillon_io_floor evaluator passes|safe DATABASE REPORT_BYTES\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[2], "passes") != 0 && std::strcmp(argv[2], "safe") != 0)) {
    return usage();
  }
  const bool safe = std::strcmp(argv[2], "safe") == 0;
  if (argc == 6 && std::strcmp(argv[1], "converter") == 0) {
    if (safe) {
      // Held until the process ends, as a run holds its lock.
      int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (directory < 0 || ::flock(directory, LOCK_EX | LOCK_NB) != 0) die("lock");
    }
    int input = open_input(argv[3]);
    int work = create(kWork, safe, true);
    copy_pass(input, work, std::strtoull(argv[4], nullptr, 10));
    if (::lseek(work, 0, SEEK_SET) != 0) die("lseek");
    output_pass(work, std::strtoull(argv[5], nullptr, 10), safe);
    if (::close(work) != 0 || ::close(input) != 0) die("close");
    if (::unlink(kWork) != 0) die("unlink");
    return 0;
  }
  if (argc == 5 && std::strcmp(argv[1], "evaluator") == 0) {
    int database = open_input(argv[3]);
    output_pass(database, std::strtoull(argv[4], nullptr, 10), safe);
    if (::close(database) != 0) die("close");
    return 0;
  }
  return usage();
}
