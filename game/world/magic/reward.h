// Reward chests: a chest a script gives a player. It falls from the sky (or
// is set on the ground), lands, and when its player's hand clicks it, it
// opens and gives its content: food or wood piled at it, belief of its town
// in the player, an object, a scaffold for its town's workshop, a miracle (a
// one-off seed, or a spell of its town), the next power-up of a miracle the
// player has, or a miracle's gesture shown. An open chest stays 200 turns.
// Contract: main (game) thread. GAME STATE: the fall, the landing, the
// opening and the content follow turns and commands alone, alike on every
// machine (the fall advances by the turn's length, so a headless game lands
// its chests too); the display reads the state and writes none of it. The
// game heap owns a chest until its removal; player and town are references.
#pragma once

#include <cstdint>

#include "game/world/things/mobile.h"

class GameThing;
class GRewardInfo;

// The hand's table for chests (no balance record uses the type).
inline constexpr int32_t kRewardObjectType = 0x5EF0;

class Reward : public MobileObject {
 public:
  static constexpr int32_t kSaveType = 70;
  static constexpr int32_t kStateFalling = 0;
  static constexpr int32_t kStateClosed = 1;
  static constexpr int32_t kStateOpen = 2;
  static constexpr int32_t kLifeOpen = 200;
  static constexpr int32_t kProgressRow = 50;
  static constexpr int32_t kSparkleMs = 2500;

  Reward();  // the save-game factory's form (it joins the game's rewards)
  Reward(const MapCoords& at, GRewardInfo* record, GameThing* rewardPlayer);
  ~Reward() override;

  // Null when the record is none or the heap is exhausted. `landed`: on the
  // ground and on the map at once, else falling. `town` may be null.
  static Reward* Create(const MapCoords& at, GRewardInfo* record, GameThing* rewardPlayer, bool landed,
                        int32_t value, float ignored, GameThing* town);
  // The record of a script's reward kind: rows 1..60; null otherwise.
  static GRewardInfo* RecordOfKind(int32_t kind);
  // Every chest's turn, newest first (a chest may remove itself).
  static void UpdateAll();
  // The game's chests, newest first.
  static Reward* First();
  Reward* Next() const;
  static int32_t Count();
  // Every chest of the game removed at once (a world reset).
  static void RemoveAll();
  // A town released: each of its chests removes itself.
  static void ReleaseTown(GameThing* town);

  // 150 while the clock is 0 or less, else 150 - 50 x the clock (landed at 0).
  static float FallHeight(float clock);
  // Units of food or wood a value gives (truncated).
  static int32_t ResourceUnits(float value);

  const char* GetDebugName() override { return "Reward:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetObjectType() override { return kRewardObjectType; }
  GPlayer* GetPlayer() override;
  float GetMass() override { return 789.0f; }
  int CanBePickedUp(HandThrowRecord* /*hand*/) override { return 0; }
  // Only a chest lying closed counts as a physical thing.
  int CanBeThrown() override { return state == kStateClosed ? 1 : 0; }
  int32_t IsPhysical() override { return CanBeThrown(); }
  int32_t GetHelpTextId() override { return 3832; }
  void InitDisplay(const MapCoords& at) override;
  int ProcessTurn() override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  // Only the reward's player's hand, and only while not open.
  bool CanActivate(int32_t holderPlayer) const;
  // A closed chest on the ground opens (its content is the magic side's:
  // game/core/state/statemagicrewards.cpp); false for a chest falling or open.
  bool Open();
  bool IsOpened() const { return opened != 0; }
  int32_t PlayerNumber() const;
  GRewardInfo* Record() const;
  // Landing: the state and flags only (the map takes the chest at the next
  // turn step).
  void LandChest();

  GameThing* player = nullptr;
  GameThing* town = nullptr;
  // The seed kind the graphic above an open chest shows; -1 none.
  int32_t graphicKind = -1;
  int32_t life = kLifeOpen;
  int32_t extraWord1 = 0;
  int32_t opened = 0;
  int32_t extraWord2 = 0;
  int32_t state = kStateFalling;
  int32_t landed = 0;
  int32_t justLanded = 0;
  float fallClock = 0.0f;
  int32_t lastFrame = -1;  // LOCAL: the display's last frame
  int32_t value = 0;
  int32_t sparkleClock = 0;  // LOCAL: milliseconds of sparkle left

};
