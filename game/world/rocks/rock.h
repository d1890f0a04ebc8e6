// Rocks: throwable stones that lie like fixed things. A rock holds wood-kind
// resource for its size (piles grow and shrink as it is added and taken),
// is smashed by the hand and broken by hard knocks into two smaller rocks
// that fly on with its motion and carry its fire.
// Contract: main (game) thread. GAME STATE: made by the mobile statics'
// creation (static kind 2) and by splitting; every chance draw is the
// synchronised generator's. The smash sample's cycle is per game.
#pragma once

#include <cstdint>

#include "game/world/things/mobilestatic.h"

class GameArchive;

class Rock : public MobileStatic {
 public:
  static constexpr int32_t kSaveType = 111;
  // The child's scale of a split: half the volume.
  static constexpr float kSplitScale = 0.7935f;

  Rock() = default;  // the save-game factory's form
  // Belongs to the player given, or to the neutral player without one.
  Rock(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, GPlayer* newPlayer, float newAngle,
       float newScale);

  const char* GetDebugName() override { return "Rock:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetHelpTextId() override { return 3831; }
  int32_t GetKindNumber() override { return 33; }
  GPlayer* GetPlayer() override { return player; }
  void SetPlayer(GPlayer* newPlayer) { player = newPlayer; }
  int32_t IsPhysical() override { return 3; }
  int32_t GetResourceKind() override { return 1; }
  // The resource it holds: scale x the kind's resource per unit of scale,
  // rounded.
  float GetResourceAmount() override;
  // Resource of the rock's kind added: it grows to hold it. Answers what
  // was added (0 for another kind).
  int32_t DepositResource(int32_t kind, int32_t amount);
  // Resource taken: it shrinks by it (sinking with its height above the
  // ground), or removes itself when all is taken. Answers what was taken.
  int32_t WithdrawResource(int32_t kind, int32_t amount);
  bool IsSmall() { return GetRadius() <= 3.6f; }
  bool IsLiftable() { return !(GetRadius() > 3.6f && IsMovableStatic() != 0); }
  bool IsBreakable() { return GetDisplayHeight() > 0.7f; }
  // The hand smashes it: split, with the smash sample (the next of four).
  int SmashedByHand(GPlayer* holder);
  // Breaks in two (see the file's comment): the rock removes itself unless
  // it flies without a body (then nothing happens).
  void Split();
  // Comes to rest where it lies: a flight from rest, tested once against
  // the land unless `keepResting`, and one physics step.
  void Settle(int keepResting) override;
  // Moved: the display follows at once.
  void MoveInMap(const MapCoords& to) override;
  // A hard knock (impact above 4 of a rock tall enough, by a thing not
  // held) wears its life; below 0.01 it splits.
  void HitBy(PhysicsObject* record, int how) override;
  void Archive(GameArchive& ar) override;

  int32_t savedInt = 0;
  float savedFloat = -1.0f;
  GPlayer* player = nullptr;

 private:
  float ResourcePerScale();
};
