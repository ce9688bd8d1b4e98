// The converter program; QUILLON_FIELD_LIMIT makes the edition (255 or 254).
#include "console/terminal_program.h"
#include "converter/converter_driver.h"

#ifndef QUILLON_FIELD_LIMIT
#error "QUILLON_FIELD_LIMIT must be set to the edition's field limit"
#endif

int main() {
  return quillon::run_on_terminal([](quillon::Console& console, quillon::FileSystem& files) {
    return quillon::run_converter(console, files, QUILLON_FIELD_LIMIT);
  });
}
