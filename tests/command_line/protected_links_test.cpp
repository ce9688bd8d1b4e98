// Output links that the kernel would refuse to follow. With
// fs.protected_symlinks set, a link that another user put in a sticky,
// world-writable directory (as /tmp is) may not be written through, even by
// root: `echo x > st/OUT.CSV` is refused. Neither program may write through
// it either, in either mode, whether the link leads to a file or to nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/command_line/command_line_runs.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

constexpr char kSysctl[] = "/proc/sys/fs/protected_symlinks";
constexpr char kSecret[] = "root's own file\n";

// Sets fs.protected_symlinks to 1 while it lives, and back as it was. The
// setting is the machine's: tests run at once in other processes take
// turns, so that none restores what another has set.
class ProtectedSymlinks {
 public:
  ProtectedSymlinks() {
    turn_ = ::open("/tmp/quillon-protected-symlinks.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (turn_ < 0 || ::flock(turn_, LOCK_EX) != 0) return;
    std::ifstream in(kSysctl);
    if (!(in >> previous_)) return;
    set_ = write("1");
  }
  ~ProtectedSymlinks() {
    if (set_) write(previous_);
    if (turn_ >= 0) ::close(turn_);
  }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;
  bool set() const { return set_; }

 private:
  static bool write(const std::string& value) {
    std::ofstream out(kSysctl);
    out << value << '\n';
    out.flush();
    return static_cast<bool>(out);
  }
  int turn_ = -1;
  std::string previous_;
  bool set_ = false;
};

// A directory open to everyone: secret/ (root's only) holds `file`, and st/
// is sticky and world-writable.
class Scene {
 public:
  Scene() {
    lay_out_files(root_.path());
    ready_ = ::chmod(root_.path().c_str(), 0755) == 0 &&
             ::mkdir(path("secret").c_str(), 0700) == 0 && ::mkdir(path("st").c_str(), 0777) == 0 &&
             ::chmod(path("st").c_str(), 01777) == 0;
    root_.write("secret/file", kSecret);
  }
  bool ready() const { return ready_; }
  std::string path(const std::string& name) const { return root_.path() + "/" + name; }
  const std::string& directory() const { return root_.path(); }

  // st/NAME -> TARGET, made by the user nobody (or by root).
  bool plant_link(const std::string& name, const std::string& target, bool by_other_user) const {
    std::vector<std::string> ln = {"/bin/ln", "-s", target, "st/" + name};
    if (by_other_user) ln = as_other_user(ln, root_.path());
    if (ln.empty()) return false;
    ProcessCommand command;
    command.command = ln;
    command.directory = root_.path();
    ProcessResult made = run_process(command);
    struct stat info;
    return made.end == ProcessEnd::exited(0) && ::lstat(path("st/" + name).c_str(), &info) == 0 &&
           S_ISLNK(info.st_mode) && (info.st_uid != 0) == by_other_user;
  }

 private:
  ScratchDirectory root_;
  bool ready_ = false;
};

struct Case {
  const char* what;
  const char* program;
  bool dialogue;
  std::vector<std::string> args;  // on the command line
  std::string keys;               // in the dialogue
};

// Each run's output is st/OUT.CSV (the dialogue writes the name in capitals).
std::vector<Case> cases() {
  return {
      {"converter, command line", QUILLON_CONVERTER, false, {"refs.txt", "st/OUT.CSV"}, ""},
      {"converter, dialogue", QUILLON_CONVERTER, true, {}, "refs.txt\rst/out.csv\r1xx"},
      {"evaluator, command line",
       QUILLON_EVALUATOR,
       false,
       {"--report", "st/OUT.CSV", "records.dat"},
       ""},
  };
}

std::string program_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class ProtectedLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    if (!sysctl_.set()) GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
    if (as_other_user({"/bin/true"}, scene_.directory()).empty()) {
      GTEST_SKIP() << "no setpriv to act as another user";
    }
    ASSERT_TRUE(scene_.ready());
  }
  // Plants st/OUT.CSV -> `target` afresh (nothing at the target but the
  // secret file) and makes the run.
  ProcessResult run_through_link(const Case& run, const char* target, bool by_other_user) {
    ::unlink(scene_.path("st/OUT.CSV").c_str());
    ::unlink(scene_.path("secret/new").c_str());
    std::ofstream(scene_.path("secret/file"), std::ios::binary) << kSecret;
    EXPECT_TRUE(scene_.plant_link("OUT.CSV", target, by_other_user));
    return run_program(run.program, run.args, scene_.directory(), run.keys);
  }
  ProtectedSymlinks sysctl_;
  Scene scene_;
};

