#include "screen/keyboard.h"

namespace quillon {

void ScriptedKeyboard::press_extended(int scan_code) {
  keys_ += '\0';
  keys_ += static_cast<char>(scan_code);
}

int ScriptedKeyboard::read() {
  if (next_ == keys_.size()) return kEndOfInput;
  return static_cast<unsigned char>(keys_[next_++]);
}

}  // namespace quillon
