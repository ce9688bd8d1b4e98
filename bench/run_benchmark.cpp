// quillon_bench: times the programs on large generated inputs next to the
// I/O floor of the same file passes, on an idle machine and on one whose
// processors are all kept busy, and as many runs at once as there are
// processors; checks that memory does not grow with the input and what a
// real terminal costs, prints the figures and writes them as tables.
//
//   quillon_bench --build DIR --work DIR --source DIR [--references N]
//                 [--repeat R] [--results FILE]
//
// DIR of --build holds the built programs (converter/, evaluator/, bench/);
// --work is a scratch directory for the inputs and outputs (several hundred
// MB); --source is the source tree, for the sample of references in many
// citation styles (bench/data/styles-sample.txt) and the splitter's model.
// Each time is the best of R runs; under load, of 4R runs, and the program
// left to the system is set against itself kept to one processor by the
// medians.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "bench/reference_generator.h"
#include "harness/process_runner.h"

#ifdef QUILLON_BENCH_VTERM
#include <vterm.h>
#endif

namespace {

using quillon::Output;
using quillon::ProcessCommand;
using quillon::ProcessEnd;
using quillon::ProcessResult;

struct Options {
  std::string build;
  std::string work;
  std::string source;
  unsigned long references = 200000;
  int repeat = 5;
  std::string results;
};

struct Timing {
  double seconds = 1e30;   // best of the runs
  double cpu_seconds = 0;  // user and system time of that run
  long peak_rss_kib = 0;   // greatest of the runs
  bool ok = true;
  std::vector<double> all_seconds;  // every run's, in order

  // Under load the best run is the one that found a processor free; the
  // median is the run a user meets.
  double median_seconds() const {
    if (all_seconds.empty()) return 1e30;
    std::vector<double> sorted = all_seconds;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }
};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "quillon_bench: %s\n", message.c_str());
  std::exit(1);
}

long long file_size(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// The size of a file a run must have left, for the floor to write as much.
std::string output_size(const std::string& name) {
  long long size = file_size(name);
  if (size < 0) die("no " + name + " after the run");
  return std::to_string(size);
}

// Counts CR LF line ends: the number of records in a database file.
unsigned long long count_line_ends(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return 0;
  static char block[1 << 16];
  unsigned long long count = 0;
  bool after_cr = false;
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    for (std::size_t i = 0; i < got; ++i) {
      if (after_cr && block[i] == '\n') ++count;
      after_cr = block[i] == '\r';
    }
  }
  std::fclose(file);
  return count;
}

std::string generate(const Options& options, int layout, unsigned long references,
                     unsigned long long bytes, const std::string& name) {
  quillon::bench::ReferenceGenerator generator(1000 + static_cast<unsigned>(layout));
  std::string path = options.work + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) die("cannot create " + path);
  std::string text;
  std::string chunk;
  unsigned long count = 0;
  unsigned long long written = 0;
  auto kind = static_cast<quillon::bench::ReferenceLayout>(layout);
  while (references != 0 ? count < references : written < bytes) {
    generator.next_text(text);
    generator.append_paragraph(kind, text, chunk);
    ++count;
    if (chunk.size() >= (1u << 20)) {
      written += std::fwrite(chunk.data(), 1, chunk.size(), file);
      chunk.clear();
    }
  }
  written += std::fwrite(chunk.data(), 1, chunk.size(), file);
  if (std::fclose(file) != 0) die("cannot write " + path);
  return path;
}

// ---- Options

std::string absolute(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) die("cannot find " + path);
  std::string result = resolved;
  std::free(resolved);
  return result;
}

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    std::string value = argv[i + 1];
    if (flag == "--build") {
      options.build = value;
    } else if (flag == "--work") {
      options.work = value;
    } else if (flag == "--source") {
      options.source = value;
    } else if (flag == "--references") {
      options.references = std::strtoul(value.c_str(), nullptr, 10);
    } else if (flag == "--repeat") {
      options.repeat = std::max(1, std::atoi(value.c_str()));
    } else if (flag == "--results") {
      options.results = value;
    } else {
      die("unknown option " + flag);
    }
  }
  if (options.build.empty() || options.work.empty() || options.source.empty() || argc % 2 == 0) {
    die("usage: quillon_bench --build DIR --work DIR --source DIR [--references N] [--repeat R] "
        "[--results FILE]");
  }
  ::mkdir(options.work.c_str(), 0777);
  // The runs start in the work directory: relative names would not hold there.
  options.build = absolute(options.build);
  options.work = absolute(options.work);
  options.source = absolute(options.source);
  return options;
}

// ---- Runs

// Removes files of the work directory that a run would otherwise meet:
// replacing an earlier output of 40 MB frees its blocks, which costs more
// than writing it (see bench/README.md), so every timed run, the programs'
// and the floor's alike, starts without its outputs.
void remove_outputs(const Options& options, std::initializer_list<std::string> names) {
  for (const std::string& name : names) ::unlink((options.work + "/" + name).c_str());
}

void record_run(Timing& timing, const ProcessCommand& command,
                const std::function<void()>& before) {
  if (before) before();
  // Earlier runs' files go to the disk now, not while this run is timed.
  ::sync();
  const ProcessResult result = quillon::run_watched(command);
  if (result.end != ProcessEnd::exited(0)) {
    std::ostringstream end;
    end << result.end;
    std::fprintf(stderr, "%s failed (%s): %s\n", command.command[0].c_str(), end.str().c_str(),
                 result.errors.c_str());
    timing.ok = false;
  }
  timing.all_seconds.push_back(result.seconds);
  if (result.seconds < timing.seconds) {
    timing.seconds = result.seconds;
    timing.cpu_seconds = result.cpu_seconds;
  }
  timing.peak_rss_kib = std::max(timing.peak_rss_kib, result.peak_rss_kib);
}

Timing best_of(int repeat, const ProcessCommand& command,
               const std::function<void()>& before_each = {}) {
  Timing timing;
  for (int run = 0; run < repeat; ++run) record_run(timing, command, before_each);
  return timing;
}

ProcessCommand converter_run(const Options& options, const std::string& input,
                             const std::string& output, int layout) {
  ProcessCommand command;
  command.command = {options.build + "/converter/quillon255"};
  command.directory = options.work;
  command.keys = input + "\r" + output + "\r" + std::to_string(layout) + "xx";
  command.output = Output::kDevNull;
  command.timeout = std::chrono::minutes(10);
  return command;
}

