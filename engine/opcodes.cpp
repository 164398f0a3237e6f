// Names of the opcodes, generated from the one list in opcodes.h.
#include "opcodes.h"

namespace rollwright {

std::string_view ShowOpcode(OpCodeType code) {
  static constexpr std::string_view kNames[] = {
#define ROLLWRIGHT_OPCODE_NAME(name) #name,
      ROLLWRIGHT_OPCODES(ROLLWRIGHT_OPCODE_NAME)
#undef ROLLWRIGHT_OPCODE_NAME
  };
  if (code == OpCodeType::return_) return "return";
  int i = int(code);
  return i >= 0 && i < kOpCodeCount ? kNames[i] : "undefined";
}

}  // namespace rollwright
