// The temples of a game: each player's citadel (at most one), the counters
// their hearts share, and what the temples ask of the subsystems above the
// world (the players, the hands, the sound and music) through
// TempleNeighbours.
// Contract: main (game) thread only. GAME STATE: the record is the game's own
// (GameState holds it and binds it; a test binds its own); every answer the
// neighbours give is alike on every machine except the calls marked LOCAL,
// which change nothing shared. The record does not own the citadels (they
// live in the game heap and go with the world's things).
#pragma once

#include <cstdint>

class Citadel;
class GameThing;
class Object;
class WorshipSpellIcon;

inline constexpr int32_t kTemplePlayers = 8;

class TempleNeighbours {
 public:
  virtual ~TempleNeighbours() = default;
  // The player's alignment (-1 evil .. 1 good) and its share of all the
  // players' influence (0..1; the default when nobody has any).
  virtual float Alignment(int32_t /*player*/) { return 0.0f; }
  virtual float InfluenceShare(int32_t /*player*/) { return 0.01f; }
  virtual bool IsNeutral(int32_t player) { return player == 7; }
  virtual bool Multiplayer() { return false; }
  virtual int32_t LandNumber() { return 0; }
  // The player's prayer multiplier, its prayer statistic and the number of
  // its interfaces in use.
  virtual float PrayerMultiplier(int32_t /*player*/) { return 1.0f; }
  virtual void AddPrayerStatistic(int32_t /*player*/, float /*amount*/) {}
  virtual int32_t InterfacesInUse(int32_t /*player*/) { return 1; }
  // Whether the player may use a spell (a magic type).
  virtual bool IsSpellAvailable(int32_t /*player*/, int32_t /*magicType*/) { return true; }
  // The player's interface statuses take the temple as their home.
  virtual void HomeInterfacesAtTemple(int32_t /*player*/, Citadel* /*temple*/) {}
  // A temple went in a multiplayer game: the player's interfaces lock.
  virtual void LockInterfaces(int32_t /*player*/) {}
  virtual void RequestInfluenceRingUpdate() {}
  // A charged icon's seed goes into the charger's hand (a hand interface
  // status); 1 when it was handed over. Without hands nothing is handed.
  virtual int GiveSeedToHand(WorshipSpellIcon* /*icon*/, GameThing* /*charger*/) { return 0; }
  // Whether the charger's hand may take a seed now (can interact, a human player).
  virtual bool ChargerCanCollect(GameThing* /*charger*/) { return false; }
  // LOCAL: a sample of the game's sample bank at a thing; the heart's
  // completion (its music and the automatic save).
  virtual void PlaySampleAt(int32_t /*sample*/, Object* /*at*/) {}
  virtual void HeartCompleted(int32_t /*player*/) {}
};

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
  // Installed by the game (null: the stand-ins); not owned.
  TempleNeighbours* neighbours = nullptr;

  TempleNeighbours& Neighbours();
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
TempleNeighbours& TheTempleNeighbours();
