// GLeashStatus: the leash of one interface status: whether the player's
// creature is on it, the thing it is led to, the rope's lengths and the
// leash mode (1..3). Every change comes from a command, a script or the
// creature's own code, so every machine keeps the same leash.
// Contract: main (game) thread. GAME STATE: the status owns its leash (made
// with it in the game heap, saved with it from format 215 as save type 258,
// instance index the player number). The rope drawn from it is the
// interface's (local); nothing here reads this machine's player.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

class Creature;
class GInterfaceStatus;
class GPlayer;
class Object;

inline constexpr int32_t kLeashSaveType = 258;
inline constexpr int32_t kLeashModeDefault = 2;

class GLeashStatus : public GameThing {
 public:
  GLeashStatus() { Reset(); }

  // The initial values: not attached, enabled, mode 2, nothing leashed, no
  // length.
  void Reset();
  void SetStatus(GInterfaceStatus* status, int32_t player);
  GInterfaceStatus* Status() const { return status_; }

  // Stores and applies the mode (the player's temple leash post takes it).
  void SetLeashMode(int32_t mode, GPlayer* player);
  // On the leash (attach) or off it: off, the thing leashed is let go and,
  // unless the mode is 2, the creature's current desire gives way.
  void AttachCreature(Creature* creature, bool attach);
  // Led to a thing: leashed from now, on the leash, the length for the thing.
  void TieTo(Creature* creature, Object* thing);
  // The thing let go, the creature kept on the leash.
  void ReleaseThing(Creature* creature);
  // With a thing leashed, the thing goes; else the leash is toggled.
  void DetachCreature(Creature* creature);
  // After a load: the player's creature as the leash says.
  void RefreshCreatureLeash(Creature* creature);
  void SetDefaultLength(Creature* creature);
  // A tree: six times the creature's height, at most 40 (slack half, at
  // most 20); anything else 1.5 times its distance within 180..360.
  void SetLengthForThing(Creature* creature, Object* thing);
  void SetLength(float length);
  // The status's turn: a leashed thing that left the game is let go.
  void UpdateTurn();
  void SetLeashedThing(Object* thing);
  // The leashed thing is still in the game (its heap block the one leashed).
  bool LeashedThingLive() const;

  bool attached = false;
  bool enabled = true;
  int32_t mode = kLeashModeDefault;
  Object* leashedThing = nullptr;
  float slackLength = 0.0f;
  float leashLength = 0.0f;
  int32_t leashedTurn = 0;
  // Every other leashing alternates the leash's two samples (148, 149).
  int32_t soundToggle = 0;

  // ---- GameThing ----
  GPlayer* GetPlayer() override;
  const char* GetDebugName() override { return "LeashStatus:"; }
  int32_t GetSaveType() override { return kLeashSaveType; }
  void Archive(GameArchive& ar) override;
  void SaveInstanceIndex(GameOSFile* file) override;

 private:
  GInterfaceStatus* status_ = nullptr;
  uint8_t player_ = 0;
  uint32_t leashedKey_ = 0;
};
