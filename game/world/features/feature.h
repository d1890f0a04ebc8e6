// Scenery features: static pieces of the land that cover several map cells
// (statues, ruins, signs, a worship site's decorations), owned by nobody and
// without a turn of their own; the animated ones (gates, doors, lids) that
// scripts open and close and that carry up to three dropped pieces; and
// flower patches.
// Contract: main (game) thread. GAME STATE: made by the land set-up, by
// scripts or from a feature's plan, in that order; saved as 116 (a feature),
// 117 (an animated one) and 266 (flowers). The animation time and the child
// display objects are drawing state only: the ground marks and the collision
// body follow the open state alone, so every machine agrees on them.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/fixed.h"

class DisplayObject;
class GAnimatedStaticInfo;
class GFeatureInfo;
class GFlowersInfo;

// The feature kinds with rules of their own.
inline constexpr int32_t kFeatureKindCreatureToy = 54;
inline constexpr int32_t kFeatureKindNeedsBuilding = 69;
// The help text of a built kind-69 feature.
inline constexpr int32_t kFeatureBuiltHelpText = 2865;

class Feature : public MultiMapFixed {
 public:
  static constexpr int32_t kSaveType = 116;
  Feature() = default;  // the save-game factory's form
  Feature(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale, float builtFraction,
          int underConstruction);
  // Bit 0 of `underConstruction`: a site with nothing built; else built with
  // the fraction given. Then the display set-up, which places it in the map.
  // Null when the heap refuses.
  static Feature* Create(const MapCoords& at, GFeatureInfo* record, float angle, float scale, float builtFraction,
                         int underConstruction);
  // The first record of the name (case ignored); the table's size when none.
  static int32_t FindInfoByName(const char* name);

  const char* GetDebugName() override { return "Feature:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetKindCode() override { return 15; }
  int32_t GetMeshIndex() override;
  // Under construction clear and the built fraction whole.
  int32_t IsBuilt() override {
    return (stateFlags & kFixedUnderConstruction) == 0 && buildProgress >= 1.0f ? 1 : 0;
  }
  int NeedsWork() override;
  int32_t GetHelpTextId() override;
  int32_t GetHelpTextParameter() override;
  // The record's index in the feature table (-1 for a record of another table).
  int32_t Kind() const;
  bool IsCreatureToyKind() const { return Kind() == kFeatureKindCreatureToy; }
  // A kind-54 feature interests the creature unless the thing is flagged 0x2000.
  bool InterestsCreature() const;
  // A plan of the feature (no owner) in its place; the feature goes. Null,
  // and the feature stays, when the plan cannot be made.
  GameThingWithPos* ReplaceWithPlan() override;
  // Its CREATE_NEW_FEATURE line, once a writing pass.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

 protected:
  // The line's position text, moved back by the offset when one is given.
  void PositionText(const MapCoords* offset, char* where, std::size_t size) const;
};

class AnimatedStatic : public Feature {
 public:
  static constexpr int32_t kSaveType = 117;
  static constexpr int32_t kPieces = 3;
  // The gate's mesh and its two collision meshes, its lamps' mesh.
  static constexpr int32_t kGateMesh = 212;
  static constexpr int32_t kGateClosedCollision = 219;
  static constexpr int32_t kGateOpenCollision = 220;
  static constexpr int32_t kLampMesh = 398;

  AnimatedStatic() = default;
  AnimatedStatic(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale, float builtFraction,
                 int underConstruction)
      : Feature(at, record, newAngle, newScale, builtFraction, underConstruction) {}
  ~AnimatedStatic() override;
  // As a feature, then on the head of the game's animated-static list.
  static AnimatedStatic* Create(const MapCoords& at, GAnimatedStaticInfo* record, float angle, float scale,
                                float builtFraction, int underConstruction);
  static int32_t FindInfoByName(const char* name);
  // The game's list, newest first, and its count (a thing leaves it when
  // removed or destroyed).
  static AnimatedStatic* ListHead();
  static int32_t ListCount();
  AnimatedStatic* NextAnimatedStatic() const { return next_; }

  const char* GetDebugName() override { return "AnimatedStatic:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void InitDisplay(const MapCoords& at) override;
  void UpdateDisplay() override;
  void SetupPhysicsBody(TW3DPhysicsBody* body) override;
  int32_t SubmitFootprint(LandscapeTrack* track, Object* other, int32_t value, FootprintCallback callback,
                          void* context) override;
  GameThingWithPos* GetPickUpThing(GameThingWithPos* /*creature*/) override { return nullptr; }
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  // Kinds 0, 1, 2 and 15 animate on screen.
  bool IsAnimatedKind() const;
  // 1 opens (the animation runs forward), anything else closes; answers the state.
  uint32_t SetOpenState(uint32_t wanted) {
    openState = wanted;
    return wanted;
  }
  // 1 for each piece of mesh 362, 4 for 364, 2 for 366.
  int32_t GetPieceBits() const;
  // Into the first empty slot; 0 (nothing changed) when all three are taken.
  int AddPiece(int32_t mesh);
  // The collision mesh of its kind and open state; -1 for none.
  int32_t CollisionMesh() const;
  bool HasGateMesh();
  // The animation time where an opened one stops (drawing).
  int32_t OpenTime() const;
  // Whether the animation is still running towards its open state's end.
  bool AnimationMoving() const;
  const DisplayObject* Child(int32_t slot) const { return children_[slot]; }

  uint32_t openState = 0;
  int32_t pieceMesh[kPieces] = {0, 0, 0};
  // Drawing state: the animation's time in milliseconds.
  int32_t animationTime = 0;

 private:
  void LinkIntoList();
  void UnlinkFromList();
  void MakePieceDisplay(int32_t slot, int32_t mesh);
  void FreeChildren();

  DisplayObject* children_[kPieces] = {nullptr, nullptr, nullptr};
  AnimatedStatic* next_ = nullptr;
};

class Flowers : public Feature {
 public:
  static constexpr int32_t kSaveType = 266;
  Flowers() = default;
  Flowers(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale)
      : Feature(at, record, newAngle, newScale, 1.0f, 0) {}
  // Built whole, then its display set-up.
  static Flowers* Create(const MapCoords& at, GFlowersInfo* record, float angle, float scale);
  const char* GetDebugName() override { return "Flowers:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetDisplayKind() override { return 1; }
  void InitDisplay(const MapCoords& at) override;
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;
  // The record's index in the flowers table.
  int32_t Kind() const;
};

// The set-up lines of the features of one map cell (each once a pass, at
// the first cell it covers).
void WriteCellFeatureLines(uint32_t row, uint32_t column, std::string* out, const MapCoords* offset);
// The animated statics' lines, oldest first.
void WriteAnimatedStaticLines(std::string* out, const MapCoords* offset);
