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
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <initializer_list>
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
  // The runs start in the work directory: relative names would not hold there.
  options.build = absolute(options.build);
  options.work = absolute(options.work);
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

ChildCommand floor_run(const Options& options, std::vector<std::string> arguments) {
  ChildCommand floor;
  floor.program = options.build + "/bench/quillon_io_floor";
  floor.directory = options.work;
  floor.arguments = std::move(arguments);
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

FileCalls probe_file_calls(const Options& options, ChildCommand command) {
  const std::string trace = options.work + "/file-calls.txt";
  ::unlink(trace.c_str());
  command.environment = {"LD_PRELOAD=" + options.build + "/bench/" + QUILLON_BENCH_PROBE,
                         "QUILLON_FILE_CALL_PROBE=" + trace};
  ChildResult result = quillon::bench::run_child(command);
  if (!result.exited || result.status != 0) {
    die(command.program + " failed (status " + std::to_string(result.status) +
        "): " + result.error_output);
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
              command.program.substr(command.program.rfind('/') + 1).c_str(), calls.syncs,
              calls.renames, calls.locks);
  return calls;
}

struct Row {
  std::string program;
  std::string input;
  long long input_bytes = 0;
  unsigned long long references = 0;
  Timing run;
  Timing floor_passes;  // the file passes only
  Timing floor_safe;    // and the lock, sync and rename of the safe outputs
  bool safe_outputs = false;
  double goal = 0;
  const Timing& floor() const { return safe_outputs ? floor_safe : floor_passes; }
};

// The program and both floors, run by turns so that all three meet the same
// state of the machine.
void against_floors(const Options& options, Row& row, const ChildCommand& run,
                    const std::function<void()>& before_run,
                    const std::vector<std::string>& floor_arguments) {
  std::vector<std::string> passes = floor_arguments;
  std::vector<std::string> safe = floor_arguments;
  passes.insert(passes.begin() + 1, "passes");
  safe.insert(safe.begin() + 1, "safe");
  const ChildCommand floor_passes = floor_run(options, passes);
  const ChildCommand floor_safe = floor_run(options, safe);
  auto before_floor = [&] {
    remove_outputs(options, {"floor-output.dat", "floor-output.tmp", "floor-work.tmp"});
  };
  for (int turn = 0; turn < options.repeat; ++turn) {
    record_run(row.floor_passes, floor_passes, before_floor);
    record_run(row.floor_safe, floor_safe, before_floor);
    record_run(row.run, run, before_run);
  }
}

void print_row(const Row& row) {
  std::printf("%-10s %-9s %.3f s (floor %.3f s; passes only %.3f s, safe outputs %.3f s)\n",
              row.program.c_str(), row.input.c_str(), row.run.seconds, row.floor().seconds,
              row.floor_passes.seconds, row.floor_safe.seconds);
  std::fflush(stdout);
}

Row time_converter(const Options& options, int layout) {
  const std::string number = std::to_string(layout);
  const std::string input = "refs" + number + ".txt";
  const std::string database = "OUT" + number + ".DAT";
  generate(options, layout, options.references, 0, input);
  const ChildCommand run = converter_run(options, input, "out" + number + ".dat", layout);
  auto before_run = [&] { remove_outputs(options, {database, "temp1.dat"}); };

  before_run();
  const FileCalls calls = probe_file_calls(options, run);
  if (calls.work_bytes < 0) {
    die("the converter's erase of temp1.dat was not seen: is it linked statically?");
  }
  Row row;
  row.program = "quillon255";
  row.input = "layout " + number;
  row.input_bytes = file_size(options.work + "/" + input);
  row.references = options.references;
  row.safe_outputs = calls.safe_outputs(1);
  row.goal = 1.5;
  against_floors(options, row, run, before_run,
                 {"converter", input, std::to_string(calls.work_bytes),
                  output_size(options.work + "/" + database)});
  unsigned long long records = count_line_ends(options.work + "/" + database);
  if (records != options.references) {
    std::fprintf(stderr, "layout %d: %llu records for %lu references\n", layout, records,
                 options.references);
    row.run.ok = false;
  }
  print_row(row);
  return row;
}

Row time_evaluator(const Options& options, const std::string& database) {
  const ChildCommand run = evaluator_run(options, database);
  auto before_run = [&] { remove_outputs(options, {"MAX.DAT"}); };
  before_run();
  const FileCalls calls = probe_file_calls(options, run);
  Row row;
  row.program = "yardlo";
  row.input = database;
  row.input_bytes = file_size(options.work + "/" + database);
  row.references = count_line_ends(options.work + "/" + database);
  row.safe_outputs = calls.safe_outputs(1);
  row.goal = 2.0;
  against_floors(options, row, run, before_run,
                 {"evaluator", database, output_size(options.work + "/MAX.DAT")});
  print_row(row);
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
  auto time_by_turns = [&](EncodingRow row, const ChildCommand& utf8, const ChildCommand& utf16,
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
  auto peak = [&](const ChildCommand& command) {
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
  ChildCommand in_terminal = converter_run(options, "refs1.txt", "out1.dat", 1);
  in_terminal.output = Output::kTerminal;
#ifdef QUILLON_BENCH_VTERM
  cost.terminal_kind = "pseudo-terminal read by libvterm";
  Emulator emulator;
  in_terminal.on_terminal_output = [&](const char* bytes, std::size_t size) {
    emulator.feed(bytes, size);
  };
#else
  cost.terminal_kind = "pseudo-terminal, output drained";
#endif
  const ChildCommand by_script = converter_run(options, "refs1.txt", "out1.dat", 1);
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

bool report_timing(std::ostringstream& table, const std::vector<Row>& rows) {
  table << "| program | input | MB | time (s) | I/O floor (s) | ratio | goal | MB/s | references/s "
           "| peak RSS (MiB) | floor, passes only (s) | floor, safe outputs (s) | outputs synced "
           "and renamed |\n"
        << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
  bool all_met = true;
  for (const Row& row : rows) {
    double ratio = row.run.seconds / row.floor().seconds;
    bool met = row.run.ok && row.floor().ok && ratio <= row.goal;
    all_met = all_met && met;
    table << "| " << row.program << " | " << row.input << " | "
          << format("%.1f", static_cast<double>(row.input_bytes) / 1e6) << " | "
          << format("%.3f", row.run.seconds) << " | " << format("%.3f", row.floor().seconds)
          << " | " << format("%.2f", ratio) << " | " << format("%g", row.goal) << "x "
          << (met ? "met" : "NOT met") << " | "
          << format("%.0f", static_cast<double>(row.input_bytes) / 1e6 / row.run.seconds) << " | "
          << format("%.0f", static_cast<double>(row.references) / row.run.seconds) << " | "
          << format("%.1f", static_cast<double>(row.run.peak_rss_kib) / 1024.0) << " | "
          << format("%.3f", row.floor_passes.seconds) << " | "
          << format("%.3f", row.floor_safe.seconds) << " | " << (row.safe_outputs ? "yes" : "no")
          << " |\n";
  }
  return all_met;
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
            const std::vector<EncodingRow>& utf16, const std::vector<MemoryRow>& memory,
            const ConsoleCost& console) {
  std::ostringstream table;
  std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  table << "# Benchmark results\n\n"
        << "Written by `scripts/bench` on " << date << ".\n\n"
        << "Machine: " << machine_description() << ".\n\n"
        << "Release build; " << options.references
        << " generated references per layout; each time is the best of " << options.repeat
        << " runs, process start included, each run without the outputs of earlier runs; the "
           "I/O floor makes the same file passes with the same bytes and blocks and computes "
           "nothing (`bench/io_floor.cpp`). It adds the directory lock, the sync and the rename "
           "of each output (\"safe outputs\") when the program makes them, as seen in an untimed "
           "run; else the ratio is taken against the passes only.\n\n";
  bool all_met = report_timing(table, rows);
  all_met = report_utf16(table, utf16) && all_met;
  all_met = report_memory(table, memory) && all_met;
  all_met = report_console_cost(table, console) && all_met;
  if (!all_met) {
    table
        << "\nWhere a goal is not met, the profile in `bench/README.md` shows where the time goes "
           "and what would close the gap.\n";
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
  const std::vector<Row> rows = time_layouts(options);
  const std::vector<EncodingRow> utf16 = measure_utf16(options);
  const std::vector<MemoryRow> memory = measure_memory(options);
  const ConsoleCost console = measure_console_cost(options);
  return report(options, rows, utf16, memory, console) ? 0 : 3;
}
