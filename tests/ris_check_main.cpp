// ris_check FILE...: reads each RIS file with the tests' strict reader;
// prints the records' count, or the first fault and exits 1.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/support/ris_reader.h"

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << argv[i] << ": cannot be read\n";
      status = 1;
      continue;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const quillon::RisReading reading = quillon::read_ris(bytes.str());
    if (!reading.error.empty()) {
      std::cerr << argv[i] << ": " << reading.error << "\n";
      status = 1;
      continue;
    }
    std::cout << argv[i] << ": " << reading.records.size() << " records\n";
  }
  return status;
}
