// Trees: single-cell fixed things that grow towards their maximum size,
// belong to a forest, yield wood by their size and life, grow faster when
// watered, can be pulled up and thrown (landing upright on land they take
// root again, otherwise they are felled to a dead tree) and burn.
// Contract: main (game) thread. GAME STATE: the game's tree list (newest
// first) is per game; every chance draw is the synchronised generator's.
// The forests are asked through the bound game's ForestSystem.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/fixed.h"

class GInterface;
class GTreeInfo;
class GameArchive;

// displayBits: the tree may not take root when it lands; the sway phase
// (bits 2..5); the bending source (bits 6..9, 0 none).
inline constexpr uint16_t kTreeNoRooting = 0x0002;
inline constexpr uint16_t kTreeSwayShift = 2;
inline constexpr uint16_t kTreeSwayMask = 0x003C;
// treeFlags.
inline constexpr uint8_t kTreeGrowing = 0x01;
inline constexpr uint8_t kTreeTownTree = 0x02;

class Tree : public SingleMapFixed {
 public:
  static constexpr int32_t kSaveType = 79;

  Tree();  // the save-game factory's form
  Tree(const MapCoords& at, GTreeInfo* kind, GameThing* newForest, float newMaxScale, float newAngle,
       float newScale);
  ~Tree() override;

  // A tree of the kind in the forest (null: none), its angle brought into
  // (-2 pi, 2 pi), its display set up. Null without a kind.
  static Tree* Create(const MapCoords& at, GTreeInfo* kind, GameThing* forest, float maxScale, float angle,
                      float scale);

  // ---- the game's trees ----
  static Tree* ListHead();
  static int32_t ListCount();
  Tree* NextTree() const { return nextTree_; }
  // The list's order in the game's record (the trees themselves are saved
  // through it); a read refuses a tree named twice or a non-tree.
  static void ArchiveList(GameArchive& ar);
  // Removes every tree still listed (at once): the world's end.
  static void RemoveAll();

  // ---- growth ----
  // Adds `amount` to the scale, limited to maxScale (raised first to the
  // new scale with `raiseMax`); nothing at maxScale. Answers the gain.
  float Grow(float amount, bool plain, bool raiseMax);
  // Forests taking wood: the tree removes itself (answering 0) when the
  // amount leaves nothing, else the scale shrinks by it (answering it).
  float ShrinkBy(float amount);
  // Rain or a water spell (`waterSpell`) on the tree, for the rain's
  // player (may be null). Answers 1.
  int RainedOn(bool waterSpell, GPlayer* player);
  // A forest may plant on the point: not on deep water.
  static bool IsPlantable(const MapCoords& at);

  float GetWoodValue();
  int32_t GetWoodAmount() { return static_cast<int32_t>(GetWoodValue()); }
  virtual float GetMagicFactor() { return 1.0f; }
  GameThing* GetForest() const { return forest; }
  GTreeInfo* Kind() const;
  int32_t KindNumber() const;
  bool IsGrowing() const { return (treeFlags & kTreeGrowing) != 0; }
  bool IsTownTree() const { return (treeFlags & kTreeTownTree) != 0; }

