// The data fingerprints the lobbies advertise so that only machines with the
// same data play together: two of the balance-table file and one of the
// creature body files. Each is two 32-bit sums over every byte (high and
// low words of a 64-bit value) with fixed per-byte terms.
//
// Contract: any thread; reads the files each call. LOCAL: compared between
// machines before a game, never game state. A file that cannot be read adds
// nothing (every machine without it agrees).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lobby {

uint64_t InfoVersionChecksum(const std::vector<uint8_t>& bytes);
uint64_t DataChecksum(const std::vector<uint8_t>& bytes);
// Over the files in order; `files` are their bytes.
uint64_t CreatureVersionChecksum(const std::vector<std::vector<uint8_t>>& files);

// The game folder's fingerprints: "scripts/info.dat" and the creature body
// files of "Data/CTR" (in their table order, the lower-case name when the
// listed one is missing).
struct DataFingerprints {
  uint64_t infoVersion = 0, data = 0, creatureVersion = 0;
};
DataFingerprints ReadDataFingerprints(const std::string& gameFolder);

}  // namespace lobby