TEST_F(ProtectedLinks, AnotherUsersLinkInAStickyDirectoryIsNotWrittenThrough) {
  // The kernel's own verdict, which the programs must match.
  ASSERT_TRUE(scene_.plant_link("PROBE", "../secret/file", true));
  const int probe = ::open(scene_.path("st/PROBE").c_str(), O_WRONLY);
  ASSERT_LT(probe, 0) << "the kernel wrote through the link";
  ASSERT_EQ(errno, EACCES);

  for (const char* target : {"../secret/file", "../secret/new"}) {
    for (const Case& run : cases()) {
      SCOPED_TRACE(std::string(run.what) + ", link to " + target);
      ProcessResult result = run_through_link(run, target, true);
      EXPECT_EQ(result.end, ProcessEnd::exited(5)) << result.errors;
      EXPECT_EQ(file_or(scene_.path("secret/file")), kSecret);
      EXPECT_EQ(file_or(scene_.path("secret/new")), "<missing>");
      // The link stays as it was, and no temporary is left beside it.
      EXPECT_EQ(names_in(scene_.path("st")), (std::set<std::string>{"OUT.CSV", "PROBE"}));
      EXPECT_EQ(names_in(scene_.path("secret")), (std::set<std::string>{"file"}));
      // The kernel's reason; the dialogue's keys come from a script, so
      // it says it in words too.
      EXPECT_EQ(result.errors, program_name(run.program) + ": st/OUT.CSV: permission denied\n");
      if (run.dialogue) {
        EXPECT_NE(result.output.find("Runtime error 005 at creating st/OUT.CSV."),
                  std::string::npos)
            << result.output;
      }
    }
  }
}

TEST_F(ProtectedLinks, ALinkToTheWorkFileIsStillRefusedByWhereItLeads) {
  // The names are compared by what they lead to before anything is made,
  // whether or not the link may be followed: no file is created.
  ASSERT_TRUE(scene_.plant_link("OUT.DAT", "temp1.dat", true));
  ProcessResult result =
      run_program(QUILLON_CONVERTER, {}, scene_.path("st"), "../refs.txt\rout.dat\r1xx");
  EXPECT_EQ(result.end, ProcessEnd::exited(1)) << result.errors;
  EXPECT_NE(result.output.find("IS THE WORK FILE \"temp1.dat\""), std::string::npos)
      << result.output;
  EXPECT_EQ(names_in(scene_.path("st")), (std::set<std::string>{"OUT.DAT"}));
}

TEST_F(ProtectedLinks, TheEvaluatorsDialogueReplacesMaxDatAsAName) {
  // MAX.DAT is the program's own name, never followed: the link goes, the
  // file it led to stays.
  ASSERT_TRUE(scene_.plant_link("MAX.DAT", "../secret/file", true));
  ASSERT_EQ(::rename(scene_.path("records.dat").c_str(), scene_.path("st/OUT.DAT").c_str()), 0);
  ProcessResult result = run_program(QUILLON_EVALUATOR, {}, scene_.path("st"), "OUT.DAT\rx");
  EXPECT_EQ(result.end, ProcessEnd::exited(0)) << result.errors;
  EXPECT_EQ(file_or(scene_.path("secret/file")), kSecret);
  EXPECT_EQ(file_or(scene_.path("st/MAX.DAT")), report_for("OUT.DAT"));
}

TEST_F(ProtectedLinks, TheUsersOwnLinkThereIsWrittenThrough) {
  // The same directory, the link made by the user who runs the programs:
  // the kernel follows it, and so do they.
  for (const char* target : {"../secret/file", "../secret/new"}) {
    for (const Case& run : cases()) {
      SCOPED_TRACE(std::string(run.what) + ", link to " + target);
      ProcessResult result = run_through_link(run, target, false);
      EXPECT_EQ(result.end, ProcessEnd::exited(0)) << result.errors;
      const std::string written = file_or(scene_.path(std::string("secret/") + (target + 10)));
      if (run.program == std::string(QUILLON_EVALUATOR)) {
        EXPECT_EQ(written, report_for("records.dat"));
      } else {
        EXPECT_EQ(written, std::string(kRecords));
      }
      struct stat info;
      EXPECT_EQ(::lstat(scene_.path("st/OUT.CSV").c_str(), &info), 0);
      EXPECT_TRUE(S_ISLNK(info.st_mode));
    }
  }
}

}  // namespace
}  // namespace quillon::command_line_test
