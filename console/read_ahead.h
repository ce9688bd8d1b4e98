// The blocks of a text file read ahead on a helper thread while the program
// works on the ones before: the same reads in the same order, none behind
// the end of text. A read that fails ends the reading and stops the program
// only when it comes to that block, so that it stops where it would have
// without reading ahead. A file that is not regular (a FIFO, a device), or
// a process with one processor, has each block read when it is asked for.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "console/helper_thread.h"
#include "console/run_error.h"
#include "console/text_blocks.h"
#include "console/text_reader.h"

namespace quillon {

class ReadAhead {
 public:
  // How many more blocks may be asked for while a block stays as it is.
  static constexpr std::uint32_t kBlocksHeld = 2;
  // Reads from `blocks`, opened, which nothing else may use until finish(),
  // with a helper on `processors`.
  ReadAhead(TextBlocks& blocks, const cpu_set_t& processors);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead() { finish(); }

  // The next block's text, empty only at the end of text; a failed read is
  // a run-time stop here. The text stays as it is until next() has been
  // called kBlocksHeld more times, with kLineEndSearchPadding bytes of
  // memory behind it for the searches.
  std::string_view next();
  // Ends the reading ahead; the file may be closed afterwards.
  void finish();

 private:
  static constexpr std::uint32_t kSlots = 6;
  struct Slot {
    std::unique_ptr<char[]> bytes;
    std::string_view text;
    std::optional<RunError> error;
  };

  // Reads block `number` into its slot; true when it is the last to read.
  bool read_block(std::uint32_t number);
  void work();

  TextBlocks& blocks_;
  const cpu_set_t processors_;
  std::array<Slot, kSlots> slots_;
  std::thread thread_;
  bool started_ = false;
  bool alone_ = false;
  bool ended_ = false;
  // Blocks read, and blocks handed to the program; each is written by one
  // thread only.
  std::atomic<std::uint32_t> read_{0};
  std::atomic<std::uint32_t> taken_{0};
  std::atomic<bool> stopping_{false};
};

}  // namespace quillon
