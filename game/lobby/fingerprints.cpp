/*
 * Reduces data files to 64-bit values made of two 32-bit sums that wrap on overflow.
 * ReadDataFingerprints loads the files and passes their bytes to the three checksum functions,
 * which differ in their per-byte terms and in how lengths enter. Any change to a term, a start
 * value or the file order changes the result, and machines would no longer agree.
 */
#include "game/lobby/fingerprints.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace lobby {

namespace {

// The order is part of the fingerprint, see the length step in CreatureVersionChecksum.
constexpr const char* kCreatureBodies[] = {"Bape.CBN",     "bbear.CBN",    "bchimp.CBN", "Bcow.CBN",  "bgorilla.CBN",
                                           "Bgreek.CBN",   "Bhorse.CBN",   "bleopard.CBN", "Blion.CBN", "bmandrill.CBN",
                                           "BPolarBear.CBN", "brhino.CBN", "bsheep.CBN", "btiger.CBN", "btort.CBN",
                                           "bwolf.CBN",    "bzebra.CBN"};

// The fixed per-byte terms: one multiplication and one remainder; a
// multiplication, a division and a remainder.
uint32_t TermA(uint8_t b) { return (uint32_t{b} * 131u) % 251u; }
// The division drops its fraction before the remainder is taken: 10 gives 1970 / 7 = 281, then 40.
uint32_t TermB(uint8_t b) { return ((uint32_t{b} * 197u) / 7u) % 241u; }

uint64_t Join(uint32_t high, uint32_t low) { return (uint64_t{high} << 32) | low; }

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return static_cast<bool>(std::ifstream(path, std::ios::binary)); }

}  // namespace

// The length starts the high sum: bytes 1 and 2 give high 2 + 1 + 2 = 5 and low 131 + 11 = 142.
uint64_t InfoVersionChecksum(const std::vector<uint8_t>& bytes) {
  uint32_t low = 0, high = static_cast<uint32_t>(bytes.size());
  for (uint8_t b : bytes) low += TermA(b), high += b;
  return Join(high, low);
}

uint64_t DataChecksum(const std::vector<uint8_t>& bytes) {
  uint32_t low = static_cast<uint32_t>(bytes.size()), high = 0;
  for (uint8_t b : bytes) low += b, high += TermB(b);
  return Join(high, low);
}

uint64_t CreatureVersionChecksum(const std::vector<std::vector<uint8_t>>& files) {
  uint32_t first = 0, second = 0;
  for (const auto& file : files) {
    for (uint8_t b : file) first += b, second += TermB(b);
    const uint32_t length = static_cast<uint32_t>(file.size());
    // `second` runs on across files, so this step makes the result depend on file order. A single
    // file holding the byte 10 gives second 40 and first 10 + 1 + 1 * 40 = 51. An empty file
    // changes neither sum.
    first += length + length * second;
  }
  return Join(second, first);
}

DataFingerprints ReadDataFingerprints(const std::string& folder) {
  DataFingerprints f;
  const std::vector<uint8_t> info = ReadAll(folder + "/scripts/info.dat");
  f.infoVersion = InfoVersionChecksum(info);
  f.data = DataChecksum(info);
  std::vector<std::vector<uint8_t>> bodies;
  for (const char* name : kCreatureBodies) {
    std::string path = folder + "/Data/CTR/" + name;
    // The fallback matters where file names are case-sensitive.
    if (!Exists(path)) {
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
      path = folder + "/Data/CTR/" + lower;
    }
    bodies.push_back(ReadAll(path));
  }
  f.creatureVersion = CreatureVersionChecksum(bodies);
  return f;
}

}  // namespace lobby
