// The temples of a game: each player's citadel (at most one) and the
// counters their hearts share. What the temples ask of the rest of the game
// (the players, the hands, magic, the statistics, the sound) goes to those
// subsystems' providers in the game's context.
// Contract: main (game) thread only. GAME STATE: the record is the game's own
// (GameState holds it and binds it in its world; a test binds its own). The record does not own the citadels (they
// live in the game heap and go with the world's things).
#pragma once

#include <cstdint>

class Citadel;
class GameThing;
class Object;
class WorshipSpellIcon;

inline constexpr int32_t kTemplePlayers = 8;

class Temples {
 public:
  Temples() = default;
  Temples(const Temples&) = delete;
  Temples& operator=(const Temples&) = delete;

  // Each player's temple (null: none). Set by the temple's construction,
  // cleared by its removal.
  Citadel* byPlayer[kTemplePlayers] = {};
  // The sample counters every heart shares (the bolts', the sparks').
  uint32_t boltSample = 0;
  uint32_t sparkSample = 0;

  Citadel* Of(int32_t player) const {
    return player >= 0 && player < kTemplePlayers ? byPlayer[player] : nullptr;
  }
  // Each temple's turn, player 0 to 7 (the players' step).
  void ProcessTurns();
  // Each temple's prayer step (the spells' step).
  void ProcessWorshipSites();
  // Forgets the temples (their things go with the world's).
  void Clear();
};

// The record the temples use: the game binds its own (null unbinds). Without
// one, a temple is nobody's and the neighbours are the stand-ins.
void BindTemples(Temples* temples);
Temples* BoundTemples();

// The player's name in the land's set-up lines ("PLAYER_ONE" .. "PLAYER_SEVEN";
// "NEUTRAL" for player 7 and any number outside 0..7).
const char* TempleSetupPlayerName(int32_t player);
