#include "tests/support/evaluator_runs.h"

#include "console/console.h"
#include "console/keyboard.h"
#include "console/memory_file_system.h"
#include "console/memory_screen.h"
#include "evaluator/evaluator_dialogue.h"
#include "tests/support/fault_injecting_file_system.h"

namespace quillon {

EvaluatorRun evaluate_in_memory(const std::string& name, const std::string& contents,
                                std::size_t transfer) {
  MemoryFileSystem memory;
  memory.set_file(name, contents);
  FaultInjectingFileSystem files(memory);
  files.limit_transfers(transfer);
  MemoryScreen screen;
  ScriptedKeyboard keys(name + "\rx");
  Console console(screen, keys);
  EvaluatorRun run;
  run.status = run_evaluator_dialogue(console, files);
  run.max_report = memory.contents("MAX.DAT");
  return run;
}

}  // namespace quillon
