// The 80x25 text screen as the programs see it. The cursor model (wrapping
// at column 80, scrolling at row 25, the bell that does not move) lives here
// once; implementations only draw what the model tells them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quillon {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr char kBell = 7;

// What one cell shows: a character, as its bytes: a well-formed UTF-8
// character of up to four, or a single byte that is none. The bytes behind
// a shorter one are 0, so its length follows from its first bytes.
class ScreenCell {
 public:
  ScreenCell() = default;
  explicit ScreenCell(char c) : bytes_{c, 0, 0, 0} {}
  // The bytes of one character, 1 to 4 of them.
  explicit ScreenCell(std::string_view character);

  std::string_view text() const;
  bool operator==(const ScreenCell&) const = default;

 private:
  std::array<char, 4> bytes_{' ', 0, 0, 0};
};

class Screen {
 public:
  virtual ~Screen() = default;

  void clear();
  void move_to(int column, int row);
  void clear_to_end_of_row();
  // One byte, one cell.
  void write(char c);
  // Each well-formed UTF-8 character of the text takes one cell, as the
  // terminal shows it; any other byte takes one of its own.
  void write(std::string_view text);
  // Decimal, right-aligned in `width` columns; wider numbers take what they need.
  void write_number(std::int64_t value, int width = 0);
  // The same at `column`, `row`, for a number that a long phase rewrites at
  // every step: only kept, and drawn when the screen is next flushed or
  // drawn on, so that a step costs a few stores. The cursor stands behind it.
  void write_number_at(int column, int row, std::int64_t value, int width) {
    // A kept number that the new one covers whole need never be drawn.
    if (pending_ && column == pending_column_ && row == row_ && width == pending_width_ &&
        pending_value_ >= 0 && value >= pending_value_) {
      pending_value_ = value;
      return;
    }
    keep_number(column, row, value, width);
  }
  void line_end();

  int column() const { return pending_ ? pending_end_column() : column_; }
  int row() const { return row_; }

  // Pushes buffered output to the device. Called before every keyboard wait.
  virtual void flush() { draw_pending_number(); }
  // Called at every progress update: pushes the output when the device has
  // not been brought up to date for a while, so that a long phase shows
  // its progress. Only every so many updates ask the device, so that the
  // update itself stays a few stores.
  void flush_if_due() {
    if (--updates_until_check_ > 0) return;
    updates_until_check_ = kUpdatesPerCheck;
    check_flush_due();
  }

 protected:
  // Draw `cell` at the cursor, which the model then advances.
  virtual void draw(const ScreenCell& cell) = 0;
  virtual void ring() = 0;
  // The cursor went to column 1 of the next row; `scrolled` when it was on
  // the last row and the screen moved up one row instead.
  virtual void newline(bool scrolled) = 0;
  virtual void cleared() = 0;
  virtual void cleared_to_end_of_row() = 0;
  // Flushes if the device has waited long enough.
  virtual void check_flush_due() {}
  // Draws the number kept by write_number_at, if one waits.
  void draw_pending_number() {
    if (pending_) draw_kept_number();
  }

 private:
  static constexpr int kUpdatesPerCheck = 32;

  void put(const ScreenCell& cell);
  void advance_row();
  void keep_number(int column, int row, std::int64_t value, int width);
  void draw_kept_number();
  int pending_end_column() const;

  int column_ = 1;
  int row_ = 1;
  // A number kept by write_number_at and not drawn yet.
  bool pending_ = false;
  int pending_column_ = 1;
  int pending_width_ = 0;
  std::int64_t pending_value_ = 0;
  int updates_until_check_ = 1;  // the first update checks
};

}  // namespace quillon
