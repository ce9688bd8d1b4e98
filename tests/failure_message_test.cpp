// A failed operation as a run without a screen tells it: the program, the
// file and the reason in words, with the dialogue's error number.
#include "cli/failure_message.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quillon {
namespace {

// Turns what fail() throws into a value, so that one loop can check both the wording and the
// number of each error. An exception of another type is not caught here and fails the test by
// itself.
RunError caught(int system_error, Operation operation, const std::string& name) {
  try {
    fail(system_error, operation, name);
  } catch (const RunError& error) {
    // Returned by value, since the reference may not outlive the handler.
    return error;
  }
  // Reached only if fail() returns without throwing; the comparisons then run on a
  // value-initialized error.
  return {};
}

TEST(FailureMessage, ReasonsAndNumbers) {
  struct Case {
    int system_error;
    Operation operation;
    std::string message;
    int code;
  };
  // The number can depend on the operation as well as the system error: ENOENT gives 2 on an open
  // but 3 on a create. The wording for ENOMEM follows the C library's own text, so that row can
  // differ under another library.
  const std::vector<Case> cases = {
      {ENOENT, Operation::kOpen, "quillon255: refs.txt: no such file", 2},
      {ENOENT, Operation::kCreate, "quillon255: refs.txt: no such directory", 3},
      {ENOTDIR, Operation::kOpen, "quillon255: refs.txt: a part of the name is not a directory", 3},
      {ENAMETOOLONG, Operation::kOpen, "quillon255: refs.txt: name too long", 3},
      {ELOOP, Operation::kCreate, "quillon255: refs.txt: too many symbolic links", 3},
      {EMFILE, Operation::kOpen, "quillon255: refs.txt: too many open files", 4},
      {EACCES, Operation::kOpen, "quillon255: refs.txt: permission denied", 5},
      {EPERM, Operation::kCreate, "quillon255: refs.txt: permission denied", 5},
      {EROFS, Operation::kCreate, "quillon255: refs.txt: read-only file system", 5},
      {EISDIR, Operation::kOpen, "quillon255: refs.txt: is a directory", 5},
      {EBADF, Operation::kWrite, "quillon255: refs.txt: not open", 6},
      {EIO, Operation::kRead, "quillon255: refs.txt: input/output error", 100},
      {ENOSPC, Operation::kWrite, "quillon255: refs.txt: no space left on the device", 101},
      {EDQUOT, Operation::kClose, "quillon255: refs.txt: disk quota exceeded", 101},
      {EFBIG, Operation::kWrite, "quillon255: refs.txt: file too large", 101},
      {EPIPE, Operation::kWrite, "quillon255: refs.txt: broken pipe", 101},
      {ENXIO, Operation::kCreate, "quillon255: refs.txt: no reader on the pipe, or no such device",
       5},
      // Any other: the system's words, begun in small letters.
      {ENOMEM, Operation::kRead, "quillon255: refs.txt: cannot allocate memory", 100},
  };
  for (const Case& c : cases) {
    RunError error = caught(c.system_error, c.operation, "refs.txt");
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    EXPECT_EQ(failure_message("quillon255", error), c.message);
    EXPECT_EQ(error.code, c.code) << c.message;
  }
}

// After the new output is in place: a failure keeps its number and says
// what stands, and what failed where it is not a read or a write.
TEST(FailureMessage, AfterTheOutputIsInPlace) {
  RunError closing = caught(EIO, Operation::kCloseInput, "refs.txt");
  closing.outcome = complete_and_in_place("out.dat");
  EXPECT_EQ(closing.code, 100);
  EXPECT_EQ(closing.place, "closing refs.txt");
  EXPECT_EQ(failure_message("quillon255", closing),
            "quillon255: refs.txt: closing it after reading: input/output error; out.dat is "
            "complete and in place");
  RunError syncing = caught(EIO, Operation::kSyncDirectory, "out.dat");
  EXPECT_EQ(syncing.code, 101);
  EXPECT_EQ(syncing.place, "syncing the directory of out.dat");
  EXPECT_EQ(failure_message("quillon255", syncing),
            "quillon255: out.dat: syncing its directory: input/output error");
  EXPECT_EQ(complete_and_in_place("standard output"), "standard output is complete");
  // The outcome runs past the block it was given to.
  RunError outcome{0, "", 0, Operation::kRead, ""};
  try {
    after_output_in_place("r.txt is complete and in place",
                          [] { fail(EIO, Operation::kCloseInput, "in.csv"); });
  } catch (const RunError& error) {
    outcome = error;
  }
  EXPECT_EQ(failure_message("yardlo", outcome),
            "yardlo: in.csv: closing it after reading: input/output error; r.txt is complete and "
            "in place");
}

TEST(FailureMessage, ControlCharactersAreEscaped) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"no\nsuch", "no\\nsuch"},
      {"a\tb\rc\ad\be\vf\fg", "a\\tb\\rc\\ad\\be\\vf\\fg"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      // Everything else stays as it is: blanks, a backslash, UTF-8.
      {"M\xC3\xBCller \\ refs.txt", "M\xC3\xBCller \\ refs.txt"},
  };
  for (const auto& [name, shown] : cases) {
    EXPECT_EQ(with_controls_escaped(name), shown);
    RunError error = caught(ENOENT, Operation::kOpen, name);
    EXPECT_EQ(failure_message("yardlo", error), "yardlo: " + shown + ": no such file");
  }
}

}  // namespace
}  // namespace quillon
