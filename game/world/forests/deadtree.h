// Dead trees: the logs a tree becomes when it dies, when it comes down
// felled, or when a land places them. A dead tree is a rock of wood: the
// hand and the creature throw it, villagers take wood from it (it shrinks
// with what is taken, and goes when the last is taken) and it burns. A
// felled tree is one a woodcutter has just cut: it lies down away from him
// and gives him the wood he can carry when he
// next looks at it (he lets go of it then, so a log he emptied may go).
// Contract: main (game) thread. GAME STATE: made by the forests' felling,
// the land set-up and the woodcutters; chance draws none.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/rocks/rock.h"

class GTreeInfo;
class GameArchive;
class Living;
class PhysicsObject;
class Tree;

class DeadTree : public Rock {
 public:
  static constexpr int32_t kSaveType = 112;
  // The reaction a dead tree posts (wood lies here).
  static constexpr int32_t kWoodReaction = 12;

  DeadTree() = default;  // the save-game factory's form
  DeadTree(const MapCoords& at, GTreeInfo* kind, GPlayer* player);

  // The tree's log where it stands (its size, wood factor and fire; the
  // tree itself stays for the caller to remove). Null when the tree has no
  // display object.
  static DeadTree* CreateFromTree(Tree* tree, GPlayer* player);
  // A log of the tree kind, life and orientation; `mesh` -1 draws the
  // dead-wood record's mesh.
  static DeadTree* Create(const MapCoords& at, GTreeInfo* kind, GPlayer* player, float life, float pitch,
                          float heading, float roll, int32_t mesh = -1);

  GTreeInfo* Kind() const { return kind_; }
  int32_t KindNumber() const;
  // The wood it holds: scale x the kind's wood x the wood factor, toward zero.
  int32_t GetWood();
  // Wood taken: below all of it, the log shrinks to what is left and the
  // amount is answered; all of it or more removes the log and answers what
  // there was. Other kinds give 0.
  int32_t WithdrawResource(int32_t kind, int32_t amount);

  // ---- GameThing / Object ----
  const char* GetDebugName() override { return "DeadTree:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetKindNumber() override { return 19; }
  int IsTreeLike() override { return 1; }
  int CanBeThrown() override { return 1; }
  int32_t GetResourceKind() override { return 1; }
  float GetResourceAmount() override { return static_cast<float>(GetWood()); }
  int32_t GetMeshIndex() override;
  void Remove(bool deleteNow) override;
  Object* Land(PhysicsObject* record, int insert) override;
  // A log is not stone: knocks never break it. A collector of wood that
  // hits it takes it.
  void HitBy(PhysicsObject* record, int how) override;
  // A hull of its mass, height, radius and scale (a log's mesh box gives
  // the ground nothing to stand it on).
  void SetupPhysicsBody(TW3DPhysicsBody* body) override;
  void OnFireStarted() override;
  void OnFireEnded() override;
  // The hand may drop it onto a worship site's totem (an offering) and onto
  // anything that takes wood.
  int CanApplyTo(GInterfaceStatus* status, Object* target) override;
  // The offering: both of the totem's totals grow by life x its value, a
  // fading copy stays and the log goes (3). Given to a taker of wood: 3.
  // Otherwise 0 and nothing changes.
  int32_t ApplyTo(GInterfaceStatus* status, Object* target, const uint8_t* record) override;
  // What an offering of it is worth at a totem: life x its value.
  float OfferingValue();
  void Archive(GameArchive& ar) override;
  // The CREATE_DEAD_TREE line (its place, player, kind, life and
  // orientation). Answers 0.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  float woodFactor = 1.0f;

 protected:
  void PostWoodReaction();

  GTreeInfo* kind_ = nullptr;
  int32_t mesh_ = -1;
};

class FelledTree : public DeadTree {
 public:
  static constexpr int32_t kSaveType = 113;

  FelledTree() = default;  // the save-game factory's form
  using DeadTree::DeadTree;

  // The tree comes down away from the woodcutter: a felled tree takes its
  // place, lying along the heading from him to the tree (0 when he stands
  // on its spot); the standing tree leaves the map and stays for the caller
  // to remove. Null when the tree has no display object.
  static FelledTree* Create(Tree* tree, Living* feller);

  const char* GetDebugName() override { return "FelledTree:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // Down: no reaction (the woodcutter is waiting for it).
  Object* Land(PhysicsObject* record, int insert) override;
  void Archive(GameArchive& ar) override;
  // Still in the air and not removed.
  bool StillFalling();
  // The woodcutter, while he lives, takes the wood he has room for (once;
  // all of it removes the log).
  void GiveWoodToFeller();
  // The woodcutter waiting for the wood, while he is one of the game's
  // living things; null once given or gone.
  Living* Feller();

  // The heading the tree fell along (radians, 0 toward -z).
  float fallHeading = 0.0f;

 private:
  // Never read unless found on the game's list of living things with its
  // serial, so a woodcutter gone since the fall is never touched.
  Living* feller_ = nullptr;
  uint16_t fellerSerial_ = 0;
};
