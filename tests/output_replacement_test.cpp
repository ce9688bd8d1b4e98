// The outputs take the place of earlier files only whole and on the disk,
// the work file is always one this run made, one converter runs per
// directory, and the names are compared by what they finally lead to. In
// memory, where each moment of a run can be looked at, and on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "converter/converter_dialogue.h"
#include "evaluator/evaluator_dialogue.h"
#include "files/posix_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"
#include "tests/support/scratch_directory.h"
#include "text/replaced_output.h"

namespace quillon {
namespace {

// Typed in the Hanging layout, key 1 at the menu: the five blanks make the second line a
// continuation, so these three lines are two references. Both phases have work to show, a join in
// the work file and two records in the output.
const std::string kReferences =
    "Velliner, A. 1990, Notes on river\r\n     gravels: Journal 4.\r\nOrsk, K. 1987, Water: Notes "
    "2.\r\n";
// What a run with field limit 255 makes of kReferences, byte for byte. The fourth field of both
// records is a single blank, not an empty string.
const std::string kDatabase =
    "\"Velliner, A.\",\"1990\",\"Notes on river gravels\",\" \",\"Journal 4.\"\r\n"
    "\"Orsk, K.\",\"1987\",\"Water\",\" \",\"Notes 2.\"\r\n";
// Differs from kDatabase, so that comparing OUT.DAT with the two tells at once whether the output
// was replaced or left alone.
const std::string kEarlier = "older records\r\n";

// Scripted keys that let a test look at the files each time a key is
// awaited.
class WatchingKeyboard : public ScriptedKeyboard {
 public:
  // The watch gets the index of the key being awaited, counted from 0.
  WatchingKeyboard(std::string_view keys, std::function<void(std::size_t)> watch)
      : ScriptedKeyboard(keys), watch_(std::move(watch)) {}
  // The watch runs before the key is handed over, so it sees screen and files just as they are
  // while the program waits. The count also goes up when no key is left, so a watch can be called
  // with an index equal to the number of keys.
  int read() override {
    watch_(reads_++);
    return ScriptedKeyboard::read();
  }

