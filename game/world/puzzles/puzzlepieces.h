// The loose pieces of the choosing and grain puzzles: a mobile object that
// knows its index among the eighteen to choose from, and a pile of grain
// that carries a hidden value.
// Contract: main (game) thread. GAME STATE: the index and the value are
// saved after their base's record.
#pragma once

#include <cstdint>

#include "game/world/things/mobile.h"
#include "game/world/things/pot.h"

class PuzzleMobileObject : public MobileObject {
 public:
  static constexpr int32_t kSaveType = 45;
  PuzzleMobileObject() = default;  // the save-game factory's form
  PuzzleMobileObject(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale)
      : MobileObject(at, record, nullptr, newAngle, newScale) {}
  const char* GetDebugName() override { return "PuzzleMobileObject:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  // The feel of the piece under a force-feedback hand: its period and
  // magnitude (the right piece, 8, is the strongest of period 13); false
  // for an index past the eighteen.
  bool Feel(int32_t* period, int32_t* magnitude) const;

  int32_t index = -1;
};

class PuzzleGrain : public PileFood {
 public:
  static constexpr int32_t kSaveType = 48;
  PuzzleGrain() = default;  // the save-game factory's form
  PuzzleGrain(const MapCoords& at, GPotInfo* record, float newAngle, float newScale)
      : PileFood(at, record, nullptr, newAngle, newScale) {}
  const char* GetDebugName() override { return "PuzzleGrain:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  // A grain pile lands as a plain thing: not a pot's landing, which would
  // give it to a store or spill it into a food heap and so leave no pile for
  // the puzzle to merge where the hand dropped it.
  Object* Land(PhysicsObject* record, int insert) override { return Object::Land(record, insert); }
  // Siblings in the binary tree of values: the same bit length and the same half.
  bool CanMerge(int32_t other) const;
  static int32_t BitLength(int32_t v);

  int32_t value = 0;
};
