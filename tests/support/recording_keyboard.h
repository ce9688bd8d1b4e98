// A scripted keyboard that remembers what the screen showed each time the
// program waited for a key, so a test can look at the screen at any pause.
#pragma once

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "tests/support/memory_screen.h"

namespace quillon {

struct ScreenShot {
  std::vector<std::string> rows;  // rows[1] to rows[25], trailing blanks dropped
  int column = 0;
  int row = 0;
  int bells = 0;
};

class RecordingKeyboard : public ScriptedKeyboard {
 public:
  explicit RecordingKeyboard(const MemoryScreen& screen) : screen_(screen) {}

  int read() override;
  // The screen as it was when the key with index `key` (0-based, counted
  // over every key character read) was awaited.
  const ScreenShot& before_key(std::size_t key) const { return shots_.at(key); }
  std::size_t keys_read() const { return shots_.size(); }

 private:
  const MemoryScreen& screen_;
  std::vector<ScreenShot> shots_;
};

}  // namespace quillon
