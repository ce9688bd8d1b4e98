// A screen that shows nothing: for the steps of a run without a screen that
// the dialogue's routines draw on.
#pragma once

#include "console/screen.h"

namespace quillon {

class SilentScreen : public Screen {
 protected:
  void draw(char) override {}
  void ring() override {}
  void newline(bool) override {}
  void cleared() override {}
  void cleared_to_end_of_row() override {}
};

}  // namespace quillon
