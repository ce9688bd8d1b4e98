// quillon_bench: times the programs on large generated inputs next to the
// I/O floor of the same file passes, checks that memory does not grow with
// the input and what a real terminal costs, prints the figures and writes
// them as a table.
//
//   quillon_bench --build DIR --work DIR [--references N] [--repeat R]
//                 [--results FILE]
//
// DIR of --build holds the built programs (converter/, evaluator/, bench/);
// --work is a scratch directory for the inputs and outputs (several hundred
// MB). Each time is the best of R runs.
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/reference_generator.h"

#ifdef QUILLON_BENCH_VTERM
#include <vterm.h>
#endif

namespace {

using quillon::bench::ChildCommand;
using quillon::bench::ChildResult;
using quillon::bench::Output;

struct Options {
  std::string build;
  std::string work;
  unsigned long references = 200000;
  int repeat = 5;
  std::string results;
};

struct Timing {
  double seconds = 1e30;  // best of the runs
  long peak_rss_kib = 0;  // greatest of the runs
  bool ok = true;
};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "quillon_bench: %s\n", message.c_str());
  std::exit(1);
}

long long file_size(const std::string& name) {
  struct stat info;
  return ::stat(name.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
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

void record_run(Timing& timing, const ChildCommand& command, const std::function<void()>& before) {
  if (before) before();
  // Earlier runs' files go to the disk now, not while this run is timed.
  ::sync();
  ChildResult result = quillon::bench::run_child(command);
  if (!result.exited || result.status != 0) {
    std::fprintf(stderr, "%s failed (status %d): %s\n", command.program.c_str(), result.status,
                 result.error_output.c_str());
    timing.ok = false;
  }
  timing.seconds = std::min(timing.seconds, result.seconds);
  timing.peak_rss_kib = std::max(timing.peak_rss_kib, result.peak_rss_kib);
}

Timing best_of(int repeat, const ChildCommand& command,
               const std::function<void()>& before_each = {}) {
  Timing timing;
  for (int run = 0; run < repeat; ++run) record_run(timing, command, before_each);
  return timing;
}

// The program and its floor, run by turns so that both meet the same state
// of the machine. The program runs first: its files give the floor's sizes.
void against_floor(int repeat, const ChildCommand& run, const std::function<void()>& before_run,
                   const std::function<ChildCommand()>& make_floor, Timing& run_timing,
                   Timing& floor_timing) {
  record_run(run_timing, run, before_run);
  ChildCommand floor = make_floor();
  for (int turn = 0; turn < repeat; ++turn) {
    record_run(floor_timing, floor, {});
    if (turn + 1 < repeat) record_run(run_timing, run, before_run);
  }
}

ChildCommand converter_run(const Options& options, const std::string& input,
                           const std::string& output, int layout) {
  ChildCommand command;
  command.program = options.build + "/converter/quillon255";
  command.directory = options.work;
  command.keys = input + "\r" + output + "\r" + std::to_string(layout) + "xx";
  command.timeout_seconds = 600;
  return command;
}

ChildCommand evaluator_run(const Options& options, const std::string& input) {
  ChildCommand command;
  command.program = options.build + "/evaluator/yardlo";
  command.directory = options.work;
  command.keys = input + "\rx";
  command.timeout_seconds = 600;
  return command;
}

// Before a converter run: an empty temp1.dat with a second name, so that its
// contents survive the erase at the end of the run (the program empties and
// reuses the existing file) and the floor can copy as many bytes.
void keep_work_file(const Options& options) {
  std::string work = options.work + "/temp1.dat";
  std::string kept = options.work + "/temp1.kept";
  ::unlink(work.c_str());
  ::unlink(kept.c_str());
  std::FILE* file = std::fopen(work.c_str(), "wb");
  if (file == nullptr || std::fclose(file) != 0 || ::link(work.c_str(), kept.c_str()) != 0) {
    die("cannot prepare temp1.dat in " + options.work);
  }
}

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

struct Row {
  std::string program;
  std::string input;
  long long input_bytes;
  unsigned long long references;
  Timing run;
  Timing floor;
  double goal;
};

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    std::string value = argv[i + 1];
    if (flag == "--build") {
      options.build = value;
    } else if (flag == "--work") {
      options.work = value;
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
  if (options.build.empty() || options.work.empty() || argc % 2 == 0) {
    die("usage: quillon_bench --build DIR --work DIR [--references N] [--repeat R] [--results "
        "FILE]");
  }
  ::mkdir(options.work.c_str(), 0777);
  const std::string floor_program = options.build + "/bench/quillon_io_floor";

  std::vector<Row> rows;
  std::printf("generating %lu references in each layout in %s\n", options.references,
              options.work.c_str());
  std::fflush(stdout);
  for (int layout = 1; layout <= 3; ++layout) {
    std::string input = "refs" + std::to_string(layout) + ".txt";
    std::string output = "out" + std::to_string(layout) + ".dat";
    std::string database = options.work + "/OUT" + std::to_string(layout) + ".DAT";
    generate(options, layout, options.references, 0, input);

    Row row{"quillon255",
            "layout " + std::to_string(layout),
            file_size(options.work + "/" + input),
            options.references,
            {},
            {},
            3.0};
    against_floor(
        options.repeat, converter_run(options, input, output, layout),
        [&] { keep_work_file(options); },
        [&] {
          ChildCommand floor;
          floor.program = floor_program;
          floor.directory = options.work;
          floor.arguments = {"converter", input,
                             std::to_string(file_size(options.work + "/temp1.kept")),
                             std::to_string(file_size(database))};
          return floor;
        },
        row.run, row.floor);
    unsigned long long records = count_line_ends(database);
    if (records != options.references) {
      std::fprintf(stderr, "layout %d: %llu records for %lu references\n", layout, records,
                   options.references);
      row.run.ok = false;
    }
    rows.push_back(row);
    std::printf("%-10s %-9s %.3f s (floor %.3f s)\n", row.program.c_str(), row.input.c_str(),
                row.run.seconds, row.floor.seconds);
    std::fflush(stdout);

    if (layout == 1) {
      Row evaluation{"yardlo", "OUT1.DAT", file_size(database), records, {}, {}, 2.0};
      against_floor(
          options.repeat, evaluator_run(options, "OUT1.DAT"), {},
          [&] {
            ChildCommand floor;
            floor.program = floor_program;
            floor.directory = options.work;
            floor.arguments = {"evaluator", "OUT1.DAT"};
            return floor;
          },
          evaluation.run, evaluation.floor);
      rows.push_back(evaluation);
      std::printf("%-10s %-9s %.3f s (floor %.3f s)\n", evaluation.program.c_str(),
                  evaluation.input.c_str(), evaluation.run.seconds, evaluation.floor.seconds);
      std::fflush(stdout);
    }
  }

  // Memory: the same peak for a small and a large input, and for one line
  // of 100 MB with bare LFs only.
  generate(options, 1, 0, 1000000, "mem1.txt");
  generate(options, 1, 0, 100000000, "mem100.txt");
  {
    std::string path = options.work + "/line.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) die("cannot create " + path);
    std::string block;
    while (block.size() < (1u << 20)) block += "Velliner, A. 1990, Notes on river gravels\n";
    block.resize(1u << 20);
    for (int i = 0; i < 100; ++i) std::fwrite(block.data(), 1, block.size(), file);
    if (std::fclose(file) != 0) die("cannot write " + path);
  }
  struct MemoryRow {
    std::string what;
    long small_kib;
    long large_kib;
  };
  std::vector<MemoryRow> memory;
  auto peak = [&](const ChildCommand& command) { return best_of(1, command).peak_rss_kib; };
  memory.push_back({"quillon255, 1 MB and 100 MB reference files",
                    peak(converter_run(options, "mem1.txt", "mem1.dat", 1)),
                    peak(converter_run(options, "mem100.txt", "mem100.dat", 1))});
  memory.push_back({"yardlo, their database files", peak(evaluator_run(options, "MEM1.DAT")),
                    peak(evaluator_run(options, "MEM100.DAT"))});
  memory.push_back({"quillon255, 1 MB file and one 100 MB line (bare LFs)", memory[0].small_kib,
                    peak(converter_run(options, "line.txt", "line.dat", 1))});
  memory.push_back({"yardlo, 1 MB database file and one 100 MB line (bare LFs)",
                    memory[1].small_kib, peak(evaluator_run(options, "line.txt"))});

  // Console cost: the same run in a terminal window, read by a terminal
  // emulator, against the scripted run with its screen output thrown away.
  ChildCommand in_terminal = converter_run(options, "refs1.txt", "out1.dat", 1);
  in_terminal.output = Output::kTerminal;
#ifdef QUILLON_BENCH_VTERM
  const char* terminal_kind = "pseudo-terminal read by libvterm";
  Emulator emulator;
  in_terminal.on_terminal_output = [&](const char* bytes, std::size_t size) {
    emulator.feed(bytes, size);
  };
#else
  const char* terminal_kind = "pseudo-terminal, output drained";
#endif
  Timing terminal;
  Timing scripted;
  const ChildCommand by_script = converter_run(options, "refs1.txt", "out1.dat", 1);
  for (int turn = 0; turn < options.repeat; ++turn) {
    record_run(scripted, by_script, {});
    record_run(terminal, in_terminal, {});
  }

  // Report.
  std::ostringstream table;
  std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  table << "# Benchmark results\n\n"
        << "Written by `scripts/bench` on " << date << ".\n\n"
        << "Machine: " << machine_description() << ".\n\n"
        << "Release build; " << options.references
        << " generated references per layout; each time is the best of " << options.repeat
        << " runs, process start included; the I/O floor makes the same file passes with the "
           "same bytes and blocks and computes nothing (`bench/io_floor.cpp`).\n\n"
        << "| program | input | MB | time (s) | I/O floor (s) | ratio | goal | MB/s | references/s "
           "| peak RSS (MiB) |\n"
        << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  bool all_met = true;
  for (const Row& row : rows) {
    double ratio = row.run.seconds / row.floor.seconds;
    bool met = row.run.ok && ratio <= row.goal;
    all_met = all_met && met;
    table << "| " << row.program << " | " << row.input << " | "
          << format("%.1f", static_cast<double>(row.input_bytes) / 1e6) << " | "
          << format("%.3f", row.run.seconds) << " | " << format("%.3f", row.floor.seconds) << " | "
          << format("%.2f", ratio) << " | " << format("%.0f", row.goal) << "x "
          << (met ? "met" : "NOT met") << " | "
          << format("%.0f", static_cast<double>(row.input_bytes) / 1e6 / row.run.seconds) << " | "
          << format("%.0f", static_cast<double>(row.references) / row.run.seconds) << " | "
          << format("%.1f", static_cast<double>(row.run.peak_rss_kib) / 1024.0) << " |\n";
  }
  table << "\nPeak resident memory, small against large input (goal: the same within 1 MiB):\n\n"
        << "| run | small (MiB) | large (MiB) | difference (MiB) | goal |\n"
        << "|---|---:|---:|---:|---|\n";
  for (const MemoryRow& row : memory) {
    double difference = static_cast<double>(row.large_kib - row.small_kib) / 1024.0;
    bool met = row.small_kib > 0 && row.large_kib > 0 && difference <= 1.0;
    all_met = all_met && met;
    table << "| " << row.what << " | " << format("%.1f", static_cast<double>(row.small_kib) / 1024)
          << " | " << format("%.1f", static_cast<double>(row.large_kib) / 1024) << " | "
          << format("%+.2f", difference) << " | " << (met ? "met" : "NOT met") << " |\n";
  }
  double terminal_ratio = terminal.seconds / scripted.seconds;
  bool terminal_met = terminal.ok && terminal_ratio <= 2.0;
  all_met = all_met && terminal_met;
  table << "\nConsole cost, quillon255 on layout 1 (goal: a terminal run at most about twice the "
           "scripted run):\n\n"
        << "| run | time (s) | ratio | goal |\n|---|---:|---:|---|\n"
        << "| scripted, screen output to /dev/null | " << format("%.3f", scripted.seconds)
        << " | 1.00 | |\n"
        << "| " << terminal_kind << " | " << format("%.3f", terminal.seconds) << " | "
        << format("%.2f", terminal_ratio) << " | " << (terminal_met ? "met" : "NOT met") << " |\n";

  if (!all_met) {
    table
        << "\nWhere a goal is not met, the profile in `bench/README.md` shows where the time goes "
           "and what would close the gap.\n";
  }
  std::string report = table.str();
  std::printf("\n%s", report.c_str());
  if (!options.results.empty()) {
    std::ofstream out(options.results, std::ios::binary);
    out << report;
    if (!out) die("cannot write " + options.results);
    std::printf("\nwritten to %s\n", options.results.c_str());
  }
  return all_met ? 0 : 3;
}