ProcessCommand evaluator_run(const Options& options, const std::string& input) {
  ProcessCommand command;
  command.command = {options.build + "/evaluator/yardlo"};
  command.directory = options.work;
  command.keys = input + "\rx";
  command.output = Output::kDevNull;
  command.timeout = std::chrono::minutes(10);
  return command;
}

ProcessCommand floor_run(const Options& options, std::vector<std::string> arguments) {
  ProcessCommand floor;
  floor.command = {options.build + "/bench/quillon_io_floor"};
  floor.command.insert(floor.command.end(), arguments.begin(), arguments.end());
  floor.directory = options.work;
  floor.output = Output::kDevNull;
  floor.timeout = std::chrono::minutes(1);
  return floor;
}

// ---- Layout timing

// What one untimed run of a program showed of its file calls, through the
// probe preloaded into it (bench/file_call_probe.cpp).
struct FileCalls {
  long long work_bytes = -1;  // temp1.dat's size when it was erased
  int syncs = 0;
  int renames = 0;
  int locks = 0;
  // The floor makes the safe outputs' calls only when the program does:
  // a sync and a rename per output.
  bool safe_outputs(int outputs) const { return syncs >= outputs && renames >= outputs; }
};

FileCalls probe_file_calls(const Options& options, ProcessCommand command) {
  const std::string trace = options.work + "/file-calls.txt";
  ::unlink(trace.c_str());
  command.environment = {"LD_PRELOAD=" + options.build + "/bench/" + QUILLON_BENCH_PROBE,
                         "QUILLON_FILE_CALL_PROBE=" + trace};
  const ProcessResult result = quillon::run_watched(command);
  if (result.end != ProcessEnd::exited(0)) {
    std::ostringstream end;
    end << result.end;
    die(command.command[0] + " failed (" + end.str() + "): " + result.errors);
  }
  FileCalls calls;
  std::ifstream in(trace);
  std::string what;
  while (in >> what) {
    if (what == "erase") {
      in >> calls.work_bytes;
    } else {
      calls.syncs += what == "sync";
      calls.renames += what == "rename";
      calls.locks += what == "lock";
    }
  }
  ::unlink(trace.c_str());
  std::printf("%s: %d syncs, %d renames, %d locks in an untimed run\n",
              command.command[0].substr(command.command[0].rfind('/') + 1).c_str(), calls.syncs,
              calls.renames, calls.locks);
  return calls;
}

// A program and its floors, timed by turns under one state of the machine.
struct Timings {
  Timing run;
  Timing floor_passes;          // the file passes only
  Timing floor_safe;            // and the lock, sync and rename of the safe outputs
  Timing run_on_one_processor;  // under load only
};

struct Row {
  std::string program;
  std::string input;
  long long input_bytes = 0;
  unsigned long long references = 0;
  ProcessCommand command;
  std::function<void()> before_run;
  std::vector<std::string> floor_arguments;
  bool safe_outputs = false;
  double goal = 0;
  Timings idle;
  Timings loaded;  // every processor kept busy by another process
  const Timing& floor(const Timings& timings) const {
    return safe_outputs ? timings.floor_safe : timings.floor_passes;
  }
};

// The program and both floors, run by turns so that all three meet the same
// state of the machine, `turns` times; with `one_processor` also the
// program kept to that one processor.
void against_floors(const Options& options, const Row& row, Timings& timings, int turns,
                    int one_processor = -1) {
  std::vector<std::string> passes = row.floor_arguments;
  std::vector<std::string> safe = row.floor_arguments;
  passes.insert(passes.begin() + 1, "passes");
  safe.insert(safe.begin() + 1, "safe");
  const ProcessCommand floor_passes = floor_run(options, passes);
  const ProcessCommand floor_safe = floor_run(options, safe);
  ProcessCommand pinned = row.command;
  pinned.processor = one_processor;
  auto before_floor = [&] {
    remove_outputs(options, {"floor-output.dat", "floor-output.tmp", "floor-work.tmp"});
  };
  for (int turn = 0; turn < turns; ++turn) {
    record_run(timings.floor_passes, floor_passes, before_floor);
    record_run(timings.floor_safe, floor_safe, before_floor);
    record_run(timings.run, row.command, row.before_run);
    if (one_processor >= 0) record_run(timings.run_on_one_processor, pinned, row.before_run);
  }
}

void print_row(const Row& row, const Timings& timings, const char* state) {
  std::printf(
      "%-10s %-9s %-6s %.3f s, cpu %.3f s (floor %.3f s; passes only %.3f s, safe "
      "outputs %.3f s)",
      row.program.c_str(), row.input.c_str(), state, timings.run.seconds, timings.run.cpu_seconds,
      row.floor(timings).seconds, timings.floor_passes.seconds, timings.floor_safe.seconds);
  if (timings.run_on_one_processor.seconds < 1e29) {
    std::printf("; on one processor %.3f s; medians %.3f s, floor %.3f s, on one processor %.3f s",
                timings.run_on_one_processor.seconds, timings.run.median_seconds(),
                row.floor(timings).median_seconds(), timings.run_on_one_processor.median_seconds());
  }
  std::printf("\n");
  std::fflush(stdout);
}

// The converter on `input` of the work directory in `layout`, writing
// `output` (whose database file is `database`), beside its floors, idle;
// with `one_processor` also kept to that processor.
Row time_converter_on(const Options& options, const std::string& input, const std::string& output,
                      const std::string& database, int layout, const std::string& label,
                      double goal, int one_processor = -1) {
  Row row;
  row.command = converter_run(options, input, output, layout);
  row.before_run = [&options, database] { remove_outputs(options, {database, "temp1.dat"}); };

  row.before_run();
  const FileCalls calls = probe_file_calls(options, row.command);
  if (calls.work_bytes < 0) {
    die("the converter's erase of temp1.dat was not seen: is it linked statically?");
  }
  row.program = "quillon255";
  row.input = label;
  row.input_bytes = file_size(options.work + "/" + input);
  row.references = options.references;
  row.safe_outputs = calls.safe_outputs(1);
  row.goal = goal;
  row.floor_arguments = {"converter", input, std::to_string(calls.work_bytes),
                         output_size(options.work + "/" + database)};
  against_floors(options, row, row.idle, options.repeat, one_processor);
  unsigned long long records = count_line_ends(options.work + "/" + database);
  if (records != options.references) {
    std::fprintf(stderr, "%s: %llu records for %lu references\n", label.c_str(), records,
                 options.references);
    row.idle.run.ok = false;
  }
  print_row(row, row.idle, "idle");
  return row;
}

