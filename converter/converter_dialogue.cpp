#include "converter/converter_dialogue.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "converter/conversion.h"
#include "converter/output_name.h"
#include "converter/run_notices.h"
#include "files/file_system.h"
#include "screen/dialogue.h"
#include "text/instruction_set.h"
#include "text/replaced_output.h"
#include "text/text_encoding.h"

namespace quillon {

namespace {

constexpr char kIntermediateName[] = "temp1.dat";

constexpr ProgressDisplay kReadingProgress{10, 40, "READING REFERENCES FROM ORIGINAL ASCII FILE",
                                           "READING REFERENCE NUMBER "};
constexpr ProgressDisplay kRewritingProgress{10, 42, "REWRITING REFERENCES INTO DATABASE FILE",
                                             "REWRITING REFERENCE NUMBER "};

// Everything the run holds from start to end.
struct ConverterState {
  explicit ConverterState(InstructionSet chosen) : run(chosen) {}

  // First, so that it is let go last.
  std::unique_ptr<FileLock> work_lock;
  Conversion run;
  ReplacedOutput database;
  std::string input_name;
  std::string output_name;
};

void show_welcome(Console& console) {
  console.move_to(1, 6);
  console.write_line("WELCOME to Program Quillon--");
  console.write_line("  this program will read bibliographic text from an ascii file");
  console.write_line("  in paragraph format and write out a delimited file that can be");
  console.write_line("  imported into PARADOX or DBASE.");
  console.line_end();
}

// Refuses names by which writing one file would replace another that the
// run needs. Files are compared by identity, not by spelling, and by what the
// names finally lead to: the output and the input through their links, a
// dangling one included; temp1.dat as the name itself, which the run
// replaces without following it.
void check_names(Console& console, FileSystem& files, const ConverterState& state) {
  const std::string output = final_name(files, state.output_name);
  const std::string input = final_name(files, state.input_name);
  if (files.same_file(output, input)) {
    refuse_names(console, "OUTPUT FILE", state.output_name, "THE INPUT FILE", state.input_name);
  }
  if (files.same_file(output, kIntermediateName)) {
    refuse_names(console, "OUTPUT FILE", state.output_name, "THE WORK FILE", kIntermediateName);
  }
  if (files.same_file(input, kIntermediateName)) {
    refuse_names(console, "INPUT FILE", state.input_name, "THE WORK FILE", kIntermediateName);
  }
}

void set_up_files(Console& console, FileSystem& files, ConverterState& state) {
  console.write_line("ENTER NAME OF INPUT DATA FILE (an ascii file)");
  console.write("   Input file?  ");
  state.input_name = prompt_file_name(console);
  console.line_end();
  console.write_line("ENTER NAME OF OUTPUT DATA FILE (delimited database file)");
  console.write("   Output file?  ");
  state.output_name = capitalise_file_name(prompt_file_name(console));
  check_names(console, files, state);
  // One converter per directory, since they would share temp1.dat. The
  // system drops the lock when a run dies, however it dies.
  int error = files.lock_directory(kIntermediateName, state.work_lock);
  if (error == EWOULDBLOCK) refuse_file_in_use(console, "THE WORK FILE", kIntermediateName);
  if (error != 0) fail(error, Operation::kLock, kIntermediateName);
  state.run.references.open(files, state.input_name, state.run.instructions);
  state.run.work.create(files, kIntermediateName);
  state.database.create(files, state.output_name, ReplacedOutput::Links::kFollow);
}

Layout choose_layout(Console& console) {
  console.move_to(10, 9);
  console.write_line("WHAT IS THE FORMAT OF YOUR REFERENCE FILE?");
  console.line_end();
  console.write_line("            1.  Hanging indent");
  console.write_line("            2.  Flush left");
  console.write_line("            3.  Standard indent");
  console.move_to(10, 15);
  console.write("Enter the menu number of your choice:  ");
  for (;;) {
    int key = console.read_key();
    if (key >= '1' && key <= '3') return static_cast<Layout>(key - '0');
    console.move_to(10, 17);
    console.write(kBell);
    console.write("==> Please enter the number of your choice:  ");
  }
}

// The conversion's screens: the reading phase's progress, every reference
// of the reference file as one line of temp1.dat, its number shown as it
// starts; the totals; the rewriting progress, a record for each line.
class ConversionScreens final : public ConversionDisplay {
 public:
  ConversionScreens(Console& console, const Conversion& run) : console_(console), run_(run) {}

