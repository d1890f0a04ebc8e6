// Stand-in for the player records and their interfaces (the player, hand,
// camera and interface subsystem): the least the game object's sessions,
// iterators and key commands ask of them. Replaced when that subsystem lands.
// Contract: main (game) thread; the eight records are members of the game
// object. The type, number and state words are game state.
#pragma once

#include <cstdint>

class Creature;

inline constexpr int32_t kPlayerUnused = 0;
inline constexpr int32_t kPlayerHuman = 1;
inline constexpr int32_t kPlayerComputer = 2;
inline constexpr int32_t kPlayerNeutral = 3;
inline constexpr int32_t kPlayerNameSize = 64;

// The local interface: whether it exists and what the key commands ask of it.
struct GInterface {
  bool exists = false;
  bool lockedTarget = false;
  int32_t leashMode = 1;
  int32_t handActions = 0;  // hand-action commands asked for (key R)
  int32_t actionsStarted = 0;  // interface actions started (key M)
  int32_t messageBuffer = 0;   // entries of its message buffer, 0 when none
};

class GPlayer {
 public:
  void Setup(int32_t newType, int32_t newNumber, const char* newName);
  int32_t type = kPlayerUnused;
  int32_t number = 0;
  int32_t inGame = 0;
  uint8_t state = 0;
  char name[kPlayerNameSize] = {};
  Creature* creature = nullptr;
  bool hasCitadel = false;
  uint32_t colour = 0;
  GInterface interfaces[1];
  int32_t sessionResets = 0;
  int32_t turnsProcessed = 0;
};
