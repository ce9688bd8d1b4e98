// The programs in pipelines as the system's commands behave there: a reader
// that goes away ends the run by SIGPIPE without a word; a standard input
// or output that another process made non-blocking is waited on; and the
// dialogue fed its keys by a script tells a run-time error in words on
// standard error too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "converter/converter_options.h"
#include "evaluator/evaluator_options.h"
#include "tests/command_line/command_line_runs.h"
#include "harness/child_process.h"
#include "tests/support/scratch_directory.h"

namespace quillon::command_line_test {
namespace {

using namespace std::chrono_literals;

std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST(Pipes, AReaderThatGoesAwayEndsTheRunBySigpipeInSilence) {
  ScratchDirectory directory;
  lay_out_files(directory.path());
  // Far more than a pipe holds, so that the converter is still writing
  // when head has gone.
  directory.write("big.txt", repeated(kHangingReferences, 20000));
  const std::string script =
      "\"$0\" big.txt - | head -c 100 > /dev/null; echo \"${PIPESTATUS[0]}\"";
  ProcessResult run = run_program("/bin/bash", {"-c", script, QUILLON_CONVERTER}, directory.path());
  EXPECT_EQ(run.end, ProcessEnd::exited(0));
  EXPECT_EQ(run.output, "141\n");
  EXPECT_EQ(run.errors, "");
}

struct NonBlockingRun {
  ProcessEnd end;
  std::string output;
  std::string errors;
};

// Runs the command with standard input and output pipes, one of them or
// both non-blocking (the flag belongs to the pipe, as when another process
// of the pipeline sets it). The input comes in two parts a pause apart; the
// output is read only after a pause, so that the pipe fills.
NonBlockingRun run_non_blocking(const std::vector<std::string>& command,
                                const std::string& directory, const std::string& input,
                                bool input_non_blocking, bool output_non_blocking) {
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipes";
    return {};
  }
  if (input_non_blocking) ::fcntl(in[0], F_SETFL, O_NONBLOCK);
  if (output_non_blocking) ::fcntl(out[1], F_SETFL, O_NONBLOCK);
  ExecPlan plan(command, directory);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    plan.run_in_child();
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  std::thread feeding([&] {
    const std::size_t half = input.size() / 2;
    std::string_view parts[2] = {std::string_view(input).substr(0, half),
                                 std::string_view(input).substr(half)};
    for (std::string_view part : parts) {
      while (!part.empty()) {
        ssize_t put = ::write(in[1], part.data(), part.size());
        if (put <= 0) break;
        part.remove_prefix(static_cast<std::size_t>(put));
      }
      std::this_thread::sleep_for(300ms);
    }
    ::close(in[1]);
  });
  std::this_thread::sleep_for(300ms);
  NonBlockingRun run;
  pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.output, &run.errors};
  int open_ends = 2;
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  while (open_ends > 0 && std::chrono::steady_clock::now() < deadline) {
    if (::poll(ends, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char bytes[65536];
      ssize_t got = ::read(ends[i].fd, bytes, sizeof bytes);
      if (got > 0) {
        into[i]->append(bytes, static_cast<std::size_t>(got));
      } else {
        ::close(ends[i].fd);
        ends[i].fd = -1;
        --open_ends;
      }
    }
  }
  if (open_ends > 0) {
    ADD_FAILURE() << "the run did not end";
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.end = ProcessEnd::from_wait_status(status);
  feeding.join();
  for (const pollfd& end : ends) {
    if (end.fd >= 0) ::close(end.fd);
  }
  return run;
}

TEST(Pipes, ANonBlockingStandardInputOrOutputIsWaitedOn) {
  ScratchDirectory directory;
  lay_out_files(directory.path());
  const std::string references = repeated(kHangingReferences, 2000);
  const std::string records = repeated(kRecords, 2000);
  directory.write("big.txt", references);
  struct Case {
    const char* what;
    bool input, output;
  } cases[] = {{"input", true, false}, {"output", false, true}, {"both", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The converter from standard input to standard output.
    NonBlockingRun converted = run_non_blocking({QUILLON_CONVERTER, "-", "-"}, directory.path(),
                                                references, c.input, c.output);
    EXPECT_EQ(converted.end, ProcessEnd::exited(0)) << converted.errors;
    EXPECT_EQ(converted.errors, "");
    EXPECT_TRUE(converted.output == records) << converted.output.size() << " bytes";
    // The evaluator reads standard input; its report is short.
    NonBlockingRun evaluated =
        run_non_blocking({QUILLON_EVALUATOR, "-"}, directory.path(), records, c.input, c.output);
    EXPECT_EQ(evaluated.end, ProcessEnd::exited(0)) << evaluated.errors;
    EXPECT_EQ(evaluated.errors, "");
    EXPECT_NE(evaluated.output.find("Longest CITATION is 33 characters  (Ref # 1)"),
              std::string::npos)
        << evaluated.output;
  }
}

TEST(Pipes, TheDialogueFedByAScriptAlsoTellsARunTimeErrorInWords) {
  ScratchDirectory directory;
  lay_out_files(directory.path());
  const std::string first_record(kRecords.substr(0, kRecords.find('\r')));
  struct Case {
    const char* what;
    std::string program;
    std::string keys;
    int status;
    std::string report;  // on the screen
    std::string errors;
  } cases[] = {
      {"converter, missing input", QUILLON_CONVERTER, "nosuch.txt\rout.dat\r1xx", 2,
       "Runtime error 002 at opening nosuch.txt.", "quillon255: nosuch.txt: no such file\n"},
      {"converter, output in a missing directory", QUILLON_CONVERTER,
       "refs.txt\rnodir/out.dat\r1xx", 3, "Runtime error 003 at creating nodir/OUT.DAT.",
       "quillon255: nodir/OUT.DAT: no such directory\n"},
      // cat refs.csv | yardlo: the first line is taken for the file's name.
      {"evaluator, records for keys", QUILLON_EVALUATOR, std::string(kRecords), 2,
       "Runtime error 002 at opening \"Velliner, A.\",",
       "yardlo: " + first_record + ": no such file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessResult piped = run_program(c.program, {}, directory.path(), c.keys);
    EXPECT_EQ(piped.end, ProcessEnd::exited(c.status));
    EXPECT_NE(piped.output.find(c.report), std::string::npos) << piped.output;
    EXPECT_EQ(piped.errors, c.errors);
  }
  // At a terminal the screen says it, and standard error stays empty.
  ProcessCommand typed;
  typed.command = {QUILLON_EVALUATOR};
  typed.directory = directory.path();
  typed.keys = "nosuch.dat\r";
  typed.output = Output::kTerminal;
  ProcessResult at_terminal = run_process(typed);
  EXPECT_EQ(at_terminal.end, ProcessEnd::exited(2));
  EXPECT_NE(at_terminal.output.find("Runtime error 002 at opening nosuch.dat."), std::string::npos);
  EXPECT_EQ(at_terminal.errors, "");
}

// The help's sentences, their line breaks as blanks.
std::string as_one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

TEST(Pipes, TheHelpSaysWhenStandardInputIsRead) {
  const std::string converter = as_one_line(converter_usage("quillon255", 255));
  EXPECT_NE(converter.find("INPUT - reads standard input"), std::string::npos) << converter;
  EXPECT_NE(converter.find("keys from standard input"), std::string::npos) << converter;
  const std::string evaluator = as_one_line(evaluator_usage("yardlo"));
  EXPECT_EQ(evaluator.find("or not given"), std::string::npos) << evaluator;
  EXPECT_NE(
      evaluator.find("INPUT is standard input when it is - or when options are given without it"),
      std::string::npos)
      << evaluator;
  EXPECT_NE(evaluator.find("keys from standard input"), std::string::npos) << evaluator;
}

}  // namespace
}  // namespace quillon::command_line_test
