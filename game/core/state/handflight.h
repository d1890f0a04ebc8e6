// The hand's throws handed to the physics: the sink the game state installs
// (SetHandThrowSink) while it lives. A throw becomes the thing's release
// through its player's hand record (Object::ApplyThrowImpact with the throw
// flag), so the thing flies, lands and settles in the physics' turn step; a
// hand that takes a flying thing ends its physics record where it is.
//
// Contract: main (game) thread, inside the command handlers of the turn.
// GAME STATE: the records are the players' (one per player number), filled
// only from the command's own values, so every machine releases alike. The
// physics records point at these hand records as their throwers; they are
// cleared from the records when this object goes. A saved game carries the
// records and names each body's thrower by its player number (the keys this
// object answers for the physics while the game state installs it). Beside
// the hand records it keeps one thrower per player for the things thrown on
// a player's behalf by something other than its hand (its creature's throws,
// kicks and sweeps): each answers its player as the game's table has it, so
// it carries nothing to save; a body names one by the key kPlayerRecords
// plus the player number.
#pragma once

#include <cstdint>

#include "game/player/handthrow.h"
#include "game/player/player.h"
#include "game/world/things/physicsobject.h"

class GPlayer;
class GameArchive;
class GameOSFile;

// The thrower of the things thrown on a player's behalf.
class BehalfThrower final : public PhysicsThrower {
 public:
  GPlayer* GetThrowerPlayer() override { return player; }
  int32_t GetThrowerPlayerType() override { return player != nullptr ? player->type : -1; }
  GPlayer* player = nullptr;
};

class HandFlight final : public HandThrowSink, public PhysicsThrowerKeys {
 public:
  // `players` is the game's table of kPlayerCount players (outlives this).
  explicit HandFlight(GPlayer* players);
  ~HandFlight() override;
  HandFlight(const HandFlight&) = delete;
  HandFlight& operator=(const HandFlight&) = delete;

  void Throw(const HandThrow& hurl) override;
  void Catch(Object* thing) override;
  HandThrowRecord* ReleaseRecord(const HandThrow& release) override;
  HandThrowRecord* HandRecord(int32_t player) override { return RecordOf(player); }

  // The hand record of a player number (null out of range).
  HandThrowRecord* RecordOf(int32_t player);

  // A hand record's key is its player number; a behalf thrower's is
  // kPlayerRecords plus its player number.
  int32_t KeyOfThrower(PhysicsThrower* thrower) override;
  PhysicsThrower* ThrowerOfKey(int32_t key) override;
  PhysicsThrower* ThrowerOnBehalfOf(GPlayer* player) override;

  // The records in a saved game: each one's player (its number, -1 none),
  // player type, release values, flags and water-drag switch. A load reads
  // all of them before it changes any (false, with the file failed, when a
  // value is not one a record can hold).
  bool Archive(GameArchive& ar);

 private:
  GPlayer* players_;
  HandThrowRecord records_[kPlayerRecords];
  BehalfThrower behalf_[kPlayerRecords];
};
