#include "tests/support/evaluator_runs.h"

#include "evaluator/evaluator_dialogue.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "tests/support/fault_injecting_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_screen.h"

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