Row time_converter(const Options& options, int layout) {
  const std::string number = std::to_string(layout);
  const std::string input = "refs" + number + ".txt";
  generate(options, layout, options.references, 0, input);
  return time_converter_on(options, input, "out" + number + ".dat", "OUT" + number + ".DAT", layout,
                           "layout " + number, 1.3);
}

Row time_evaluator(const Options& options, const std::string& database) {
  Row row;
  row.command = evaluator_run(options, database);
  row.before_run = [&options] { remove_outputs(options, {"MAX.DAT"}); };
  row.before_run();
  const FileCalls calls = probe_file_calls(options, row.command);
  row.program = "yardlo";
  row.input = database;
  row.input_bytes = file_size(options.work + "/" + database);
  row.references = count_line_ends(options.work + "/" + database);
  row.safe_outputs = calls.safe_outputs(1);
  row.goal = 2.5;
  row.floor_arguments = {"evaluator", database, output_size(options.work + "/MAX.DAT")};
  against_floors(options, row, row.idle, options.repeat);
  print_row(row, row.idle, "idle");
  return row;
}

std::vector<Row> time_layouts(const Options& options) {
  std::printf("generating %lu references in each layout in %s\n", options.references,
              options.work.c_str());
  std::fflush(stdout);
  std::vector<Row> rows;
  for (int layout = 1; layout <= 3; ++layout) {
    rows.push_back(time_converter(options, layout));
    if (layout == 1) rows.push_back(time_evaluator(options, "OUT1.DAT"));
  }
  return rows;
}

// ---- A busy machine

// The processors this process may run on.
std::vector<int> usable_processors() {
  cpu_set_t set;
  std::vector<int> processors;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return {0};
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(static_cast<std::size_t>(cpu), &set)) processors.push_back(cpu);
  }
  return processors;
}

// As many processes as there are processors, each computing without end
// and never waiting, as other work on a shared machine does; ended when
// this goes, and by the system if the benchmark dies first.
class BusyProcessors {
 public:
  explicit BusyProcessors(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const pid_t child = ::fork();
      if (child < 0) die("cannot start a busy process");
      if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        volatile unsigned long long spin = 0;
        for (;;) spin = spin + 1;
      }
      children_.push_back(child);
    }
  }
  ~BusyProcessors() {
    for (pid_t child : children_) ::kill(child, SIGKILL);
    for (pid_t child : children_) ::waitpid(child, nullptr, 0);
  }
  BusyProcessors(const BusyProcessors&) = delete;
  BusyProcessors& operator=(const BusyProcessors&) = delete;

 private:
  std::vector<pid_t> children_;
};

// Every row again with all processors busy, the programs also kept to one
// processor, as a user would keep a program that suffers from the load.
// Where a run lands among the busy processes moves its time far more than
// on an idle machine: four times the turns, so that the medians of the
// program left to the system and kept to one processor hold still from one
// benchmark to the next (with ten runs each they moved by a quarter).
constexpr int kLoadedTurnsPerRepeat = 4;

void time_under_load(const Options& options, std::vector<Row>& rows) {
  const std::vector<int> processors = usable_processors();
  std::printf("keeping %zu processors busy\n", processors.size());
  std::fflush(stdout);
  const BusyProcessors busy(processors.size());
  for (Row& row : rows) {
    against_floors(options, row, row.loaded, kLoadedTurnsPerRepeat * options.repeat,
                   processors.front());
    print_row(row, row.loaded, "loaded");
  }
}

// ---- References in many citation styles

// Only a reference in the year-comma form is split by rules; every other
// goes through the field splitter's learned labeller, which costs
// processor time that the rules did not. The sample holds references of
// 100 styles (bench/make_styles_sample.py), rendered flush left.
constexpr int kStylesLayout = 2;
constexpr double kOneProcessorGoal = 200000;  // references a second
constexpr double kItemsGoal = 300000;         // --format csl-json
constexpr unsigned long kShortReferences = 10;
constexpr int kShortRuns = 30;
constexpr double kShortRunGoal = 0.015;  // seconds, the median run
constexpr long kStylesMemoryGoalKib = 32 * 1024;
constexpr long long kModelGoalBytes = 16000000;
const char* const kModelFile = "splitter/labeller_model.bin";

// The sample's references, a paragraph each, its lines as they stand.
std::vector<std::string> read_styles_sample(const Options& options) {
  const std::string path = options.source + "/bench/data/styles-sample.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) die("cannot read " + path);
  std::vector<std::string> references;
  std::string paragraph;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) {
      paragraph += line;
      paragraph += '\n';
    } else if (!paragraph.empty()) {
      references.push_back(paragraph);
      paragraph.clear();
    }
  }
  if (!paragraph.empty()) references.push_back(paragraph);
  if (references.empty()) die(path + " holds no reference");
  return references;
}

// `count` references of the sample, from its start and over again, an
// empty line between them.
void write_styles_input(const Options& options, const std::vector<std::string>& sample,
                        unsigned long count, const std::string& name) {
  const std::string path = options.work + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) die("cannot create " + path);
  std::string chunk;
  bool ok = true;
  for (unsigned long i = 0; i < count; ++i) {
    if (i > 0) chunk += '\n';
    chunk += sample[i % sample.size()];
    if (chunk.size() >= (1u << 20)) {
      ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
      chunk.clear();
    }
  }
  ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
  if (std::fclose(file) != 0 || !ok) die("cannot write " + path);
}

// The styles input as CSL-JSON or as csv from the command line, kept to
// one processor.
ProcessCommand items_run(const Options& options, bool json) {
  ProcessCommand items;
  items.command = {options.build + "/converter/quillon255",
                   "-q",
                   "--layout=flush",
                   json ? "--format=csl-json" : "--format=csv",
                   "styles.txt",
                   json ? "styles.json" : "styles.csv"};
  items.directory = options.work;
  items.output = Output::kDevNull;
  items.processor = usable_processors().front();
  items.timeout = std::chrono::minutes(10);
  return items;
}

