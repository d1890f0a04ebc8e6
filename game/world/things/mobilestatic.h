// Mobile statics (things that lie on the ground like fixed ones, linked into
// the fixed lists of the cells they cover, but can be picked up, thrown or
// collected: stones, logs, fragments) and base-only objects (decorations
// without a place in the map cells, drawn through one shared display object
// and registered with the landscape as static casters).
// Contract: main (game) thread only. GAME STATE: both are made by the set-up
// files and scripts in file order; the base-only list runs newest first.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/fixed.h"

class MobileStatic : public MultiMapFixed {
 public:
  MobileStatic() = default;
  MobileStatic(const MapCoords& at, GObjectInfo* record, GameThing* owner, float angle, float scale);
  // Record 6 (base-only) answers null; record 8 is a bonfire of strength
  // 100; static kind 2 a rock; anything else a MobileStatic. Then the
  // display set-up.
  static MobileStatic* Create(const MapCoords& at, GObjectInfo* record, GameThing* owner, int32_t extra, float angle,
                              float scale);
  // Record 6 makes a GBaseOnly, record 7 nothing; then the four-value
  // orientation on what was made. Answers the thing made (an Object).
  static Object* CreateOriented(const MapCoords& at, GObjectInfo* record, GameThing* owner, int32_t extra,
                                float tilt1, float heading, float tilt2, float scale);

  const char* GetDebugName() override { return "MobileStatic:"; }
  int32_t GetSaveType() override { return 84; }
  // 12 when the thing is in the creature's category of things, else 19
  // (the category query belongs to the creature's mind: no thing is in it
  // until the creature is built).
  int32_t GetKindNumber() override { return HasCategory() != 0 ? 12 : 19; }
  int32_t GetSortClass() override { return 8; }
  void Archive(GameArchive& ar) override;
  int32_t GetMeshIndex() override;
  float GetPitch() override { return tilt1; }
  float GetRoll() override { return tilt2; }
  void InitDisplay(const MapCoords& at) override;
  void SetOrientation(float pitch, float newAngle, float roll) override;
  void SetOrientationAndScale(float pitch, float newAngle, float roll, float newScale) override;
  void BuildDisplayMatrix(DisplayMatrix* out) override;
  int IsInGoodRepair() override { return IsActive(); }
  int IsObstacleFor(Object* creature) override { return Object::IsObstacleFor(creature); }
  int BlocksBuilding() override { return 0; }
  int CanBeThrown() override { return 1; }
  void GetBoundingSphere(TW3DVector* centre, float* radius) override;
  int IsShown() override;
  // The owner's player, else the neutral player.
  GPlayer* GetPlayer() override { return owner != nullptr ? owner->GetPlayer() : GameThing::GetPlayer(); }

  // The kind queries (m: the record's mesh index, r: its record number).
  int32_t RecordNumber() const;
  int32_t StaticKind() const;
  bool IsGroupAPiece();
  bool IsGroupBPiece();
  int32_t GetTokenKind() { return IsGroupBPiece() ? 1 : -1; }
  int32_t GetPhysicsMaterial();
  // The toys are the things of the toys' physics materials: the ball (14),
  // the die (15) and the cuddly toy (16), game pieces by their meshes; the
  // bowling ball and the skittle are pieces but no toys.
  bool IsToyBall() { return GetPhysicsMaterial() == 14; }
  bool IsToyDie() { return GetPhysicsMaterial() == 15; }
  bool IsCuddlyToy() { return GetPhysicsMaterial() == 16; }
  // The toy query: only mobile statics answer it, so it is theirs alone.
  bool IsToy() { return IsToyBall() || IsToyDie() || IsCuddlyToy(); }
  int32_t IsPhysical() override { return GetPhysicsMaterial(); }
  int IsMovableStatic() override { return 1; }
  // A toy may be lifted as any object; no other static.
  GameThingWithPos* GetPickUpThing(GameThingWithPos* creature) override {
    return IsCreatureToy() != 0 ? Object::GetPickUpThing(creature) : nullptr;
  }
  // Rocks knock like stone; the rest like wood.
  int32_t GetImpactMaterial() override { return GetPhysicsMaterial() == 3 ? 7 : 0; }
  // Group B pieces are worth their whole value; nothing else counts.
  int32_t GetPieceValue();
  int IsLight();
  int32_t GetSecondNumericCode();
  float GetWeighting();
  float GetSizeWeighting() { return IsGroupAPiece() ? 0.9f : 0.4f; }
  // Puts the thing down: height 0 (the landscape is never tested).
  void Settle(int skipLandscapeTest) override;
  // A group B piece tells the creature's mind as any object does; the rest
  // as movable objects do.
  void NotifyCreatureMind(Object* mind, Object* creature, int32_t a, int32_t b) override;

