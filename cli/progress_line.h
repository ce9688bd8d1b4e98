// Progress of a run without a screen, on one line of standard error, and
// only when that is a terminal: a script's log gets none of it. At most ten
// updates a second, the first after a tenth of a second, so that a short
// run shows nothing; the line is erased when the run is done.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

class ProgressLine {
 public:
  // Shows nothing unless `wanted` and `fd` is a terminal. The clock is
  // looked at every `calls_per_look` updates, so that an update stays cheap
  // for a phase of millions of steps.
  ProgressLine(int fd, std::string_view program, bool wanted, std::uint32_t calls_per_look);
  // Erases the line.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // "PROGRAM: WHAT NUMBER", or "... NUMBER of TOTAL" with a total above 0.
  // Costs a test and a count unless a tenth of a second has passed.
  void update(std::string_view what, std::int64_t number, std::int64_t total = 0) {
    if (!active_ || ++calls_ % calls_per_look_ != 0) return;
    show_if_due(what, number, total);
  }
  // Erases what is shown, before other text goes to the same terminal.
  void erase();

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kInterval = std::chrono::milliseconds(100);

  void show_if_due(std::string_view what, std::int64_t number, std::int64_t total);

  int fd_;
  bool active_ = false;
  bool shown_ = false;
  std::uint32_t calls_per_look_;
  std::uint32_t calls_ = 0;
  Clock::time_point next_;
  std::string program_;
  std::string line_;
};

}  // namespace quillon
