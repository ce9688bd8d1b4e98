#include "screen/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "files/run_error.h"
#include "text/character_predicates.h"

namespace quillon {

namespace {
// The bytes of one sequence arrive together; a lone Esc is followed by
// nothing for longer than this.
constexpr int kSequenceTimeoutMs = 30;
// Longer than any key's sequence; anything longer is not a key.
constexpr std::size_t kSequenceLimit = 16;
constexpr int kEscape = 27;
constexpr int kBackspace = 8;
constexpr int kDelete = 127;

// Whether `fd` has input within `timeout_ms` (-1: waits for ever).
bool wait_readable(int fd, int timeout_ms) {
  pollfd ready{fd, POLLIN, 0};
  int got;
  do {
    got = ::poll(&ready, 1, timeout_ms);
  } while (got < 0 && errno == EINTR);
  return got > 0;
}
}  // namespace

int scan_code_for_sequence(std::string_view sequence) {
  // Keys named by the final byte: Esc [ A, Esc O A, Esc [ 1 ; 5 A.
  struct FinalKey {
    char final;
    int scan_code;
  };
  static constexpr FinalKey kFinalKeys[] = {
      {'A', 72}, {'B', 80}, {'C', 77}, {'D', 75},  // Up, Down, Right, Left
      {'H', 71}, {'F', 79},                        // Home, End
      {'P', 59}, {'Q', 60}, {'R', 61}, {'S', 62},  // F1 to F4
  };
  // Keys named by the number before a '~' (VT220, xterm, rxvt): Home, Ins,
  // Del, End, PgUp, PgDn, Home, End, then F1 to F12 with gaps.
  static constexpr int kNumberedKeys[] = {-1, 71, 82, 83, 79, 73, 81, 71, 79, -1, -1,  59, 60,
                                          61, 62, 63, -1, 64, 65, 66, 67, 68, -1, 133, 134};
  if (sequence.size() < 2) return -1;
  char introducer = sequence[0];
  char final = sequence.back();
  std::string_view parameters = sequence.substr(1, sequence.size() - 2);
  // Drop modifiers ("1;5"): Ctrl or Shift with a key is still that key.
  std::string_view number = parameters.substr(0, parameters.find(';'));
  if (introducer == 'O' ||
      (introducer == '[' && (number.empty() || number == "1") && final != '~')) {
    for (const FinalKey& key : kFinalKeys) {
      if (key.final == final) return key.scan_code;
    }
    return -1;
  }
  if (introducer == '[' && parameters == "[") {
    // The Linux console's F1 to F5: Esc [ [ A to E.
    if (final >= 'A' && final <= 'E') return 59 + (final - 'A');
    return -1;
  }
  if (introducer != '[' || final != '~' || number.empty() || number.size() > 2) return -1;
  std::size_t code = 0;
  for (char digit : number) {
    if (!is_digit(digit)) return -1;
    code = code * 10 + static_cast<std::size_t>(digit - '0');
  }
  return code < std::size(kNumberedKeys) ? kNumberedKeys[code] : -1;
}

int alt_scan_code(char c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kRowStart[] = {16, 30, 44};
  const char lower = to_lower(c);
  for (int row = 0; row < 3; ++row) {
    std::size_t at = kRows[row].find(lower);
    if (at != std::string_view::npos) return kRowStart[row] + static_cast<int>(at);
  }
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return -1;
}

void TerminalKeyboard::wait_for_input() {
  for (;;) {
    pollfd ready[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    int got = ::poll(ready, 2, -1);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(errno, Operation::kRead, "keyboard input");
    }
    // An error or a hang-up on the keyboard is for read() to report.
    if (ready[0].revents != 0) return;
    if (ready[1].revents != 0) on_wake_();
  }
}

int TerminalKeyboard::next_byte(int timeout_ms) {
  if (position_ == length_) {
    if (ended_) return -1;
    for (;;) {
      if (timeout_ms >= 0 && !wait_readable(fd_, timeout_ms)) return -1;
      if (timeout_ms < 0 && wake_fd_ >= 0) wait_for_input();
      ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
      if (got > 0) {
        position_ = 0;
        length_ = static_cast<std::size_t>(got);
        break;
      }
      if (got == 0) {
        ended_ = true;
        return -1;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // An input left non-blocking by someone else.
        if (timeout_ms < 0) wait_readable(fd_, -1);
        continue;
      }
      fail(errno, Operation::kRead, "keyboard input");
    }
  }
  return buffer_[position_++];
}

int TerminalKeyboard::decode_escape() {
  int next = next_byte(kSequenceTimeoutMs);
  if (next < 0) return kEscape;
  if (next != '[' && next != 'O') {
    int code = alt_scan_code(static_cast<char>(next));
    if (code < 0) {
      // Not an Alt key: an Esc, and the byte is the next key.
      unread();
      return kEscape;
    }
    waiting_ = code;
    return 0;
  }
  char sequence[kSequenceLimit];
  std::size_t length = 0;
  sequence[length++] = static_cast<char>(next);
  for (;;) {
    int c = next_byte(kSequenceTimeoutMs);
    if (c < 0) {
      if (length > 1) return -1;  // cut short: no key
      // Esc and O alone is Alt+O; Esc and [ alone, an Esc and then the [.
      if (next == 'O') {
        waiting_ = alt_scan_code('O');
        return 0;
      }
      unread();
      return kEscape;
    }
    sequence[length++] = static_cast<char>(c);
    // A final byte ends the sequence; "[[" introduces the Linux console's F keys.
    bool is_final = c >= 0x40 && c <= 0x7e && !(length == 2 && sequence[0] == '[' && c == '[');
    if (is_final) break;
    if (length == kSequenceLimit) return -1;
  }
  int code = scan_code_for_sequence(std::string_view(sequence, length));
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
    if (c == kDelete) return kBackspace;
    if (c != kEscape) return c;
    c = decode_escape();
    if (c >= 0) return c;
    // An unknown sequence is no key at all.
  }
}

}  // namespace quillon
