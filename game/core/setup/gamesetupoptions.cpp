/*
 * Fills, edits and queries the set-up record and converts it to and from a fixed byte layout.
 * Encode and Decode must agree on every offset, since one player reads what another wrote. The
 * 32-bit values pass through Put32 and Get32, so the layout depends neither on the machine's byte
 * order nor on struct padding.
 */
#include "game/core/setup/gamesetupoptions.h"
#include "game/core/kernel/gameworldstate.h"

#include <cstring>

namespace {

constexpr uint32_t kNameOffsetInEntry = 200;
constexpr uint32_t kNameBytes = 200;

// Lowest byte first: 1068 (0x42C) is stored as 2C 04 00 00.
void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// With all set the index is ignored, even one that is out of range.
void SetRow(std::array<uint8_t, kGameSetupRowSlots>& row, int32_t index, uint8_t value, bool all) {
  if (all) {
    row.fill(value);
    return;
  }
  // Seed 29 has no slot of its own number and shares the last one, slot 10.
  if (index == kGameSetupSeed29) index = kGameSetupRowSlots - 1;
  if (index >= 0 && index < kGameSetupRowSlots) row[static_cast<size_t>(index)] = value;
}

bool AnySet(const std::array<uint8_t, kGameSetupRowSlots>& row) {
  for (uint8_t v : row) {
    if (v != 0) return true;
  }
  return false;
}

struct SetupOptionsState {
  GameSetupOptions options;
};
const PerGame<SetupOptionsState> kPerGame;

}  // namespace

// The constructor calls this too, so these values, not the all-zero member initialisers, are what
// a new record starts with.
void GameSetupOptions::Reset() {
  firstText[0] = '\0';
  onlineMapEntry.fill(0);
  onlineMap = 0;
  switch1 = 1;
  switch2 = 1;
  firstRow.fill(1);
  secondRow.fill(1);
  switches3to8.fill(1);
  level = 2;
  factors.fill(0.75f);
  counters.fill(0);
}

void GameSetupOptions::SetFirstRow(int32_t index, uint8_t value, bool all) { SetRow(firstRow, index, value, all); }
void GameSetupOptions::SetSecondRow(int32_t index, uint8_t value, bool all) { SetRow(secondRow, index, value, all); }
bool GameSetupOptions::AnyFirstRow() const { return AnySet(firstRow); }
bool GameSetupOptions::AnySecondRow() const { return AnySet(secondRow); }

bool GameSetupOptions::AnySecondRowOf(const int32_t* slots, int32_t count) const {
  if (slots == nullptr) return false;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t s = slots[i];
    // The range test comes first because the slot numbers are the caller's and may lie outside the
    // row.
    if (s >= 0 && s < kGameSetupRowSlots && secondRow[static_cast<size_t>(s)] != 0) return true;
  }
  return false;
}

const char* GameSetupOptions::OnlineMapName() const {
  return reinterpret_cast<const char*>(onlineMapEntry.data() + kNameOffsetInEntry);
}

// The offsets run without gaps: 200 + 812 = 1012, three single bytes to 1015, two rows of 11 to
// 1037, six switches to 1043, the spare byte, then six 32-bit values from 1044 to 1068. A new
// field shifts what follows it and changes kGameSetupOptionsBytes.
void GameSetupOptions::Encode(uint8_t out[kGameSetupOptionsBytes]) const {
  std::memcpy(out, firstText.data(), 200);
  std::memcpy(out + 200, onlineMapEntry.data(), 812);
  out[1012] = onlineMap;
  out[1013] = switch1;
  out[1014] = switch2;
  std::memcpy(out + 1015, firstRow.data(), kGameSetupRowSlots);
  std::memcpy(out + 1026, secondRow.data(), kGameSetupRowSlots);
  std::memcpy(out + 1037, switches3to8.data(), 6);
  out[1043] = spare;
  Put32(out + 1044, static_cast<uint32_t>(level));
  for (int i = 0; i < 3; ++i) {
    uint32_t bits = 0;
    // Copies the float's bit pattern; a plain conversion to an integer would turn 0.75 into 0.
    std::memcpy(&bits, &factors[static_cast<size_t>(i)], 4);
    Put32(out + 1048 + 4 * i, bits);
  }
  Put32(out + 1060, static_cast<uint32_t>(counters[0]));
  Put32(out + 1064, static_cast<uint32_t>(counters[1]));
}

GameSetupOptions GameSetupOptions::Decode(const uint8_t in[kGameSetupOptionsBytes]) {
  GameSetupOptions o;
  std::memcpy(o.firstText.data(), in, 200);
  std::memcpy(o.onlineMapEntry.data(), in + 200, 812);
  // Texts from a peer may be unterminated: the last byte of each is cleared.
  o.firstText[199] = '\0';
  // Byte 399 of the entry is the last of the name that OnlineMapName returns as a C string.
  o.onlineMapEntry[kNameOffsetInEntry + kNameBytes - 1] = 0;
  // Byte 199 ends the text in front of the name, so it cannot run on into it.
  o.onlineMapEntry[199] = 0;
  o.onlineMap = in[1012];
  o.switch1 = in[1013];
  o.switch2 = in[1014];
  std::memcpy(o.firstRow.data(), in + 1015, kGameSetupRowSlots);
  std::memcpy(o.secondRow.data(), in + 1026, kGameSetupRowSlots);
  std::memcpy(o.switches3to8.data(), in + 1037, 6);
  o.spare = in[1043];
  o.level = static_cast<int32_t>(Get32(in + 1044));
  for (int i = 0; i < 3; ++i) {
    const uint32_t bits = Get32(in + 1048 + 4 * i);
    std::memcpy(&o.factors[static_cast<size_t>(i)], &bits, 4);
  }
  o.counters[0] = static_cast<int32_t>(Get32(in + 1060));
  o.counters[1] = static_cast<int32_t>(Get32(in + 1064));
  return o;
}

GameSetupOptions& GetGameSetupOptions() { return kPerGame->options; }
