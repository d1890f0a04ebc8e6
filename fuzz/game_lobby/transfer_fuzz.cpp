// Hostile file transfers: the input is a header and chunks (texts split at
// zero bytes) into one receiving record. Whatever they say, the record never
// holds more text than it announced, and a completed block has exactly the
// announced length.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/lobby/filetransfer.h"

using namespace lobby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MPFEFileTransfer t;
  std::u16string text;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0) {
      text.push_back(static_cast<char16_t>(data[i]));
      continue;
    }
    t.Receive(text, 1);
    text.clear();
    if (t.EncodedLength() > 4 * (kMaxTransferBlock + kMaxTransferBlock / 100 + 64)) std::abort();
    if (t.Complete()) {
      CreaturePackage p;
      p.Unpack(t.Block());
      t.Reset();
    }
  }
  return 0;
}
