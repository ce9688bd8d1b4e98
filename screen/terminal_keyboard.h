// The keyboard on standard input. On a terminal, the escape sequences of
// cursor, function and Alt keys come out as the two characters 0 and the PC
// scan code, a lone Esc stays 27 and Backspace is 8. From a pipe or file
// (a script), every byte is one key as it stands.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "screen/keyboard.h"

namespace quillon {

class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(int fd, bool decode_escapes) : fd_(fd), decode_escapes_(decode_escapes) {}
  // While a key is awaited, `on_wake` runs whenever `wake_fd` turns
  // readable (a resize, a continue); it must take what made it readable.
  TerminalKeyboard(int fd, bool decode_escapes, int wake_fd, std::function<void()> on_wake)
      : fd_(fd), decode_escapes_(decode_escapes), wake_fd_(wake_fd), on_wake_(std::move(on_wake)) {}

  int read() override;

 private:
  // The next byte, waiting at most `timeout_ms` (-1: for ever); -1 if none.
  int next_byte(int timeout_ms);
  // Gives back the byte next_byte() returned last, to be read again.
  void unread() { --position_; }
  // After an Esc: the first character of the key it starts, -1 for none.
  int decode_escape();

  // Waits until the keyboard has input, answering wake-ups meanwhile.
  void wait_for_input();

  int fd_;
  bool decode_escapes_;
  int wake_fd_ = -1;
  std::function<void()> on_wake_;
  unsigned char buffer_[256];
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
  int waiting_ = -1;  // a scan code still to hand out
};

// The scan code of the key whose escape sequence, without its leading Esc,
// is `sequence` ("[A", "OP", "[15~", "[1;5C"); -1 for an unknown sequence.
int scan_code_for_sequence(std::string_view sequence);
// The scan code of Alt plus the key `c`, -1 if it has none.
int alt_scan_code(char c);

}  // namespace quillon
