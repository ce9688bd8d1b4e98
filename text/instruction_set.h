// The vector instructions that the passes over text may use. Each program's
// driver chooses them once, at its start, and hands the choice to every
// pass (the line-end search of the text reader, the field splitter's scan,
// the evaluator's record scanner), so that all of a run goes one way and a
// test can make each way run on the same text.
#pragma once

#include <array>

namespace quillon {

enum class InstructionSet {
  kPortable,  // plain C++, on any processor
  kSse2,      // 16 bytes at a time: every x86-64 processor
  kAvx2,      // 32 bytes at a time, with one-instruction bit counts
};

// Every set, the portable one first.
inline constexpr std::array<InstructionSet, 3> kInstructionSets = {
    InstructionSet::kPortable, InstructionSet::kSse2, InstructionSet::kAvx2};

// Whether this build and this processor can run `set`.
bool instruction_set_available(InstructionSet set);

// The widest set available.
InstructionSet fastest_instruction_set();

}  // namespace quillon
