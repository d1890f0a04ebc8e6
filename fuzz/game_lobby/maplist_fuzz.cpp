// Hostile map lists from the online service: whatever the answer says, a
// list that is taken reads again to itself, and every file name in it is a
// plain name that cannot leave the maps' folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/lobby/channelmaps.h"

using namespace lobby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  std::string rows, why;
  if (!ReadMapListAnswer(answer, &rows, &why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  std::string again;
  if (!ReadMapListAnswer(rows, &again, &why) || again != rows) std::abort();
  size_t start = 0;
  while (start < rows.size()) {
    const size_t end = rows.find('\n', start);
    if (end == std::string::npos) std::abort();
    const std::string line = rows.substr(start, end - start);
    const size_t a = line.find(':'), b = line.find(':', a + 1), c = line.find(':', b + 1);
    if (c == std::string::npos || !IsSafeMapFileName(line.substr(b + 1, c - b - 1))) std::abort();
    start = end + 1;
  }
  return 0;
}