  // Collecting (the collectors are the towns', asked through TownSystem).
  // Whether it offers itself to the collector: a kind-49 part only to an
  // animated static of record 1; else a group B piece to a collector of kind 1.
  int OffersItselfTo(Object* collector);
  // Handed to the collector for the player: 3 when taken, else 0. A kind-49
  // part given to an animated static leaves a fading copy and removes itself.
  int32_t HandTo(Object* collector, GPlayer* player);
  // A group B piece thrown into a building site or pen that takes it answers
  // 3; anything else lands as any object does (22).
  int32_t ApplyThrowImpact(HandThrowRecord* hand, int throwFlag) override;
  int32_t PutDown(HandThrowRecord* hand, const MapCoords& /*at*/, int32_t /*command*/) override {
    return ApplyThrowImpact(hand, 0);
  }
  // An unprotected group B piece hit by a collector of kind 1 is collected
  // for the player of the impact.
  void HitBy(PhysicsObject* record, int how) override;

  // Appends its CREATE_MOBILE_STATIC line (position moved back by `offset`
  // when given) when it has no owner and is not yet visited in this pass,
  // then its artifact's line, and marks every exact duplicate of it in its
  // cell (same place, height and record) visited. A thing with an owner is
  // only marked visited. Always answers 0.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  GameThing* owner = nullptr;
  float tilt1 = 0.0f;
  float tilt2 = 0.0f;
};

// Writes the CREATE_MOBILE_STATIC lines of the mobile statics in one map
// cell's fixed list (each thing once per pass, at the first cell it covers).
void WriteCellMobileStaticLines(uint32_t row, uint32_t column, std::string* out, const MapCoords* offset);

class GBaseOnly : public Object {
 public:
  GBaseOnly() = default;
  GBaseOnly(const MapCoords& at, GObjectInfo* record) : Object(at, record) {}
  // The shared display object is never this thing's to free.
  ~GBaseOnly() override { display = nullptr; }
  static GBaseOnly* Create(const MapCoords& at, GObjectInfo* record);
  // Releases every static caster and empties the list (a game's end).
  static void ReleaseAll();
  static GBaseOnly* ListHead();
  // A value that changes whenever a thing joins or leaves the base-only list
  // (the display's cue that the blocks' base-only things changed).
  static uint32_t ListChanges();
  static void NoteListChanged();
  // The display object every base-only thing is drawn through (null until
  // the first one is set up).
  static DisplayObject* SharedDisplay();

  const char* GetDebugName() override { return "GBaseOnly:"; }
  int32_t GetSaveType() override { return 246; }
  int32_t GetMeshIndex() override;
  void InitDisplay(const MapCoords& at) override;
  int SharesDisplay() override { return 1; }
  void Remove(bool deleteNow) override;
  // Draws through the shared display object, placed at this thing's point.
  void UpdateDisplay() override;
  // Appends its CREATE_BASE line when not yet visited in this pass; answers
  // MarkVisited's value.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;
  static void WriteAllSetupLines(std::string* out, const MapCoords* offset);

  GBaseOnly* next = nullptr;
  // Bookkeeping only (never saved): on the base-only list.
  bool listed = false;
  int32_t casterHandle = 0;  // the landscape's static-caster record; 0 none
};

// The landscape's static casters (stand-in: the renderer registers the
// mesh under the thing's shadow; here a count and a handle).
int32_t StaticCasterCount();
