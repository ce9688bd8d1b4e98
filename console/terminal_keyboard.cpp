#include "console/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>

#include "console/run_error.h"

namespace quillon {

namespace {
// Bytes of one sequence arrive together; a lone Esc is followed by nothing.
constexpr int kSequenceTimeoutMs = 30;
constexpr int kEscape = 27;
}  // namespace

int scan_code_for_sequence(std::string_view sequence) {
  if (sequence.size() < 2) return -1;
  char introducer = sequence[0];
  char final = sequence.back();
  std::string_view parameters = sequence.substr(1, sequence.size() - 2);
  // Drop modifiers ("1;5"): the key is the same.
  std::size_t semicolon = parameters.find(';');
  std::string_view number = parameters.substr(0, semicolon);
  if (introducer == 'O' || (introducer == '[' && (number.empty() || number == "1") && final != '~')) {
    switch (final) {
      case 'A': return 72;   // Up
      case 'B': return 80;   // Down
      case 'C': return 77;   // Right
      case 'D': return 75;   // Left
      case 'H': return 71;   // Home
      case 'F': return 79;   // End
      case 'P': return 59;   // F1
      case 'Q': return 60;   // F2
      case 'R': return 61;   // F3
      case 'S': return 62;   // F4
      default: return -1;
    }
  }
  if (introducer == '[' && parameters.size() == 1 && parameters[0] == '[') {
    // The Linux console's F1 to F5: Esc [ [ A to E.
    if (final >= 'A' && final <= 'E') return 59 + (final - 'A');
    return -1;
  }
  if (introducer != '[' || final != '~') return -1;
  int code = 0;
  for (char digit : number) {
    if (!std::isdigit(static_cast<unsigned char>(digit))) return -1;
    code = code * 10 + (digit - '0');
    if (code > 99) return -1;
  }
  switch (code) {
    case 1: case 7: return 71;   // Home
    case 2: return 82;           // Ins
    case 3: return 83;           // Del
    case 4: case 8: return 79;   // End
    case 5: return 73;           // PgUp
    case 6: return 81;           // PgDn
    case 11: return 59;          // F1 to F5
    case 12: return 60;
    case 13: return 61;
    case 14: return 62;
    case 15: return 63;
    case 17: return 64;          // F6 to F10
    case 18: return 65;
    case 19: return 66;
    case 20: return 67;
    case 21: return 68;
    case 23: return 133;         // F11, F12
    case 24: return 134;
    default: return -1;
  }
}

int alt_scan_code(char c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kRowStart[] = {16, 30, 44};
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int row = 0; row < 3; ++row) {
    std::size_t at = kRows[row].find(lower);
    if (at != std::string_view::npos) return kRowStart[row] + static_cast<int>(at);
  }
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  if (c == '0') return 129;
  return -1;
}

int TerminalKeyboard::next_byte(int timeout_ms) {
  if (position_ == length_) {
    if (ended_) return -1;
    if (timeout_ms >= 0) {
      pollfd ready{fd_, POLLIN, 0};
      int got;
      do {
        got = ::poll(&ready, 1, timeout_ms);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) return -1;
    }
    ssize_t got;
    do {
      got = ::read(fd_, buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) fail(errno, Operation::kRead, "keyboard input");
    if (got == 0) {
      ended_ = true;
      return -1;
    }
    position_ = 0;
    length_ = static_cast<std::size_t>(got);
  }
  return buffer_[position_++];
}

int TerminalKeyboard::decode_escape() {
  int next = next_byte(kSequenceTimeoutMs);
  if (next < 0) return kEscape;
  if (next != '[' && next != 'O') {
    int code = alt_scan_code(static_cast<char>(next));
    if (code < 0) {
      // Not an Alt key we know: an Esc, and the byte is the next key.
      --position_;
      return kEscape;
    }
    waiting_ = code;
    return 0;
  }
  std::string sequence(1, static_cast<char>(next));
  for (;;) {
    int c = next_byte(kSequenceTimeoutMs);
    if (c < 0) return -1;
    sequence += static_cast<char>(c);
    // A final byte ends the sequence; "[[" introduces the Linux console's F keys.
    bool final = c >= 0x40 && c <= 0x7e && !(sequence == "[[");
    if (final || sequence.size() > 16) break;
  }
  int code = scan_code_for_sequence(sequence);
  if (code < 0) return -1;
  waiting_ = code;
  return 0;
}

int TerminalKeyboard::read() {
  if (waiting_ >= 0) {
    int c = waiting_;
    waiting_ = -1;
    return c;
  }
  for (;;) {
    int c = next_byte(-1);
    if (c < 0) return kEndOfInput;
    if (!decode_escapes_) return c;
    if (c == 127) return 8;
    if (c != kEscape) return c;
    c = decode_escape();
    if (c >= 0) return c;
    // An unknown sequence is no key at all.
  }
}

}  // namespace quillon