 private:
  std::function<void(std::size_t)> watch_;
  std::size_t reads_ = 0;
};

// Looks for the mark that temporary_name puts into its names, anywhere in the name, so that a
// temporary in a subdirectory or one with a shortened name is found too.
bool any_temporary(const MemoryFileSystem& files) {
  for (const std::string& name : files.file_names()) {
    if (name.find(".partial-") != std::string::npos) return true;
  }
  return false;
}

struct Run {
  int status;
  MemoryScreen screen;
};

TEST(ReadyMeansOnDisk, DatabaseFileIsWholeSyncedAndInPlaceAtTheFinalScreen) {
  MemoryFileSystem files;
  files.set_file("refs.txt", kReferences);
  files.set_file("OUT.DAT", kEarlier);
  MemoryScreen screen;
  const std::string typed = "refs.txt\rout.dat\r1ab";
  const std::size_t final_key = typed.size() - 1;
  bool looked = false;
  WatchingKeyboard keys(typed, [&](std::size_t key) {
    if (key < final_key) {
      // Until then the earlier file stays exactly as it was.
      EXPECT_EQ(files.contents("OUT.DAT"), kEarlier) << "key " << key;
      return;
    }
    looked = true;
    ASSERT_NE(screen.row_text(16).find("IS READY"), std::string::npos);
    EXPECT_EQ(files.contents("OUT.DAT"), kDatabase);
    EXPECT_TRUE(files.synced("OUT.DAT"));
    EXPECT_FALSE(any_temporary(files));
  });
  Console console(screen, keys);
  ASSERT_EQ(run_converter_dialogue(console, files, 255), 0);
  EXPECT_TRUE(looked);
  EXPECT_EQ(files.file_names(), (std::vector<std::string>{"OUT.DAT", "refs.txt"}));
}

TEST(ReadyMeansOnDisk, ReportIsWholeSyncedAndInPlaceAtTheFinalScreen) {
  MemoryFileSystem files;
  files.set_file("db.dat", kDatabase);
  files.set_file("MAX.DAT", "older report");
  MemoryScreen screen;
  bool looked = false;
  WatchingKeyboard keys("db.dat\rx", [&](std::size_t key) {
    if (key < 7) {
      EXPECT_EQ(files.contents("MAX.DAT"), "older report");
      return;
    }
    looked = true;
    ASSERT_NE(screen.row_text(16).find("IS READY"), std::string::npos);
    EXPECT_NE(files.contents("MAX.DAT").find("FOR DATABASE FILE db.dat:"), std::string::npos);
    EXPECT_TRUE(files.synced("MAX.DAT"));
    EXPECT_FALSE(any_temporary(files));
  });
  Console console(screen, keys);
  ASSERT_EQ(run_evaluator_dialogue(console, files), 0);
  EXPECT_TRUE(looked);
}

TEST(EarlyStops, KeysRunningOutLeaveTheEarlierFileOrTheWholeNewOne) {
  struct Case {
    const char* what;
    std::string typed;
    std::string output;  // what OUT.DAT holds afterwards
  } cases[] = {
      {"at the menu", "refs.txt\rout.dat\r", kEarlier},
      {"at the totals pause", "refs.txt\rout.dat\r1", kEarlier},
      {"at the final pause", "refs.txt\rout.dat\r1a", kDatabase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.set_file("refs.txt", kReferences);
    files.set_file("OUT.DAT", kEarlier);
    MemoryScreen screen;
    ScriptedKeyboard keys(c.typed);
    Console console(screen, keys);
    EXPECT_EQ(run_converter_dialogue(console, files, 255), 255);
    EXPECT_EQ(files.contents("OUT.DAT"), c.output);
    EXPECT_FALSE(any_temporary(files));
    EXPECT_TRUE(files.exists("temp1.dat")) << "the work file stays after a stop";
  }
}

// While the run waits after the reading phase, temp1.dat is renamed away
// and another file or a link put by its name: the run stops with error 5
// before it writes a record, and the earlier output stays.
TEST(WorkFileReadBack, ASwappedWorkFileIsRefusedBeforeAnyRecordIsWritten) {
  const std::string typed = "refs.txt\rout.dat\r1ab";
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "another file");
    MemoryFileSystem files;
    files.set_file("refs.txt", kReferences);
    files.set_file("OUT.DAT", kEarlier);
    files.set_file("foreign", "\"foreign\",\"1990\",\"x\",\" \",\" \"\r\n");
    MemoryScreen screen;
    WatchingKeyboard keys(typed, [&](std::size_t key) {
      // The key for the pause after the reading phase.
      if (key != typed.size() - 2) return;
      ASSERT_EQ(files.rename("temp1.dat", "moved.dat"), 0);
      if (link) {
        files.make_link("temp1.dat", "foreign");
      } else {
        files.set_file("temp1.dat", files.contents("foreign"));
      }
    });
    Console console(screen, keys);
    EXPECT_EQ(run_converter_dialogue(console, files, 255), 5);
    EXPECT_NE(screen.text().find("Runtime error 005 at opening temp1.dat."), std::string::npos)
        << screen.text();
    EXPECT_EQ(screen.text().find("REWRITING"), std::string::npos) << "no record was begun";
    EXPECT_EQ(files.contents("OUT.DAT"), kEarlier);
    EXPECT_EQ(files.contents("moved.dat"),
              "Velliner, A. 1990, Notes on river gravels: Journal 4. "
              "\r\nOrsk, K. 1987, Water: Notes 2. ");
    EXPECT_FALSE(any_temporary(files));
  }
}

TEST(OneConverterPerDirectory, ASecondRunIsRefusedBeforeAnyFileIsTouched) {
  MemoryFileSystem files;
  files.set_file("refs.txt", kReferences);
  files.set_file("OUT.DAT", kEarlier);
  files.set_file("temp1.dat", "another run's work");
  std::unique_ptr<FileLock> other_run;
  ASSERT_EQ(files.lock_directory("temp1.dat", other_run), 0);
  MemoryScreen screen;
  ScriptedKeyboard keys("refs.txt\rout.dat\r1ab");
  Console console(screen, keys);
  EXPECT_EQ(run_converter_dialogue(console, files, 255), 1);
  EXPECT_EQ(screen.trimmed_row(16), "==> THE WORK FILE \"temp1.dat\" IS IN USE BY ANOTHER RUN");
  EXPECT_EQ(screen.trimmed_row(17), "    NO FILE WAS OPENED OR CHANGED.");
  EXPECT_EQ(files.contents("temp1.dat"), "another run's work");
  EXPECT_EQ(files.contents("OUT.DAT"), kEarlier);
  EXPECT_EQ(files.file_count(), 3u);

  // Once the other run has ended, the lock is free again.
  other_run.reset();
  ScriptedKeyboard again("refs.txt\rout.dat\r1ab");
  Console console_again(screen, again);
  EXPECT_EQ(run_converter_dialogue(console_again, files, 255), 0);
  EXPECT_EQ(files.contents("OUT.DAT"), kDatabase);
  std::unique_ptr<FileLock> after;
  EXPECT_EQ(files.lock_directory("temp1.dat", after), 0) << "the run let its lock go";
}

TEST(NamesThroughLinks, OutputLeadingToTheInputOrTheWorkFileIsRefused) {
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> plant;
    const char* message;
  } cases[] = {
      {"a dangling link to the work file",
       [](MemoryFileSystem& files) { files.make_link("OUT.DAT", "temp1.dat"); },
       "==> OUTPUT FILE \"OUT.DAT\" IS THE WORK FILE \"temp1.dat\""},
      {"a link to a link to the input",
       [](MemoryFileSystem& files) {
         files.make_link("OUT.DAT", "sub/hop");
         files.make_link("sub/hop", "../refs.txt");
       },
       "==> OUTPUT FILE \"OUT.DAT\" IS THE INPUT FILE \"refs.txt\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.set_file("refs.txt", kReferences);
    files.make_directory("sub");
    c.plant(files);
    MemoryScreen screen;
    ScriptedKeyboard keys("refs.txt\rout.dat\r1ab");
    Console console(screen, keys);
    EXPECT_EQ(run_converter_dialogue(console, files, 255), 1);
    EXPECT_EQ(screen.trimmed_row(16), c.message);
    EXPECT_EQ(files.file_names(), std::vector<std::string>{"refs.txt"});
  }
}

TEST(TemporaryNames, SayWhatTheyAreBesideTheirFile) {
  // The six characters are the number written in base 62, lowest digit first, with A for 0. So 1
  // gives BAAAAA, and 62, which is 0 + 1 * 62, gives ABAAAA. The directory part is kept, which
  // puts the temporary beside the file it will replace.
  EXPECT_EQ(temporary_name("OUT.DAT", 0), ".OUT.DAT.partial-AAAAAA");
  EXPECT_EQ(temporary_name("sub/dir/OUT.DAT", 1), "sub/dir/.OUT.DAT.partial-BAAAAA");
  EXPECT_EQ(temporary_name("/abs/MAX.DAT", 62), "/abs/.MAX.DAT.partial-ABAAAA");
  // A last part near the system's limit is cut so that the name still fits.
  std::string temporary = temporary_name("d/" + std::string(255, 'x'), 5);
  // The 2 is the length of "d/"; the limit applies to the last part of a path alone.
  EXPECT_EQ(temporary.size() - 2, 255u);
  // The mark and its six characters are 9 + 6 = 15 long. They stay whole, so the cut falls in the
  // file's own name and different numbers still give different names.
  EXPECT_EQ(temporary.substr(temporary.size() - 15), ".partial-FAAAAA");
}

// Real files.

int run_real_converter(const std::string& typed, MemoryScreen& screen) {
  PosixFileSystem files;
  ScriptedKeyboard keys(typed);
  Console console(screen, keys);
  return run_converter_dialogue(console, files, 255);
}

std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  // The iteration order is unspecified, hence the sort. Names with a leading dot and links are
  // listed as well, so a forgotten temporary shows up.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// An output this long is synced by a helper thread several times while it
// is written; what replaces the earlier file is still exactly what was
// written, and a run that stops early still leaves only the earlier file.
std::string long_output() {
  std::string text;
  // At least 20 MiB. The number in each record makes a lost, repeated or misplaced piece visible
  // in the comparison.
  for (int i = 0; text.size() < (20u << 20); ++i) {
    text += "\"record " + std::to_string(i) + "\",\"" +
            std::string(static_cast<std::size_t>(i % 700), 'x') + "\"\r\n";
  }
  return text;
}

void write_in_uneven_pieces(TextWriter& writer, const std::string& text) {
  // Pieces of 1, 7, 49, 343, 2401, 16807, then 117649 % 100003 = 17646 characters, and so on. As
  // 100003 is a prime, the remainder never becomes 0 and the loop always moves on. The last piece
  // is cut by substr at the end of the text.
  for (std::size_t at = 0, piece = 1; at < text.size(); at += piece, piece = piece * 7 % 100003) {
    writer.write(std::string_view(text).substr(at, piece));
  }
}

TEST(RealOutputs, ALongSyncedOutputComesOutWhole) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("OUT.DAT", kEarlier);
  const std::string text = long_output();
  PosixFileSystem files;
  {
    // The inner block ends the output's life before the directory is looked at, so its cleanup is
    // checked too.
    ReplacedOutput output;
    output.create(files, "OUT.DAT", ReplacedOutput::Links::kFollow);
    write_in_uneven_pieces(output.writer(), text);
    output.commit();
  }
  EXPECT_TRUE(read_file("OUT.DAT") == text) << "the whole output, byte for byte";
  EXPECT_EQ(names_in("."), std::vector<std::string>{"OUT.DAT"});
}

