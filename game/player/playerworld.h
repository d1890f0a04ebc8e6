// What the player records and interfaces ask of the game they belong to:
// the turn, the pause, the command packet, the player records, the game's
// network kind and the players' influence. The game state answers (it
// installs itself while it lives); tests may install their own.
// Contract: main (game) thread. GAME STATE: every answer is shared state,
// alike on every machine; the local interface reads it to decide what to
// send, the command handlers to decide what to do.
#pragma once

#include <cstdint>

class GCommandPacket;
class GPlayer;
struct MapCoords;

class PlayerWorld {
 public:
  virtual ~PlayerWorld() = default;
  virtual int32_t GameTurn() = 0;
  virtual bool WorldPaused() = 0;
  virtual GCommandPacket* CommandPacket() = 0;
  virtual GPlayer* PlayerRecord(int32_t number) = 0;
  // 0 single player, 1 internet, 2 local network.
  virtual int32_t NetworkGameKind() { return 0; }
  virtual float MillisecondsPerTurn() { return 100.0f; }
  // The player's influence at the point, in [-1, 1] (with its hands' and
  // allies' influence). Without a game: 1 everywhere.
  virtual float InfluenceAt(int32_t /*player*/, const MapCoords& /*point*/) { return 1.0f; }
  // LOCAL: the same asked by the local interface for its pointer, where the
  // local hand's own patch of virtual influence follows the hand between
  // its announcements. Never feeds game state.
  virtual float LocalInfluenceAt(int32_t player, const MapCoords& point) { return InfluenceAt(player, point); }
  // The game runs with influence everywhere (game flag 0x2000).
  virtual bool InfluenceEverywhere() { return false; }

  // ---- the game's flags the player turn reads and sets ----
  virtual bool IsSkirmish() { return false; }
  virtual int32_t LandNumber() { return 0; }
  virtual void SetGameOver() {}
  // LOCAL: this machine's player number (-1 for none) and the flags only
  // this machine's front end reads.
  virtual int32_t LocalPlayer() { return -1; }
  virtual void SetLocalPlayerFinished() {}
  virtual void SetLocalTemple() {}
};

// Null when no game is running.
PlayerWorld* ThePlayerWorld();
void SetPlayerWorld(PlayerWorld* world);