struct StylesFigures {
  std::size_t sample_references = 0;
  // The same input as CSL-JSON and as csv from the command line, kept to
  // one processor: the items' cost is the difference.
  Timing items_json;
  Timing items_csv;
  Timing items_json_loaded;    // every processor busy, kept to one of them
  Timing short_run;            // ten references of the sample
  long long model_bytes = -1;  // -1: no model file
};

// The converter on the sample repeated to the benchmark's count, beside its
// floors, idle, also kept to one processor (by turns with the others);
// then a file of ten of its references, started and ended again and again.
Row time_styles(const Options& options, StylesFigures& figures) {
  const std::vector<std::string> sample = read_styles_sample(options);
  figures.sample_references = sample.size();
  std::printf("%zu references in many citation styles, repeated to %lu\n", sample.size(),
              options.references);
  std::fflush(stdout);
  write_styles_input(options, sample, options.references, "styles.txt");
  // No goal against the floor: the labeller computes where the rules did not.
  Row row = time_converter_on(options, "styles.txt", "styles.dat", "STYLES.DAT", kStylesLayout,
                              "styles", 0, usable_processors().front());

  for (const bool json : {true, false}) {
    (json ? figures.items_json : figures.items_csv) =
        best_of(options.repeat, items_run(options, json), [&options] {
          remove_outputs(options, {"styles.json", "styles.csv"});
        });
  }
  if (count_line_ends(options.work + "/styles.csv") != options.references) {
    figures.items_csv.ok = false;
  }

  write_styles_input(options, sample, kShortReferences, "styles10.txt");
  const ProcessCommand short_run =
      converter_run(options, "styles10.txt", "styles10.dat", kStylesLayout);
  figures.short_run = best_of(kShortRuns, short_run, [&options] {
    remove_outputs(options, {"STYLES10.DAT", "temp1.dat"});
  });
  if (count_line_ends(options.work + "/STYLES10.DAT") != kShortReferences) {
    std::fprintf(stderr, "ten references of the styles sample gave another number of records\n");
    figures.short_run.ok = false;
  }
  std::printf("quillon255 %lu references: median %.1f ms, best %.1f ms of %d runs\n",
              kShortReferences, figures.short_run.median_seconds() * 1e3,
              figures.short_run.seconds * 1e3, kShortRuns);
  figures.model_bytes = file_size(options.source + "/" + kModelFile);
  std::fflush(stdout);
  return row;
}

// The CSL-JSON run again with every processor busy, kept to one of them,
// as the loaded rows are: its median is the run a user meets there.
void time_items_under_load(const Options& options, StylesFigures& figures) {
  const BusyProcessors busy(usable_processors().size());
  figures.items_json_loaded =
      best_of(kLoadedTurnsPerRepeat * options.repeat, items_run(options, true),
              [&options] { remove_outputs(options, {"styles.json"}); });
  std::printf("quillon255 --format csl-json, every processor busy: median %.3f s\n",
              figures.items_json_loaded.median_seconds());
  std::fflush(stdout);
}

// ---- Runs at once

struct ConcurrentRow {
  std::string program;
  std::size_t runs = 0;
  // Of the batch that ended first: each run's mean wall time and processor
  // time, and the batch's own wall time.
  double run_seconds = 1e30;
  double run_cpu_seconds = 0;
  double batch_seconds = 1e30;
  double floor_run_seconds = 1e30;
  double floor_batch_seconds = 1e30;
  bool ok = true;
};

// Starts `runs` copies of `command`, each in its own directory below the
// work directory (a run's files, its lock and MAX.DAT are per directory),
// at once, and waits for them all.
void run_batch(const Options& options, const ProcessCommand& command, std::size_t runs, bool floor,
               ConcurrentRow& row) {
  std::vector<ProcessCommand> commands(runs, command);
  for (std::size_t i = 0; i < runs; ++i) {
    const std::string directory = options.work + "/at-once-" + std::to_string(i);
    ::mkdir(directory.c_str(), 0777);
    for (const char* name : {"OUT1.DAT", "MAX.DAT", "temp1.dat", "floor-output.dat",
                             "floor-output.tmp", "floor-work.tmp"}) {
      ::unlink((directory + "/" + name).c_str());
    }
  }
  ::sync();
  for (std::size_t i = 0; i < runs; ++i) {
    commands[i].directory = options.work + "/at-once-" + std::to_string(i);
  }
  const auto start = std::chrono::steady_clock::now();
  const std::vector<ProcessResult> results = quillon::run_side_by_side(commands);
  const double batch =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double wall = 0, cpu = 0;
  for (const ProcessResult& result : results) {
    if (result.end != ProcessEnd::exited(0)) row.ok = false;
    wall += result.seconds;
    cpu += result.cpu_seconds;
  }
  wall /= static_cast<double>(runs);
  cpu /= static_cast<double>(runs);
  if (floor) {
    if (batch < row.floor_batch_seconds) {
      row.floor_batch_seconds = batch;
      row.floor_run_seconds = wall;
    }
  } else if (batch < row.batch_seconds) {
    row.batch_seconds = batch;
    row.run_seconds = wall;
    row.run_cpu_seconds = cpu;
  }
}

