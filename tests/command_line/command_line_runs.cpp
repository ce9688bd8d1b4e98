/*
 * Lays out fixed input files in a directory, runs a program there, and reads back what it left.
 * The functions keep no state between calls: the directory passed to them ties them together, so
 * the files must be laid out before a run that names them. A run goes through the process runner,
 * while names and bytes are read straight from disk for comparison.
 */
#include "tests/command_line/command_line_runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace quillon::command_line_test {

namespace fs = std::filesystem;

std::string report_for(std::string_view name) {
  // The rule is as long as the heading without its colon: "FOR DATABASE FILE " is 18 characters,
  // so records.dat (11) gets 29 dashes. The lengths below are fixed and fit kRecords only; both
  // years have 4 characters, and the tie goes to reference 1.
  return "\r\n\r\nFOR DATABASE FILE " + std::string(name) + ":\r\n" +
         std::string(18 + name.size(), '-') +
         "\r\n"
         "\r\n"
         "Longest AUTHOR is 12 characters  (Ref # 1)\r\n"
         "\r\n"
         "Longest YEAR is  4 characters  (Ref # 1)\r\n"
         "\r\n"
         "Longest TITLE1 (first title field) is 22 characters  (Ref # 1)\r\n"
         "\r\n"
         "Longest TITLE2 (second title field) is 1 characters  (Ref # 1)\r\n"
         "\r\n"
         "Longest CITATION is 33 characters  (Ref # 1)\r\n";
}

namespace {

void write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void lay_out_files(const std::string& directory) {
  write(directory + "/refs.txt", kHangingReferences);
  write(directory + "/flush.txt", kFlushReferences);
  write(directory + "/std.txt", kStandardReferences);
  write(directory + "/-dash.txt", kHangingReferences);
  write(directory + "/records.dat", kRecords);
  write(directory + "/utf8.dat", kUtf8Records);
  write(directory + "/empty.txt", "");
  write(directory + "/earlier.dat", "earlier\r\n");
  // The target is relative to the link's own directory, so it resolves wherever that lies. This
  // throws if link.txt already exists.
  fs::create_symlink("refs.txt", directory + "/link.txt");
  fs::create_directory(directory + "/sub");
}

std::set<std::string> names_in(const std::string& directory) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::string& directory, std::string_view input, Output output,
                          const std::vector<std::string>& environment) {
  ProcessCommand command;
  command.command.push_back(program);
  command.command.insert(command.command.end(), args.begin(), args.end());
  command.directory = directory;
  command.keys = input;
  command.output = output;
  command.environment = environment;
  return run_process(command);
}

std::vector<std::string> as_other_user(std::vector<std::string> command,
                                       const std::string& directory) {
  if (::geteuid() != 0) return command;
  if (::access("/usr/bin/setpriv", X_OK) != 0) return {};
  // User 65534 must be able to enter the directory; the modes of its parents and files stay as
  // they are.
  if (::chmod(directory.c_str(), 0755) != 0) return {};
  std::vector<std::string> wrapped = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                      "--clear-groups"};
  wrapped.insert(wrapped.end(), command.begin(), command.end());
  return wrapped;
}

std::string file_or(const std::string& path, std::string_view missing) {
  std::error_code error;
  // The link itself is examined, so a dangling one counts as present and reads as empty, as does a
  // file that cannot be opened.
  if (!fs::exists(fs::symlink_status(path, error))) return std::string(missing);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int open_fifo_for_writing(const std::string& path) {
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
    // Without O_NONBLOCK this would block until a reader came; with it the open fails at once and
    // is retried, 1000 times 10 ms apart.
    fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Clears O_NONBLOCK, so that later writes wait when the pipe is full; close-on-exec is a
  // descriptor flag and stays set.
  if (fd >= 0) ::fcntl(fd, F_SETFL, 0);
  return fd;
}

}  // namespace quillon::command_line_test