TEST(RealOutputs, ALongOutputStoppedBeforeItsCommitLeavesTheEarlierFile) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("OUT.DAT", kEarlier);
  PosixFileSystem files;
  {
    // No commit before the block ends: the destructor must drop the temporary with everything
    // written so far and leave OUT.DAT alone.
    ReplacedOutput output;
    output.create(files, "OUT.DAT", ReplacedOutput::Links::kFollow);
    write_in_uneven_pieces(output.writer(), long_output());
  }
  EXPECT_EQ(read_file("OUT.DAT"), kEarlier);
  EXPECT_EQ(names_in("."), std::vector<std::string>{"OUT.DAT"});
}

TEST(RealOutputs, ALinkedOutputReplacesTheFileItLeadsTo) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("refs.txt", kReferences);
  std::filesystem::create_directory("sub");
  write_file("sub/real.dat", kEarlier);
  // Permissions the usual mask would narrow for a new file.
  ASSERT_EQ(::chmod("sub/real.dat", 0666), 0);
  std::filesystem::create_symlink("sub/real.dat", "OUT.DAT");
  MemoryScreen screen;
  // The mask belongs to the whole process. It is fixed for a known result and put back before the
  // first assertion that could leave the test.
  const mode_t mask = ::umask(022);
  const int status = run_real_converter("refs.txt\rout.dat\r1ab", screen);
  ::umask(mask);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink("OUT.DAT")) << "the link stays a link";
  EXPECT_EQ(read_file("sub/real.dat"), kDatabase);
  struct stat info;
  ASSERT_EQ(::stat("sub/real.dat", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666u) << "the replaced file's permissions are kept";
  // The temporary is gone from the target's directory, and the next check shows the same for the
  // link's.
  EXPECT_EQ(names_in("sub"), std::vector<std::string>{"real.dat"});
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"OUT.DAT", "refs.txt", "sub"}));
}