// As many runs at once as there are processors, the program's and the safe
// floor's by turns; the inputs are read from the work directory above.
std::vector<ConcurrentRow> time_at_once(const Options& options, const std::vector<Row>& rows) {
  const std::size_t runs = usable_processors().size();
  std::printf("%zu runs at once\n", runs);
  std::fflush(stdout);
  std::vector<ConcurrentRow> table;
  for (const Row& row : rows) {
    if (row.input != "layout 1" && row.program != "yardlo") continue;
    ConcurrentRow concurrent;
    concurrent.program = row.program + ", " + row.input;
    concurrent.runs = runs;
    // The inputs stay where they are: named from the run's directory.
    const ProcessCommand command = row.program == "yardlo"
                                       ? evaluator_run(options, "../OUT1.DAT")
                                       : converter_run(options, "../refs1.txt", "out1.dat", 1);
    std::vector<std::string> safe = row.floor_arguments;
    safe.insert(safe.begin() + 1, "safe");
    safe[2] = "../" + safe[2];
    ProcessCommand floor = floor_run(options, safe);
    for (int turn = 0; turn < std::max(2, options.repeat / 2); ++turn) {
      run_batch(options, floor, runs, true, concurrent);
      run_batch(options, command, runs, false, concurrent);
    }
    for (std::size_t i = 0; i < runs; ++i) {
      const std::string directory = options.work + "/at-once-" + std::to_string(i);
      for (const char* name : {"OUT1.DAT", "MAX.DAT", "temp1.dat", "floor-output.dat",
                               "floor-output.tmp", "floor-work.tmp"}) {
        ::unlink((directory + "/" + name).c_str());
      }
      ::rmdir(directory.c_str());
    }
    std::printf("%-22s %zu at once: %.3f s a run, cpu %.3f s (floor %.3f s)\n",
                concurrent.program.c_str(), runs, concurrent.run_seconds,
                concurrent.run_cpu_seconds, concurrent.floor_run_seconds);
    std::fflush(stdout);
    table.push_back(concurrent);
  }
  return table;
}

// ---- UTF-16 input

// A program on the same text in UTF-8 and in UTF-16, timed by turns.
struct EncodingRow {
  std::string what;
  long long utf8_bytes = 0;
  long long utf16_bytes = 0;
  Timing utf8;
  Timing utf16;
};

// The text of `from`, ASCII as the generator writes it, as a UTF-16 file,
// little endian, behind its mark.
void write_utf16(const Options& options, const std::string& from, const std::string& to) {
  std::ifstream in(options.work + "/" + from, std::ios::binary);
  std::ofstream out(options.work + "/" + to, std::ios::binary);
  out << "\xFF\xFE";
  std::string block(1u << 20, '\0');
  std::string units;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    units.clear();
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      units += block[static_cast<std::size_t>(i)];
      units += '\0';
    }
    out << units;
  }
  if (!out) die("cannot write " + to);
}

std::vector<EncodingRow> measure_utf16(const Options& options) {
  write_utf16(options, "refs1.txt", "refs1-utf16.txt");
  write_utf16(options, "OUT1.DAT", "out1-utf16.dat");
  std::vector<EncodingRow> rows;
  // By turns, each run without its own outputs of the run before.
  auto time_by_turns = [&](EncodingRow row, const ProcessCommand& utf8, const ProcessCommand& utf16,
                           const std::vector<std::string>& utf8_outputs,
                           const std::vector<std::string>& utf16_outputs) {
    auto remove = [&](const std::vector<std::string>& names) {
      for (const std::string& name : names) remove_outputs(options, {name});
    };
    for (int turn = 0; turn < options.repeat; ++turn) {
      record_run(row.utf8, utf8, [&] { remove(utf8_outputs); });
      record_run(row.utf16, utf16, [&] { remove(utf16_outputs); });
    }
    rows.push_back(row);
  };
  EncodingRow converter{"quillon255, layout 1",
                        file_size(options.work + "/refs1.txt"),
                        file_size(options.work + "/refs1-utf16.txt"),
                        {},
                        {}};
  time_by_turns(converter, converter_run(options, "refs1.txt", "utf8.dat", 1),
                converter_run(options, "refs1-utf16.txt", "utf16.dat", 1),
                {"UTF8.DAT", "temp1.dat"}, {"UTF16.DAT", "temp1.dat"});
  // Both give the same database file.
  if (count_line_ends(options.work + "/UTF16.DAT") != options.references ||
      output_size(options.work + "/UTF16.DAT") != output_size(options.work + "/UTF8.DAT")) {
    std::fprintf(stderr, "the UTF-16 file gave another database file\n");
    rows.back().utf16.ok = false;
  }
  EncodingRow evaluator{"yardlo, its database file",
                        file_size(options.work + "/OUT1.DAT"),
                        file_size(options.work + "/out1-utf16.dat"),
                        {},
                        {}};
  time_by_turns(evaluator, evaluator_run(options, "OUT1.DAT"),
                evaluator_run(options, "out1-utf16.dat"), {"MAX.DAT"}, {"MAX.DAT"});
  for (const EncodingRow& row : rows) {
    std::printf("%-28s UTF-8 %.3f s, UTF-16 %.3f s\n", row.what.c_str(), row.utf8.seconds,
                row.utf16.seconds);
  }
  std::fflush(stdout);
  return rows;
}

// ---- Memory

struct MemoryRow {
  std::string what;
  long small_kib;
  long large_kib;
};

void write_long_line(const Options& options, const std::string& name) {
  std::string path = options.work + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) die("cannot create " + path);
  std::string block;
  // No line end but the last: a CR or an LF alone ends a line too.
  while (block.size() < (1u << 20)) block += "Velliner, A. 1990, Notes on river gravels ";
  block.resize(1u << 20);
  for (int i = 0; i < 100; ++i) std::fwrite(block.data(), 1, block.size(), file);
  std::fputc('\n', file);
  if (std::fclose(file) != 0) die("cannot write " + path);
}

// The same peak for a small and a large input, and for one line of 100 MB.
std::vector<MemoryRow> measure_memory(const Options& options) {
  generate(options, 1, 0, 1000000, "mem1.txt");
  generate(options, 1, 0, 100000000, "mem100.txt");
  write_long_line(options, "line.txt");
  // A failed run counts as no figure, which fails the goal.
  auto peak = [&](const ProcessCommand& command) {
    Timing timing = best_of(1, command);
    return timing.ok ? timing.peak_rss_kib : 0;
  };
  std::vector<MemoryRow> memory;
  memory.push_back({"quillon255, 1 MB and 100 MB reference files",
                    peak(converter_run(options, "mem1.txt", "mem1.dat", 1)),
                    peak(converter_run(options, "mem100.txt", "mem100.dat", 1))});
  memory.push_back({"yardlo, their database files", peak(evaluator_run(options, "MEM1.DAT")),
                    peak(evaluator_run(options, "MEM100.DAT"))});
  memory.push_back({"quillon255, 1 MB file and one line of 100 MB", memory[0].small_kib,
                    peak(converter_run(options, "line.txt", "line.dat", 1))});
  memory.push_back({"yardlo, 1 MB database file and one line of 100 MB", memory[1].small_kib,
                    peak(evaluator_run(options, "line.txt"))});
  return memory;
}

