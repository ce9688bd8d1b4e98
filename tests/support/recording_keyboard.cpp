/*
 * Copies the screen's rows, cursor and bell count before passing each read on to the scripted
 * keyboard, so shot n shows what preceded key n.
 */
#include "tests/support/recording_keyboard.h"

namespace quillon {

int RecordingKeyboard::read() {
  ScreenShot shot;
  // One extra element leaves rows[0] empty and lets screen rows keep their 1-based numbers.
  shot.rows.resize(kScreenRows + 1);
  for (int row = 1; row <= kScreenRows; ++row)
    shot.rows[static_cast<std::size_t>(row)] = screen_.trimmed_row(row);
  shot.column = screen_.column();
  shot.row = screen_.row();
  shot.bells = screen_.bells();
  shots_.push_back(std::move(shot));
  return ScriptedKeyboard::read();
}

}  // namespace quillon
