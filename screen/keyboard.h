// The source of key characters. A key without a character (a cursor or
// function key) arrives as two characters: 0, then its scan code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

class Keyboard {
 public:
  static constexpr int kEndOfInput = -1;

  virtual ~Keyboard() = default;
  // Blocks for the next key character, 0 to 255, or kEndOfInput when no key
  // can ever come again.
  virtual int read() = 0;
};

// Keys queued in advance, for tests: each byte is one key character.
class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::string_view keys) : keys_(keys) {}

  void type(std::string_view keys) { keys_.append(keys); }
  // A cursor or function key: the character 0 and the scan code.
  void press_extended(int scan_code);
  std::size_t remaining() const { return keys_.size() - next_; }

  int read() override;

 private:
  std::string keys_;
  std::size_t next_ = 0;
};

}  // namespace quillon