// ---- Console cost

std::string first_line_of(const char* path, const char* key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) {
      std::size_t colon = line.find(':');
      std::size_t start = line.find_first_not_of(" \t", colon + 1);
      return start == std::string::npos ? std::string() : line.substr(start);
    }
  }
  return "unknown";
}

std::string machine_description() {
  struct utsname name {};
  ::uname(&name);
  std::string memory = first_line_of("/proc/meminfo", "MemTotal");
  std::ostringstream out;
  out << ::sysconf(_SC_NPROCESSORS_ONLN) << " CPUs ("
      << first_line_of("/proc/cpuinfo", "model name") << "), " << memory << " memory, "
      << name.sysname << " " << name.release << " " << name.machine << ", compiler "
      << QUILLON_BENCH_COMPILER;
  return out.str();
}

#ifdef QUILLON_BENCH_VTERM
// A real terminal emulator that takes the program's output as a terminal
// window would.
struct Emulator {
  Emulator() : vt(vterm_new(25, 80)) {
    vterm_set_utf8(vt, 0);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }
  void feed(const char* bytes, std::size_t size) { vterm_input_write(vt, bytes, size); }
  VTerm* vt;
  VTermScreen* screen;
};
#endif

struct ConsoleCost {
  const char* terminal_kind;
  Timing scripted;
  Timing terminal;
};

// The same run in a terminal window, read by a terminal emulator, against
// the scripted run with its screen output thrown away.
ConsoleCost measure_console_cost(const Options& options) {
  ConsoleCost cost{};
  ProcessCommand in_terminal = converter_run(options, "refs1.txt", "out1.dat", 1);
  in_terminal.output = Output::kTerminal;
#ifdef QUILLON_BENCH_VTERM
  cost.terminal_kind = "pseudo-terminal read by libvterm";
  Emulator emulator;
  in_terminal.on_output = [&](const char* bytes, std::size_t size) { emulator.feed(bytes, size); };
#else
  cost.terminal_kind = "pseudo-terminal, output drained";
#endif
  const ProcessCommand by_script = converter_run(options, "refs1.txt", "out1.dat", 1);
  auto before = [&] { remove_outputs(options, {"OUT1.DAT", "temp1.dat"}); };
  for (int turn = 0; turn < options.repeat; ++turn) {
    record_run(cost.scripted, by_script, before);
    record_run(cost.terminal, in_terminal, before);
  }
  return cost;
}

// ---- Report

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// The processor time at most this share of the wall time: no processor
// spent on waiting.
constexpr double kProcessorShareGoal = 1.1;
// Under load, a run left to the system against one kept to a processor,
// median against median: not slower, within what the medians of ten runs
// move by among busy processes. (Which run finds a processor free, and so
// is the best, is luck.)
constexpr double kLoadedGoal = 1.1;

bool report_timing(std::ostringstream& table, const std::vector<Row>& rows, bool loaded) {
  table << "| program | input | MB | time (s) | processor time (s) | I/O floor (s) | ratio | goal "
           "| MB/s | references/s | peak RSS (MiB) | floor, passes only (s) | floor, safe "
           "outputs (s) | outputs synced and renamed |"
        << (loaded ? " median time (s) | median floor (s) | ratio of medians | kept to one "
                     "processor, best (s) | kept to one processor, median (s) | left to the system "
                     "/ one processor, medians | goal |"
                   : "")
        << "\n|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|"
        << (loaded ? "---:|---:|---:|---:|---:|---:|---|" : "") << "\n";
  bool all_met = true;
  for (const Row& row : rows) {
    const Timings& timings = loaded ? row.loaded : row.idle;
    const Timing& run = timings.run;
    const Timing& floor = row.floor(timings);
    const double ratio = run.seconds / floor.seconds;
    // A row without a goal (0) is still shown against its floor.
    bool met = run.ok && floor.ok && (row.goal <= 0 || ratio <= row.goal);
    // The evaluator runs on one thread: it spends no processor waiting.
    const bool processor_share_met =
        row.program != "yardlo" || run.cpu_seconds <= kProcessorShareGoal * run.seconds;
    met = met && processor_share_met;
    all_met = all_met && met;
    table << "| " << row.program << " | " << row.input << " | "
          << format("%.1f", static_cast<double>(row.input_bytes) / 1e6) << " | "
          << format("%.3f", run.seconds) << " | " << format("%.3f", run.cpu_seconds)
          << (processor_share_met ? "" : " (over 1.1x)") << " | " << format("%.3f", floor.seconds)
          << " | " << format("%.2f", ratio) << " | "
          << (row.goal > 0 ? format("%g", row.goal) + "x " + (met ? "met" : "NOT met")
                           : std::string(met ? "none" : "none, a run failed"))
          << " | " << format("%.0f", static_cast<double>(row.input_bytes) / 1e6 / run.seconds)
          << " | " << format("%.0f", static_cast<double>(row.references) / run.seconds) << " | "
          << format("%.1f", static_cast<double>(run.peak_rss_kib) / 1024.0) << " | "
          << format("%.3f", timings.floor_passes.seconds) << " | "
          << format("%.3f", timings.floor_safe.seconds) << " | "
          << (row.safe_outputs ? "yes" : "no") << " |";
    if (loaded) {
      const Timing& pinned = timings.run_on_one_processor;
      const double against_one = run.median_seconds() / pinned.median_seconds();
      const bool one_met = pinned.ok && against_one <= kLoadedGoal;
      all_met = all_met && one_met;
      table << " " << format("%.3f", run.median_seconds()) << " | "
            << format("%.3f", floor.median_seconds()) << " | "
            << format("%.2f", run.median_seconds() / floor.median_seconds()) << " | "
            << format("%.3f", pinned.seconds) << " | " << format("%.3f", pinned.median_seconds())
            << " | " << format("%.2f", against_one) << " | " << format("%g", kLoadedGoal) << "x "
            << (one_met ? "met" : "NOT met") << " |";
    }
    table << "\n";
  }
  return all_met;
}

