#include "screen/console.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "files/run_error.h"
#include "text/utf8_text.h"

namespace quillon {

namespace {
constexpr int kCtrlC = 3;
constexpr int kBackspace = 8;
constexpr int kLineFeed = 10;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kDelete = 127;
}  // namespace

int Console::next_character() {
  screen_.flush();
  int c = keyboard_.read();
  if (after_carriage_return_) {
    after_carriage_return_ = false;
    if (c == kLineFeed) c = keyboard_.read();
  }
  if (c == Keyboard::kEndOfInput || c == kCtrlC) ctrl_break();
  return c;
}

void Console::ctrl_break() {
  screen_.write("^C");
  screen_.line_end();
  screen_.flush();
  throw ProgramExit{255};
}

int Console::read_key() {
  int c = next_character();
  scan_code_waiting_ = c == 0 && !scan_code_waiting_;
  return c;
}

void Console::erase_last_echoed() {
  int column = screen_.column();
  int row = screen_.row();
  if (column > 1) {
    --column;
  } else if (row > 1) {
    column = kScreenColumns;
    --row;
  }
  screen_.move_to(column, row);
  screen_.write(' ');
  screen_.move_to(column, row);
}

namespace {

// A line entry as typed and as echoed. A character of several bytes comes
// as several keys; it is echoed once whole, in one cell, and Backspace
// takes back what one cell shows. Bytes that make no whole character (an
// old code page's letters) each are a character of their own.
class LineEntry {
 public:
  const std::string& text() const { return text_; }
  bool empty() const { return cells_ == 0 && unfinished_ == 0; }

  // Takes a typed byte, and echoes the character it ends. A character that
  // would not fit whole is left out whole.
  void type(char c, Screen& screen) {
    if (skipped_ > 0 && (static_cast<unsigned char>(c) & 0xC0) == 0x80) {
      --skipped_;
      return;
    }
    skipped_ = 0;
    if (unfinished_ > 0) {
      text_ += c;
      const std::string_view character(text_.data() + text_.size() - unfinished_ - 1,
                                       unfinished_ + 1);
      if (utf8_character_length(character) == character.size()) {
        unfinished_ = 0;
        add_cell(character, screen);
        return;
      }
      if (utf8_unfinished_length(character) != 0) {
        ++unfinished_;
        return;
      }
      text_.pop_back();
      finish(screen);
    }
    const std::size_t length = utf8_unfinished_length(std::string_view(&c, 1));
    if (text_.size() + std::max<std::size_t>(length, 1) > kLineEntryLimit) {
      skipped_ = length > 0 ? length - 1 : 0;
      return;
    }
    text_ += c;
    if (length > 0) {
      unfinished_ = 1;
    } else {
      add_cell(std::string_view(&c, 1), screen);
    }
  }
  // The bytes of a character left unfinished are each a character alone.
  void finish(Screen& screen) {
    const std::size_t first = text_.size() - unfinished_;
    unfinished_ = 0;
    for (std::size_t at = first; at < text_.size(); ++at) {
      add_cell(std::string_view(text_.data() + at, 1), screen);
    }
  }
  // Removes the last character; returns whether one was on the screen.
  bool remove_last() {
    skipped_ = 0;
    if (unfinished_ > 0) {
      text_.resize(text_.size() - unfinished_);
      unfinished_ = 0;
      return false;
    }
    text_.resize(text_.size() - cell_sizes_[--cells_]);
    return true;
  }

 private:
  void add_cell(std::string_view character, Screen& screen) {
    cell_sizes_[cells_++] = static_cast<std::uint8_t>(character.size());
    screen.write(character);
  }

  std::string text_;
  // How many bytes each echoed cell shows, in order.
  std::array<std::uint8_t, kLineEntryLimit> cell_sizes_{};
  std::size_t cells_ = 0;
  // Bytes at the end of the text of a character not yet whole, not echoed.
  std::size_t unfinished_ = 0;
  // Bytes still to come of a character left out.
  std::size_t skipped_ = 0;
};

}  // namespace

std::string Console::read_line() {
  if (scan_code_waiting_) {
    // The second character of a key read earlier is not part of the entry.
    scan_code_waiting_ = false;
    next_character();
  }
  LineEntry entry;
  for (;;) {
    int c = next_character();
    if (c == kEnter || c == kLineFeed) {
      after_carriage_return_ = c == kEnter;
      entry.finish(screen_);
      screen_.line_end();
      return entry.text();
    }
    if (c == 0) {
      next_character();  // a key without a character: drop its scan code
    } else if (c == kBackspace || c == kDelete) {
      if (!entry.empty() && entry.remove_last()) erase_last_echoed();
    } else if (c == kEscape) {
      while (!entry.empty()) {
        if (entry.remove_last()) erase_last_echoed();
      }
    } else if (c >= 32) {
      entry.type(static_cast<char>(c), screen_);
    }
  }
}

}  // namespace quillon
