// Scripted keys for a whole program run that also notes the number shown on
// row 14 at every pause (the totals and the final screens), and the rows
// under the final screen's ready line, so that a fuzz target can compare
// what the program said with what it wrote.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "screen/keyboard.h"
#include "tests/support/memory_screen.h"

namespace quillon {

class PauseWatchingKeyboard : public ScriptedKeyboard {
 public:
  PauseWatchingKeyboard(const MemoryScreen& screen, std::string_view keys)
      : ScriptedKeyboard(keys), screen_(screen) {}

  int read() override {
    std::string row = screen_.trimmed_row(14);
    if (row.size() > 6 && row.find("REFERENCES") != std::string::npos) {
      std::size_t digits = row.find_last_not_of("0123456789");
      if (digits + 1 < row.size()) {
        shown_.push_back(std::strtoll(row.c_str() + digits + 1, nullptr, 10));
        texts_.push_back(row);
        notices_.clear();
        for (int below = 17; below <= 20; ++below) notices_.push_back(screen_.trimmed_row(below));
      }
    }
    return ScriptedKeyboard::read();
  }

  // Each key wait with a count on row 14: the number and the whole row.
  const std::vector<std::int64_t>& shown() const { return shown_; }
  const std::vector<std::string>& texts() const { return texts_; }
  // Rows 17 to 20 at the last of them.
  const std::vector<std::string>& notices() const { return notices_; }

 private:
  const MemoryScreen& screen_;
  std::vector<std::int64_t> shown_;
  std::vector<std::string> texts_;
  std::vector<std::string> notices_;
};

}  // namespace quillon