void report_at_once(std::ostringstream& table, const std::vector<ConcurrentRow>& rows) {
  if (rows.empty()) return;
  table << "\n"
        << rows.front().runs
        << " runs at once, as many as there are processors, each in a directory of its own "
           "(best of the batches; no goal):\n\n"
        << "| program | time a run (s) | processor time a run (s) | batch (s) | safe floor, a run "
           "(s) | safe floor, batch (s) | ratio a run |\n"
        << "|---|---:|---:|---:|---:|---:|---:|\n";
  for (const ConcurrentRow& row : rows) {
    table << "| " << row.program << (row.ok ? "" : " (a run failed)") << " | "
          << format("%.3f", row.run_seconds) << " | " << format("%.3f", row.run_cpu_seconds)
          << " | " << format("%.3f", row.batch_seconds) << " | "
          << format("%.3f", row.floor_run_seconds) << " | "
          << format("%.3f", row.floor_batch_seconds) << " | "
          << format("%.2f", row.run_seconds / row.floor_run_seconds) << " |\n";
  }
}

bool report_memory(std::ostringstream& table, const std::vector<MemoryRow>& memory) {
  table << "\nPeak resident memory, small against large input (goal: the same within 1 MiB):\n\n"
        << "| run | small (MiB) | large (MiB) | difference (MiB) | goal |\n"
        << "|---|---:|---:|---:|---|\n";
  bool all_met = true;
  for (const MemoryRow& row : memory) {
    double difference = static_cast<double>(row.large_kib - row.small_kib) / 1024.0;
    bool met = row.small_kib > 0 && row.large_kib > 0 && difference <= 1.0;
    all_met = all_met && met;
    table << "| " << row.what << " | " << format("%.1f", static_cast<double>(row.small_kib) / 1024)
          << " | " << format("%.1f", static_cast<double>(row.large_kib) / 1024) << " | "
          << format("%+.2f", difference) << " | " << (met ? "met" : "NOT met") << " |\n";
  }
  return all_met;
}

bool report_utf16(std::ostringstream& table, const std::vector<EncodingRow>& rows) {
  table << "\nUTF-16 input, the same text as in UTF-8 (goal: at most 1.5 times the UTF-8 run):\n\n"
        << "| run | UTF-8 MB | UTF-8 (s) | UTF-16 MB | UTF-16 (s) | ratio | goal | peak RSS UTF-8 "
           "(MiB) | peak RSS UTF-16 (MiB) |\n"
        << "|---|---:|---:|---:|---:|---:|---|---:|---:|\n";
  bool all_met = true;
  for (const EncodingRow& row : rows) {
    double ratio = row.utf16.seconds / row.utf8.seconds;
    bool met = row.utf8.ok && row.utf16.ok && ratio <= 1.5;
    all_met = all_met && met;
    table << "| " << row.what << " | " << format("%.1f", static_cast<double>(row.utf8_bytes) / 1e6)
          << " | " << format("%.3f", row.utf8.seconds) << " | "
          << format("%.1f", static_cast<double>(row.utf16_bytes) / 1e6) << " | "
          << format("%.3f", row.utf16.seconds) << " | " << format("%.2f", ratio) << " | "
          << (met ? "met" : "NOT met") << " | "
          << format("%.1f", static_cast<double>(row.utf8.peak_rss_kib) / 1024.0) << " | "
          << format("%.1f", static_cast<double>(row.utf16.peak_rss_kib) / 1024.0) << " |\n";
  }
  return all_met;
}

// The figures and goals of the field splitter on the styles input.
bool report_styles(std::ostringstream& table, const Options& options, const Row& row,
                   const StylesFigures& figures) {
  const double references = static_cast<double>(row.references);
  table << "\nThe field splitter on references in many citation styles: the "
        << figures.sample_references
        << " references of `bench/data/styles-sample.txt` (100 styles, flush left), repeated to "
        << row.references << " references, layout " << kStylesLayout
        << " (the row \"styles\" above); kept to one processor as `taskset -c 0` does:\n\n"
        << "| run | best (s) | median (s) | processor time, best run (s) | references/s, best | "
           "references/s, median |\n"
        << "|---|---:|---:|---:|---:|---:|\n";
  auto figures_row = [&](const char* what, const Timing& timing) {
    table << "| " << what << (timing.ok ? "" : " (a run failed)") << " | "
          << format("%.3f", timing.seconds) << " | " << format("%.3f", timing.median_seconds())
          << " | " << format("%.3f", timing.cpu_seconds) << " | "
          << format("%.0f", references / timing.seconds) << " | "
          << format("%.0f", references / timing.median_seconds()) << " |\n";
  };
  figures_row("idle, left to the system", row.idle.run);
  figures_row("idle, kept to one processor", row.idle.run_on_one_processor);
  figures_row("every processor busy, left to the system", row.loaded.run);
  figures_row("every processor busy, kept to one processor", row.loaded.run_on_one_processor);

  table << "\n| goal | figure | met |\n|---|---:|---|\n";
  bool all_met = true;
  auto goal = [&](const std::string& what, const std::string& figure, bool judged, bool met) {
    all_met = all_met && (!judged || met);
    table << "| " << what << " | " << figure << " | "
          << (judged ? (met ? "met" : "NOT met") : "not judged") << " |\n";
  };
  const Timing& one = row.idle.run_on_one_processor;
  const double on_one = references / one.seconds;
  goal("references a second on one processor, idle (best of " + std::to_string(options.repeat) +
           " runs): at least " + format("%.0f", kOneProcessorGoal),
       format("%.0f", on_one), true, one.ok && on_one >= kOneProcessorGoal);
  const Timing& short_run = figures.short_run;
  goal("a run on " + std::to_string(kShortReferences) + " references of the sample, median of " +
           std::to_string(kShortRuns) + " (best " + format("%.1f", short_run.seconds * 1e3) +
           " ms): under " + format("%.0f", kShortRunGoal * 1e3) + " ms",
       format("%.1f", short_run.median_seconds() * 1e3) + " ms", true,
       short_run.ok && short_run.median_seconds() < kShortRunGoal);
  const long peak = std::max(row.idle.run.peak_rss_kib, one.peak_rss_kib);
  goal("peak resident memory of the idle runs on the styles input: under " +
           std::to_string(kStylesMemoryGoalKib / 1024) + " MiB",
       format("%.1f", static_cast<double>(peak) / 1024.0) + " MiB", true,
       row.idle.run.ok && peak > 0 && peak < kStylesMemoryGoalKib);
  goal(std::string("the model, `") + kModelFile + "`: at most " +
           format("%.0f", static_cast<double>(kModelGoalBytes) / 1e6) + " MB",
       figures.model_bytes < 0
           ? std::string("no such file")
           : format("%.2f", static_cast<double>(figures.model_bytes) / 1e6) + " MB",
       figures.model_bytes >= 0, figures.model_bytes <= kModelGoalBytes);
  const double json_rate = references / figures.items_json.seconds;
  goal("`--format csl-json` from the command line, kept to one processor (best of " +
           std::to_string(options.repeat) + ", " + format("%.3f", figures.items_json.seconds) +
           " s; `--format csv` " + format("%.3f", figures.items_csv.seconds) +
           " s, so the items cost " +
           format("%.0f",
                  (figures.items_json.seconds - figures.items_csv.seconds) / references * 1e9) +
           " ns a reference): references a second at least " + format("%.0f", kItemsGoal),
       format("%.0f", json_rate), true, figures.items_json.ok && json_rate >= kItemsGoal);
  const double json_loaded_rate = references / figures.items_json_loaded.median_seconds();
  goal("`--format csl-json`, every processor busy, kept to one processor (median of " +
           std::to_string(figures.items_json_loaded.all_seconds.size()) + ", " +
           format("%.3f", figures.items_json_loaded.median_seconds()) +
           " s): references a second at least " + format("%.0f", kItemsGoal),
       format("%.0f", json_loaded_rate), true,
       figures.items_json_loaded.ok && json_loaded_rate >= kItemsGoal);
  const Timing& loaded_one = row.loaded.run_on_one_processor;
  const double against_one = row.loaded.run.median_seconds() / loaded_one.median_seconds();
  goal(
      "every processor busy, the median run left to the system against the median run kept to "
      "one processor (" +
          format("%.3f", row.loaded.run.median_seconds()) + " s, " +
          format("%.3f", loaded_one.median_seconds()) + " s): at most " +
          format("%g", kLoadedGoal) + "x",
      format("%.2f", against_one) + "x", true,
      row.loaded.run.ok && loaded_one.ok && against_one <= kLoadedGoal);
  return all_met;
}

