// Hostile packet saves: any bytes are refused with a reason or read as a
// save whose every block names one of its players, within the limits, and
// which writes back to the same bytes.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/net/packetsave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TWPacketSave save;
  std::string error;
  if (!DecodePacketSave(data, size, &save, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::vector<uint8_t> again;
  if (!EncodePacketSaveHeader(save.header, &again, &error)) std::abort();
  for (const auto& turn : save.turns) {
    if (turn.size() > kPacketSaveMaxBlocksPerTurn) std::abort();
    for (const TWPacketSaveBlock& b : turn) {
      bool player = false;
      for (const TWPacketSavePlayer& p : save.header.players) player = player || p.number == b.writer;
      if (!player || b.bytes.empty() || b.bytes.size() > 4096) std::abort();
    }
    if (!EncodePacketSaveTurn(turn, &again, &error)) std::abort();
  }
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  return 0;
}
