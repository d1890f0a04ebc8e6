// The forest miracle's spell: at the first effect event it plants a spiral
// ring of magic trees around its target as one forest, then feeds it each
// turn, the trees growing while the spell holds strength for all of them
// and dying back when it does not.
// Contract: main (game) thread, inside the turn. GAME STATE: the ring's
// points and the trees' kinds and angles follow the synchronised generator
// in tree order; the forest is the game's like any other and the spell only
// refers to it.
#pragma once

#include <cstdint>

#include "game/world/magic/spell.h"

class Forest;
class GMagicForestInfo;
class GTreeInfo;

class SpellForest : public Spell {
 public:
  static constexpr int32_t kSaveType = 15;
  // The ring's radii (world units) and its turns per tree.
  static constexpr float kInnerRadius = 2.0f;
  static constexpr float kOuterRadius = 11.0f;
  static constexpr float kSpiralTurnsPerTree = 1.3076923f;

  SpellForest() = default;
  SpellForest(int32_t type, GameThing* spellCaster) : Spell(type, spellCaster) {}

  const char* GetDebugName() override { return "SpellForest:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // The forest removed (unless it is going already) and forgotten, then the
  // spell's removal.
  void Remove(bool deleteNow) override;
  bool CanResume() override { return GetCountLeft() > 0; }
  int Process() override;
  // Plants the ring at the first event that takes effect; 1.
  int ApplyEvent(const SpellEvent& event) override;
  // The spell's stop, then the caster forgotten (its strength is gone).
  void Stop() override;
  // The spell's upkeep plus each tree's power per action.
  float GetUpkeep() override;
  // n, or the record's default tree count for -1.
  void SetCountLimit(int32_t count) override;
  // The smaller of the limit and the trees the spell stands for now.
  int32_t GetCountLeft() override;
  // The height a seed holding the spell shows at: the larger of the given
  // height and the forest's top, or -5 without a forest.
  float AdjustSeedHeight(float given);

  // The trees wanted now: the limit while the spell has strength, else 0.
  int32_t TreeTarget();
  // The ring's point of tree i of n around the world point (map units).
  static MapCoords RingPoint(const TW3DVector& centre, int32_t i, int32_t n);
  const GMagicForestInfo* GetForestInfo() const;
  void Archive(GameArchive& ar) override;

  Forest* forest = nullptr;
  uint8_t forestMade = 0;
  int32_t treeLimit = -1;

 private:
  int32_t DefaultTreeCount() const;
  int32_t TreesNow() const;
  void PlantOne(const MapCoords& point, GTreeInfo* kind);
};