// The replaced database file and MAX.DAT keep the earlier file's
// permissions: also those narrower than a new file's under the usual mask,
// and the execute bits, which a new file never gets.
TEST(RealOutputs, AReplacedOutputKeepsTheEarlierFilesPermissions) {
  for (mode_t mode : {0600u, 0640u, 0666u, 0755u, 0711u, 0700u, 0777u}) {
    SCOPED_TRACE(std::to_string(mode));
    ScratchDirectory directory(ScratchDirectory::Current::kEntered);
    write_file("refs.txt", kReferences);
    write_file("OUT.DAT", kEarlier);
    write_file("MAX.DAT", kEarlier);
    ASSERT_EQ(::chmod("OUT.DAT", mode), 0);
    ASSERT_EQ(::chmod("MAX.DAT", mode), 0);
    const mode_t mask = ::umask(022);
    MemoryScreen screen;
    const int converted = run_real_converter("refs.txt\rout.dat\r1ab", screen);
    PosixFileSystem files;
    ScriptedKeyboard keys("OUT.DAT\rx");
    Console console(screen, keys);
    const int evaluated = run_evaluator_dialogue(console, files);
    ::umask(mask);
    ASSERT_EQ(converted, 0);
    ASSERT_EQ(evaluated, 0);
    EXPECT_EQ(read_file("OUT.DAT"), kDatabase);
    for (const char* name : {"OUT.DAT", "MAX.DAT"}) {
      struct stat info;
      ASSERT_EQ(::stat(name, &info), 0);
      EXPECT_EQ(info.st_mode & 0777, mode) << name;
    }
  }
}

