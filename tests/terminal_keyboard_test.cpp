#include "screen/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace quillon {
namespace {

struct SequenceCase {
  std::string_view sequence;  // without its leading Esc
  int scan_code;
};

TEST(EscapeSequences, KnownKeysGiveTheirPcScanCodes) {
  const SequenceCase cases[] = {
      {"[A", 72},    {"[B", 80},    {"[C", 77},    {"[D", 75},     // arrows
      {"OA", 72},    {"OD", 75},                                   // arrows, application mode
      {"[1;5C", 77}, {"[1;2A", 72},                                // with Ctrl, Shift
      {"[H", 71},    {"OH", 71},    {"[1~", 71},   {"[7~", 71},    // Home
      {"[F", 79},    {"OF", 79},    {"[4~", 79},   {"[8~", 79},    // End
      {"[5~", 73},   {"[6~", 81},   {"[2~", 82},   {"[3~", 83},    // PgUp PgDn Ins Del
      {"[3;5~", 83},                                               // Ctrl+Del
      {"OP", 59},    {"OQ", 60},    {"OR", 61},    {"OS", 62},     // F1-F4
      {"[1;2P", 59},                                               // Shift+F1
      {"[11~", 59},  {"[12~", 60},  {"[13~", 61},  {"[14~", 62},   // F1-F4, rxvt
      {"[[A", 59},   {"[[E", 63},                                  // F1, F5, Linux console
      {"[15~", 63},  {"[17~", 64},  {"[18~", 65},  {"[19~", 66},   // F5-F8
      {"[20~", 67},  {"[21~", 68},  {"[23~", 133}, {"[24~", 134},  // F9-F12
  };
  for (const SequenceCase& c : cases) {
    EXPECT_EQ(scan_code_for_sequence(c.sequence), c.scan_code) << "Esc " << c.sequence;
  }
}

TEST(EscapeSequences, OtherSequencesAreNoKey) {
  for (std::string_view sequence : {"", "[", "[Z", "[E", "[99~", "[16~", "[~", "[2J", "[5;5H",
                                    "[[F", "Oj", "[1x~", "[123456~"}) {
    EXPECT_EQ(scan_code_for_sequence(sequence), -1) << "Esc " << sequence;
  }
}

TEST(AltKeys, LettersAndDigitsGiveTheirPcScanCodes) {
  const std::pair<char, int> cases[] = {
      {'q', 16}, {'p', 25}, {'a', 30},  {'l', 38},  {'z', 44},  {'n', 49},  {'m', 50},
      {'Q', 16}, {'N', 49}, {'1', 120}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131},
  };
  for (auto [key, code] : cases) EXPECT_EQ(alt_scan_code(key), code) << "Alt+" << key;
  for (char key : {'[', ' ', '\r', '\x1b', '/'}) EXPECT_EQ(alt_scan_code(key), -1);
}

// Every key character the keyboard hands out for `bytes`, which arrive at
// once and are then followed by the end of the input.
std::vector<int> keys_for(std::string_view bytes, bool decode_escapes) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(ends[1]);
  TerminalKeyboard keyboard(ends[0], decode_escapes);
  std::vector<int> keys;
  for (int key = keyboard.read(); key != Keyboard::kEndOfInput; key = keyboard.read()) {
    keys.push_back(key);
    if (keys.size() > 64) break;
  }
  ::close(ends[0]);
  return keys;
}

struct KeysCase {
  std::string_view bytes;
  std::vector<int> keys;
};

TEST(TerminalKeyboard, DecodesWhatATerminalSends) {
  const KeysCase cases[] = {
      {"\x1b[A", {0, 72}},
      {"\x1b[A\x1b[24~", {0, 72, 0, 134}},  // two keys in one read
      {"\x1b", {27}},                       // a lone Esc
      {"\x1b\x1b[B", {27, 0, 80}},          // Esc, then Down
      {"\x1b\r", {27, 13}},                 // Esc, then Enter
      {"\x1bn", {0, 49}},                   // Alt+N
      {"\x1bO", {0, 24}},                   // Alt+O: no key follows the O
      {"\x1b[", {27, '['}},                 // Esc, then [
      {"\x1b[99~x", {'x'}},                 // an unknown sequence is no key
      {"\x1b[1;5", {}},                     // cut short: no key
      {"\x7f\x08", {8, 8}},                 // both kinds of Backspace
      {"a\r\n", {'a', 13, 10}},
      {std::string_view("\0", 1), {0}},
  };
  for (const KeysCase& c : cases) {
    EXPECT_EQ(keys_for(c.bytes, true), c.keys) << "bytes of length " << c.bytes.size();
  }
}

TEST(TerminalKeyboard, ScriptBytesAreKeysAsTheyStand) {
  EXPECT_EQ(keys_for("\x1b[A\x7f\x1bn\r\n", false),
            (std::vector<int>{27, '[', 'A', 127, 27, 'n', 13, 10}));
  EXPECT_EQ(keys_for("\xe9\xff", false), (std::vector<int>{0xe9, 0xff}));
}

TEST(TerminalKeyboard, EndOfInputStaysTheEnd) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[1]);
  TerminalKeyboard keyboard(ends[0], true);
  EXPECT_EQ(keyboard.read(), Keyboard::kEndOfInput);
  EXPECT_EQ(keyboard.read(), Keyboard::kEndOfInput);
  ::close(ends[0]);
}

TEST(TerminalKeyboard, NonBlockingInputIsWaitedFor) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  TerminalKeyboard keyboard(ends[0], true);
  pid_t writer = ::fork();
  if (writer == 0) {
    ::usleep(50'000);
    _exit(::write(ends[1], "k", 1) == 1 ? 0 : 1);
  }
  ::close(ends[1]);
  EXPECT_EQ(keyboard.read(), 'k');
  EXPECT_EQ(keyboard.read(), Keyboard::kEndOfInput);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(writer, &status, 0);
}

}  // namespace
}  // namespace quillon
