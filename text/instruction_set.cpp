#include "text/instruction_set.h"

namespace quillon {

bool instruction_set_available(InstructionSet set) {
  switch (set) {
    case InstructionSet::kPortable:
      return true;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    case InstructionSet::kSse2:
      return true;
    case InstructionSet::kAvx2:
      // The record scanner counts bits and finds the lowest one with the
      // AVX2 code; every processor with AVX2 has those instructions, but
      // they are asked all the same.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
             __builtin_cpu_supports("bmi");
#else
    case InstructionSet::kSse2:
    case InstructionSet::kAvx2:
      return false;
#endif
  }
  return false;
}

InstructionSet fastest_instruction_set() {
  for (InstructionSet set : {InstructionSet::kAvx2, InstructionSet::kSse2}) {
    if (instruction_set_available(set)) return set;
  }
  return InstructionSet::kPortable;
}

}  // namespace quillon