TEST(RealOutputs, ADanglingOutputLinkToTheWorkFileIsRefused) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("refs.txt", kReferences);
  // The target does not exist yet, so a check that asks only about existing files would not see
  // that both names lead to one file.
  std::filesystem::create_symlink("temp1.dat", "OUT.DAT");
  MemoryScreen screen;
  EXPECT_EQ(run_real_converter("refs.txt\rout.dat\r1ab", screen), 1);
  EXPECT_EQ(screen.trimmed_row(16), "==> OUTPUT FILE \"OUT.DAT\" IS THE WORK FILE \"temp1.dat\"");
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"OUT.DAT", "refs.txt"}));
}

TEST(RealWorkFile, ALinkOrFileByItsNameIsReplacedAnythingElseRefused) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("refs.txt", kReferences);
  write_file("victim", "not the program's\r\n");
  write_file("OUT.DAT", kEarlier);
  // A link of that name: removed, never followed.
  std::filesystem::create_symlink("victim", "temp1.dat");
  MemoryScreen screen;
  ASSERT_EQ(run_real_converter("refs.txt\rout.dat\r1ab", screen), 0);
  EXPECT_EQ(read_file("victim"), "not the program's\r\n");
  EXPECT_EQ(read_file("OUT.DAT"), kDatabase);
  // symlink_status looks at the name itself. A plain exists would follow a link and call a
  // dangling one absent.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("temp1.dat")));

  // A FIFO or a directory of that name ends the run before the output is
  // touched, without waiting for a reader or a writer.
  write_file("OUT.DAT", kEarlier);
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "directory");
    // Both calls fail if the name is taken, which is why the end of each round removes it.
    ASSERT_EQ(fifo ? ::mkfifo("temp1.dat", 0666) : ::mkdir("temp1.dat", 0777), 0);
    MemoryScreen stopped;
    EXPECT_EQ(run_real_converter("refs.txt\rout.dat\r1ab", stopped), 5);
    EXPECT_EQ(stopped.trimmed_row(16), "Runtime error 005 at creating temp1.dat.");
    EXPECT_EQ(read_file("OUT.DAT"), kEarlier);
    // What stood in the way is still there: the run neither deletes nor replaces it.
    EXPECT_EQ(names_in("."),
              (std::vector<std::string>{"OUT.DAT", "refs.txt", "temp1.dat", "victim"}));
    std::filesystem::remove("temp1.dat");
  }
}

TEST(RealOutputs, AMissingDirectoryOrAFifoWithoutReaderIsReportedAtCreatingTheOutput) {
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("refs.txt", kReferences);
  MemoryScreen missing;
  // The work file can be made here, only the output cannot, so the error names the output and its
  // own code, 3 for a missing directory.
  EXPECT_EQ(run_real_converter("refs.txt\rNONE/out.dat\r1ab", missing), 3);
  EXPECT_EQ(missing.trimmed_row(16), "Runtime error 003 at creating NONE/OUT.DAT.");
  // A FIFO the user names is written into, but nobody reads it: no wait.
  ASSERT_EQ(::mkfifo("PIPE", 0666), 0);
  MemoryScreen fifo;
  // The typed name is put in capitals, so "pipe" reaches the FIFO made as PIPE.
  EXPECT_EQ(run_real_converter("refs.txt\rpipe\r1ab", fifo), 5);
  EXPECT_EQ(fifo.trimmed_row(16), "Runtime error 005 at creating PIPE.");
  // The FIFO is not replaced by a regular file, and a run that fails at creating its output leaves
  // its work file behind.
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"PIPE", "refs.txt", "temp1.dat"}));
}

TEST(RealOutputs, AReadOnlyDirectoryIsReportedAtCreatingTheOutput) {
  if (::geteuid() == 0) GTEST_SKIP() << "as root, a directory without write permission is written";
  ScratchDirectory directory(ScratchDirectory::Current::kEntered);
  write_file("refs.txt", kReferences);
  std::filesystem::create_directory("RO");
  // Mode 0555 still lets the directory be entered and read, so only making a file in it fails.
  // That gives code 5, unlike the 3 of a directory that is not there.
  ASSERT_EQ(::chmod("RO", 0555), 0);
  MemoryScreen screen;
  EXPECT_EQ(run_real_converter("refs.txt\rRO/out.dat\r1ab", screen), 5);
  EXPECT_EQ(screen.trimmed_row(16), "Runtime error 005 at creating RO/OUT.DAT.");
  ::chmod("RO", 0755);
}

}  // namespace
}  // namespace quillon
