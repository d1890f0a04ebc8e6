// Hostile start records from a lobby: the input is taken both as the
// record's bytes and as its chat digits. A record the reader takes always
// reads back to the same bytes, holds a count and levels the set-up boxes
// can show, and names a map file that stays inside the map folder.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/boot/lobbystartrecord.h"

namespace {

void Check(const GameSetupOptions& o) {
  if (o.level < 2 || o.level > 7) std::abort();
  for (float f : o.factors)
    if (!std::isfinite(f) || f < 0.0f || f > 1.0f) std::abort();
  const std::string file = LobbyStartRecordMapFile(o);
  if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos || file == "..") std::abort();
  GameSetupOptions again;
  const std::vector<uint8_t> bytes = LobbyStartRecordBytes(o);
  if (!ReadLobbyStartRecord(bytes.data(), bytes.size(), &again, nullptr)) std::abort();
  if (LobbyStartRecordBytes(again) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameSetupOptions o;
  std::string why;
  if (ReadLobbyStartRecord(data, size, &o, &why)) Check(o);
  else if (why.empty()) std::abort();
  if (ReadLobbyStartRecordText(std::string(reinterpret_cast<const char*>(data), size), &o, &why)) Check(o);
  return 0;
}