  void reading(std::int64_t number) override { show_progress(console_, kReadingProgress, number); }

  void references_read(std::int64_t count) override {
    if (count == 0) {
      // No progress shown: at the top left corner of the cleared screen.
      console_.write(" DATA FILE WAS NOT READ...NUMBER IS STILL ");
      console_.write_number(count);
      console_.line_end();
    }
    console_.move_to(7, 14);
    console_.write("TOTAL NUMBER OF REFERENCES READ FROM ORIGINAL FILE:  ");
    console_.write_number(count);
    // With no reference there is no final screen to tell it.
    if (count == 0 && run_.references.facts().text_after_ctrl_z) {
      console_.move_to(7, 18);
      console_.write(in_capitals(ctrl_z_sentence(0)));
    }
    pause(console_, 7, 21, "Press any key to continue");
  }

  void work_file_reopened() override { console_.clear_screen(); }

  void rewriting(std::int64_t number, std::int64_t) override {
    show_progress(console_, kRewritingProgress, number);
  }

 private:
  Console& console_;
  const Conversion& run_;
};

void show_final_screen(Console& console, const ConverterState& state, int field_limit) {
  console.move_to(7, 14);
  console.write("NUMBER OF REFERENCES REWRITTEN TO DATABASE FILE:  ");
  console.write_number(state.run.count);
  console.move_to(7, 16);
  console.write("==> YOUR DATABASE FILE, \"");
  console.write(state.output_name);
  console.write("\", IS READY");
  // One line below the ready line for each kind the run tells of, in line
  // with the texts above; moved left when large numbers would run it past
  // the row's end. A fourth begins them a row higher, in the empty row.
  std::vector<std::string> lines = notice_sentences(state.run.notices, field_limit);
  if (state.run.references.facts().text_after_ctrl_z) {
    lines.push_back(ctrl_z_sentence(state.run.count));
  }
  int row = lines.size() > 3 ? 17 : 18;
  for (const std::string& sentence : lines) {
    const std::string line = in_capitals(sentence);
    const int length = static_cast<int>(line.size());
    console.move_to(std::max(1, std::min(7, kScreenColumns + 1 - length)), row++);
    console.write(line);
  }
  pause(console, 7, 21, "Press any key to exit to DOS");
}

void clean_up(FileSystem& files, ConverterState& state) {
  state.run.references.close();
  state.run.work.in.close();
  int error = files.erase(kIntermediateName);
  if (error != 0) fail(error, Operation::kErase, kIntermediateName);
}

int convert(Console& console, FileSystem& files, int field_limit) {
  // The one choice of instructions for the whole run.
  ConverterState state(fastest_instruction_set());
  console.clear_screen();
  show_welcome(console);
  set_up_files(console, files, state);
  console.clear_screen();
  state.run.layout = choose_layout(console);
  console.clear_screen();

  // The reading phase, its totals and the rewriting: ConversionScreens.
  ConversionScreens screens(console, state.run);
  DatabaseRecords records(state.database.writer(), field_limit, state.run.instructions);
  convert_references(state.run, records, screens);
  // On the disk and under its name before the final screen says it is ready.
  state.database.commit();
  after_output_in_place(complete_and_in_place(state.output_name), [&] {
    if (state.run.count > 0) show_final_screen(console, state, field_limit);
    clean_up(files, state);
  });
  console.clear_screen();
  return 0;
}

}  // namespace

int run_converter_dialogue(Console& console, FileSystem& files, int field_limit) {
  return run_program(console, [&] { return convert(console, files, field_limit); });
}

}  // namespace quillon
