// Magic trees: the trees a forest miracle grows. Each belongs to the player
// who cast the forest, carries a value the spell chose, and keeps a
// reaction posted at itself (withdrawn while it burns) so that living
// things nearby notice it. Removing the last tree of a spell-grown forest
// removes the forest.
// Contract: main (game) thread, inside the turn. GAME STATE: a tree of the
// game's tree list and its forest like any other.
#pragma once

#include <cstdint>

#include "game/world/trees/tree.h"

class Spell;

class MagicTree : public Tree {
 public:
  static constexpr int32_t kSaveType = 29;
  // The reaction a magic tree keeps posted at itself.
  static constexpr int32_t kReactionKind = 8;

  MagicTree() = default;  // the save-game factory's form
  using Tree::Tree;

  const char* GetDebugName() override { return "MagicTree:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetKindCode() override { return 14; }
  // The player of the owner number.
  GPlayer* GetPlayer() override;
  // Nothing when already removed; else its reactions end, it goes as a
  // tree, and a forest it leaves with no tree at all goes too.
  void Remove(bool deleteNow) override;
  void OnFireStarted() override;
  void OnFireEnded() override;
  void Archive(GameArchive& ar) override;

  // The value the spell gave it stands for the tree's worth.
  float GetValue() override { return value; }

  int32_t ownerNumber = 7;
  float value = 1.0f;
};

// A magic tree of the kind in the forest at the position, grown by the
// spell (the neutral player's without one): built as a tree of scale 1
// turned by the angle with the further construction argument, marked, given
// the value, its reaction posted, then placed. Null without a kind.
MagicTree* CreateMagicTree(const MapCoords& at, Spell* spell, GTreeInfo* kind, GameThing* forest, float angle,
                           float further, float value);
