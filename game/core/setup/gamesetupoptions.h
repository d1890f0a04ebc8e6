// GameSetupOptions: the choices for a skirmish or multiplayer land (spell
// seeds scattered on the land and offered by town centres, the chosen online
// map, balance factors and switches), one game-wide record that the set-up
// boxes edit on a copy, the lobbies send whole to the other players, and
// random building placement reads.
// Contract: main thread. GAME STATE: every player must hold the same record
// before placement runs, so it travels as its 1,068-byte wire form, written
// and read field by field (little-endian); a received record is taken only
// through Decode, which terminates its texts so no unterminated text from a
// peer is ever used.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint32_t kGameSetupOptionsBytes = 1068;
inline constexpr int kGameSetupRowSlots = 11;
inline constexpr int kGameSetupSeed29 = 29;

struct GameSetupOptions {
  std::array<char, 200> firstText{};
  std::array<uint8_t, 812> onlineMapEntry{};  // the online map list's entry; its name at byte 200
  uint8_t onlineMap = 0;
  uint8_t switch1 = 1;
  uint8_t switch2 = 1;
  std::array<uint8_t, kGameSetupRowSlots> firstRow{};   // one-shot spells on the land
  std::array<uint8_t, kGameSetupRowSlots> secondRow{};  // spells town centres may offer
  std::array<uint8_t, 6> switches3to8{};
  uint8_t spare = 0;
  int32_t level = 2;
  std::array<float, 3> factors{};
  std::array<int32_t, 2> counters{};

  GameSetupOptions() { Reset(); }

  // Every field to its default; the spare byte is kept and only the first
  // character of the first text is cleared.
  void Reset();
  // Index 0..10 is the slot, 29 also slot 10; other indices change nothing.
  // With `all` every slot takes the value.
  void SetFirstRow(int32_t index, uint8_t value, bool all);
  void SetSecondRow(int32_t index, uint8_t value, bool all);
  bool AnyFirstRow() const;
  bool AnySecondRow() const;
  // True when the second row has a set slot at any of the listed slot
  // numbers (29 is not mapped here; numbers outside 0..10 count as unset).
  bool AnySecondRowOf(const int32_t* slots, int32_t count) const;

  // The online map's name (terminated within the entry).
  const char* OnlineMapName() const;

  // The wire form.
  void Encode(uint8_t out[kGameSetupOptionsBytes]) const;
  static GameSetupOptions Decode(const uint8_t in[kGameSetupOptionsBytes]);
};

// The one game-wide record.
GameSetupOptions& GetGameSetupOptions();