  // ---- GameThing / Object ----
  Tree* AsTree() override { return this; }
  const char* GetDebugName() override { return "Tree:"; }
  int32_t GetSaveType() override { return kSaveType; }
  GPlayer* GetPlayer() override { return nullptr; }
  int32_t GetKindNumber() override { return 22; }
  int32_t GetHelpTextId() override { return 3823; }
  int IsTreeLike() override { return 1; }
  int IsUprightTree() override { return 1; }
  int CanBeThrown() override { return 1; }
  int32_t IsPhysical() override { return 6; }
  int32_t GetResourceKind() override { return 1; }
  // The wood it holds: what a store takes in for it.
  float GetResourceAmount() override { return static_cast<float>(GetWoodAmount()); }
  bool AcceptsResource(int32_t /*kind*/) override { return false; }
  void Remove(bool deleteNow) override;
  void SetLife(float value) override;
  // The growth step (the forests' turn asks it of their growing trees):
  // 1 while the tree still grows, 0 once it is full-grown.
  int ProcessTurn() override;
  void InitDisplay(const MapCoords& at) override;
  // The sway phase of its heading, in displayBits.
  void SetSwayPhase();
  void BuildDisplayMatrix(DisplayMatrix* out) override;
  // The hand takes up any tree: a standing one is pulled out of the ground
  // (the pick-up uproots it), a flying one is caught.
  int CanPickUp(GInterfaceStatus* /*status*/) override { return 1; }
  // Taken into a hand: uprooted, then the uprooting's sound and deed for
  // the holder (none for a tree caught in flight). Answers 1.
  int PickedUp(GPlayer* holder) override;
  // Pulled out of the ground: the tree leaves its forest, so its wood is
  // no longer the forest's and no woodcutter or forest turn reaches it
  // while a hand holds it; landing upright it roots and joins one again.
  void Uproot();
  // A held tree is let go or thrown wherever the hand is, as a moving thing
  // is. Over a collector of wood (a building site's building, a store)
  // that takes it, it is given there; otherwise it flies from the hand and
  // its landing decides. Either way it leaves the hand (22).
  int CanBePutDownAt(HandThrowRecord* /*hand*/, const MapCoords& /*at*/) override { return 1; }
  int32_t PutDown(HandThrowRecord* hand, const MapCoords& at, int32_t command) override;
  // Landing from a flight: see the tree's landing (roots, or a dead tree).
  Object* Land(PhysicsObject* record, int hard) override;
  void Archive(GameArchive& ar) override;
  // Back in the map after a load without bending the footpaths again (the
  // saved footpaths already go round it), with the collision shape of the
  // size it had when it was built: growing keeps the shape walkers know;
  // a tree a hand holds stays out of it.
  void AfterLoad() override;
  void InsertInMap() override;
  // The CREATE_NEW_TREE line, once per writing pass. Answers 0.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;
  // A flying thing hit the tree: a collector of wood that takes it keeps it.
  void HitBy(PhysicsObject* record, int how) override;

  // ---- visitors and the hand ----
  // Where a visitor (a villager at work) stands by the tree: 2 away from it
  // towards the visitor, or away from the one thing already standing there.
  // 0 when two things already stand there (out unchanged), else 1.
  int FindStandingPlace(Object* visitor, MapCoords* out);
  // The point on the line from the tree towards the visitor at the
  // visitor's radius + 0.9.
  MapCoords GetApproachPoint(Object* visitor);
  // Whether the other may be shown in front of the tree: not when it is
  // half as tall again as the tree, unless the tree burns.
  bool MayAppear(Object* other);
  // Given by the hand (`face`, null for none) to a receiver: a worship
  // totem takes its worship (the tree goes, 3); a collector of wood that
  // takes it answers 3; else 0.
  int32_t GiveToTotem(Object* receiver, GInterface* face, GPlayer* player);
  // Dropped on the thing under it: 3 when that collector of wood takes it.
  int32_t GiveTo(Object* under, GPlayer* player);
  // The hand's drop onto a thing: a worship totem (unless the tree is
  // protected) or a collector of wood may take it; the drop is GiveToTotem
  // by the player whose hand holds the tree, and a tree taken leaves the
  // hand (22), one refused stays in it (0).
  int CanApplyTo(GInterfaceStatus* status, Object* target) override;
  int32_t ApplyTo(GInterfaceStatus* status, Object* target, const uint8_t* record) override;
  // The worship a totem gets for the tree: its kind's value for its size.
  float GetSacrificeValue();
  // The thud of a landing at the tree (sample 83 to 85). Answers 1.
  int PlayLandingSound();

  uint16_t displayBits = 0;
  uint8_t treeFlags = 0;
  int16_t growthCountdown = 0;
  float maxScale = 0.0f;
  GameThing* forest = nullptr;

 private:
  void LinkInList();
  void UnlinkFromList();
  // Whether the tree came down upright: its up axis within about 25
  // degrees of the vertical.
  bool LandedUpright() const;
  // The forest search of a rooting tree: the forest it joins (null: none)
  // and whether it stands near a town.
  GameThing* FindForestNear(bool* nearTown);

  Tree* nextTree_ = nullptr;
  bool listed_ = false;
  bool loading_ = false;
  // The scale the collision shape was built at (saved).
  float shapeScale_ = 0.0f;
};

// Writes the CREATE_NEW_TREE lines of every tree of the game, oldest first.
void WriteAllTreeSetupLines(std::string* out, const MapCoords* offset);