bool report_console_cost(std::ostringstream& table, const ConsoleCost& cost) {
  double ratio = cost.terminal.seconds / cost.scripted.seconds;
  bool met = cost.scripted.ok && cost.terminal.ok && ratio <= 2.0;
  table << "\nConsole cost, quillon255 on layout 1 (goal: a terminal run at most about twice the "
           "scripted run):\n\n"
        << "| run | time (s) | ratio | goal |\n|---|---:|---:|---|\n"
        << "| scripted, screen output to /dev/null | " << format("%.3f", cost.scripted.seconds)
        << " | 1.00 | |\n"
        << "| " << cost.terminal_kind << " | " << format("%.3f", cost.terminal.seconds) << " | "
        << format("%.2f", ratio) << " | " << (met ? "met" : "NOT met") << " |\n";
  return met;
}

// Prints the tables, writes them to the results file; true when every goal
// is met.
bool report(const Options& options, const std::vector<Row>& rows,
            const std::vector<ConcurrentRow>& at_once, const std::vector<EncodingRow>& utf16,
            const std::vector<MemoryRow>& memory, const ConsoleCost& console,
            const StylesFigures& styles) {
  std::ostringstream table;
  std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  table
      << "# Benchmark results\n\n"
      << "Written by `scripts/bench` on " << date << ".\n\n"
      << "Machine: " << machine_description() << ".\n\n"
      << "Release build; " << options.references
      << " generated references per layout; each time is the best of " << options.repeat
      << " runs (" << kLoadedTurnsPerRepeat * options.repeat
      << " under load), process start included, each run without the outputs of earlier runs; the "
         "I/O floor makes the same file passes with the same bytes and blocks and computes "
         "nothing (`bench/io_floor.cpp`). It adds the directory lock, the sync and the rename "
         "of each output (\"safe outputs\") when the program makes them, as seen in an untimed "
         "run; else the ratio is taken against the passes only. Processor time is user and "
         "system time of the best run. The row \"styles\" is the converter on references in "
         "many citation styles, as many of them, in layout 2 (see below).\n\n"
      << "On an idle machine:\n\n";
  bool all_met = report_timing(table, rows, false);
  table << "\nWith every processor kept busy by a process of the benchmark (as many as there are "
           "processors), the floors under the same load; the program also kept to one "
           "processor, and that comparison made between the medians of the runs, as which run "
           "finds a processor free is luck:\n\n";
  all_met = report_timing(table, rows, true) && all_met;
  report_at_once(table, at_once);
  all_met = report_utf16(table, utf16) && all_met;
  all_met = report_memory(table, memory) && all_met;
  all_met = report_console_cost(table, console) && all_met;
  const auto styles_row =
      std::find_if(rows.begin(), rows.end(), [](const Row& row) { return row.input == "styles"; });
  all_met = report_styles(table, options, *styles_row, styles) && all_met;
  if (!all_met) {
    table << "\nWhere a goal is not met, `bench/README.md` says where the time goes and what would "
             "close the gap.\n";
  }
  std::string text = table.str();
  std::printf("\n%s", text.c_str());
  if (!options.results.empty()) {
    std::ofstream out(options.results, std::ios::binary);
    out << text;
    if (!out) die("cannot write " + options.results);
    std::printf("\nwritten to %s\n", options.results.c_str());
  }
  return all_met;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse_options(argc, argv);
  std::vector<Row> rows = time_layouts(options);
  StylesFigures styles;
  rows.push_back(time_styles(options, styles));
  time_under_load(options, rows);
  time_items_under_load(options, styles);
  const std::vector<ConcurrentRow> at_once = time_at_once(options, rows);
  const std::vector<EncodingRow> utf16 = measure_utf16(options);
  const std::vector<MemoryRow> memory = measure_memory(options);
  const ConsoleCost console = measure_console_cost(options);
  return report(options, rows, at_once, utf16, memory, console, styles) ? 0 : 3;
}
