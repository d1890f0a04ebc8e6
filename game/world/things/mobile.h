// The mobile layer: Mobile (the base of everything that is not fixed) and
// MobileObject (loose props in the mobile lists: balls, tokens, droppings,
// crops), with the track a script can make one follow, and the running sum
// of their positions that the per-turn synchronisation check carries.
// Contract: main (game) thread only. GAME STATE: every MobileObject is on
// the game's mobile-object list (newest first) for its whole life; the sum
// wraps at 32 bits and is never reset.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/object.h"

class DataPath;
class GPlayer;

class Mobile : public Object {
 public:
  Mobile() = default;
  Mobile(const MapCoords& at, GObjectInfo* record);
  void Archive(GameArchive& ar) override;
  // Lands where the hand lets it go, never as a throw; answers 22.
  int32_t ApplyThrowImpact(HandThrowRecord* hand, int throwFlag) override;
  int CanBePutDownAt(HandThrowRecord* /*hand*/, const MapCoords& /*at*/) override { return 1; }
  int32_t PutDown(HandThrowRecord* hand, const MapCoords& /*at*/, int32_t /*command*/) override {
    return ApplyThrowImpact(hand, 0);
  }
  // A moving thing stands on one circle at its map position, sized by its
  // reach against the other thing (the single-circle footprint).
  int32_t SubmitFootprint(LandscapeTrack* track, Object* other, int32_t value, FootprintCallback callback,
                          void* context) override;
  // Clears the link and the flag that follows it (the two bytes of the
  // saved value), as the pots' and similar things' constructors do.
  void ClearLink() { savedValue = 0; }

  // Nothing reads it but the save game: a link byte then a flag byte.
  uint16_t savedValue = 0;
};

// A recorded track: its point count and the world point of an index (the
// camera module's tracks; stand-in loader below).
class RecordedTrack {
 public:
  virtual ~RecordedTrack() = default;
  virtual int32_t PointCount() const = 0;
  virtual TW3DVector PointAt(int32_t index) const = 0;
  virtual float Duration() const = 0;
};
// Loads the recorded track of a number (null when it cannot). Stand-in: the
// camera module's LoadCameraTrack; tests and the game install a loader.
using TrackLoader = RecordedTrack* (*)(int32_t trackNumber);
void SetTrackLoader(TrackLoader loader);
RecordedTrack* LoadRecordedTrack(int32_t trackNumber);

class DataPath : public GameThing {
 public:
  ~DataPath() override;
  const char* GetDebugName() override { return "DataPath:"; }
  int32_t GetSaveType() override { return 153; }
  void Archive(GameArchive& ar) override;
  int32_t PointCount() const { return track != nullptr ? track->PointCount() : 0; }
  // The world point at the current position (from the first point when the
  // direction is non-zero, else from the last), clamped to the track.
  TW3DVector CurrentPoint() const;

  RecordedTrack* track = nullptr;  // owned
  int32_t trackNumber = 0;
  float endFraction = 1.0f;
  int32_t direction = 1;
  float position = 0.0f;
  float stepPerTurn = 0.0f;
  float speed = 0.0f;
};

class MobileObject : public Mobile {
 public:
  MobileObject() = default;
  MobileObject(const MapCoords& at, GObjectInfo* record, GameThing* owner, float angle, float scale);
  ~MobileObject() override;
  // By the record: 5 droppings, kind 15 a crop, kind 21 a creed, anything
  // else a plain object; then the display set-up.
  static MobileObject* Create(const MapCoords& at, GObjectInfo* record, GameThing* owner, float angle, float scale);

  const char* GetDebugName() override { return "MobileObject:"; }
  int32_t GetSaveType() override { return 83; }
  // 14 for mobile-object kind 4, 13 for kind 5, else 19.
  int32_t GetKindNumber() override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  int32_t GetMeshIndex() override;
  float GetPitch() override { return tilt1; }
  float GetRoll() override { return tilt2; }
  void InitDisplay(const MapCoords& at) override;
  void SetOrientation(float pitch, float newAngle, float roll) override;
  void SetOrientationAndScale(float pitch, float newAngle, float roll, float newScale) override;
  void BuildDisplayMatrix(DisplayMatrix* out) override;
  int CanBeThrown() override { return 1; }
  // The record's index in the mobile-object table; -1 outside it.
  int32_t RecordNumber() const;
  int32_t MobileKind() const;
  // Records 17, 18 and 19 are the collectable tokens.
  bool IsToken() const;

  // The physics material: the tokens 21, 22 and 23; else 1 (it can be thrown).
  virtual int32_t GetPhysicsMaterial();
  int32_t IsPhysical() override { return GetPhysicsMaterial(); }
  // Token kind 0 for the tokens, else -1.
  int32_t GetTokenKind() { return IsToken() ? 0 : -1; }
  virtual int32_t GetFirstNumericCode() { return 20; }
  virtual int32_t GetSecondNumericCode() { return 6; }
  float GetWeighting() { return GetSecondNumericCode() == 6 ? 0.7f : -0.3f; }
  // Puts the thing down: tokens at height 0; anything else falls into place
  // (a flight from rest, a landscape test unless skipped, one physics step).
  void Settle(int skipLandscapeTest) override;
  // Collecting (the collectors are the towns', asked through TownSystem): a
  // token offers itself to a collector of its kind; handed over, 3 when the
  // collector takes it, else 0.
  virtual int OffersItselfTo(Object* collector);
  virtual int32_t HandTo(Object* collector, GPlayer* player);
  // A token hit by a collector of its kind is collected for the impact's player.
  void HitBy(PhysicsObject* record, int how) override;

  // 1, or 0 when the track cannot be loaded (the object then follows none).
  int StartFollowingPath(int32_t trackNumber, float startFraction, float endFraction, int32_t direction);
  // The path follower's per-turn step.
  int PathStep();
  // Once per game turn: every mobile object's x then z into the running sum.
  static void AddPositionsToSyncCheck();
  // Once per writing pass, the CREATE_MOBILEOBJECT line that makes the
  // thing again where it is now (its position moved back by `offset` when
  // given): record number, angle and scale in thousandths (truncated). A
  // thing with an owner (a field's crop) is made again by its owner, and
  // one without a record of the table cannot be named: neither is written.
  // Answers 1 when it wrote.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  GameThing* owner = nullptr;
  float tilt1 = 0.0f;
  float tilt2 = 0.0f;
  DataPath* path = nullptr;
};

class Poo : public MobileObject {
 public:
  using MobileObject::MobileObject;
  const char* GetDebugName() override { return "Poo:"; }
  int32_t GetSaveType() override { return 107; }
  int32_t GetPhysicsMaterial() override { return 12; }
  int32_t GetFirstNumericCode() override { return 25; }
  int32_t GetSecondNumericCode() override { return 1; }
};

class FieldCrop : public MobileObject {
 public:
  FieldCrop() = default;
  FieldCrop(const MapCoords& at, GObjectInfo* record, GameThing* owner, float angle, float scale);
  const char* GetDebugName() override { return "FieldCrop:"; }
  int32_t GetSaveType() override { return 108; }
  // A value above 0 is stored and sets the scale (life x growth factor);
  // anything else removes the crop.
  void SetLife(float value) override;
  int IsObstacleFor(Object* creature) override;
  int32_t GetPhysicsMaterial() override { return 6; }
  // The hull of a crop: its mass, display height, radius and scale.
  void SetupPhysicsBody(TW3DPhysicsBody* body) override;
  void Settle(int /*skipLandscapeTest*/) override {}
  int32_t GetSecondNumericCode() override { return 6; }
  // A crop offers itself to a collector of kind 0.
  int OffersItselfTo(Object* collector) override;
  int32_t HandTo(Object* collector, GPlayer* player) override;
  // Taken by a hand: a food pile made from the crop takes its place in the
  // hand and the crop goes; answers 0 (the crop itself is never held). When
  // no pile is made the crop stays where it is.
  int PickUp(GInterfaceStatus* status) override;
};

// Writes the set-up lines of the mobile objects in one map cell: its pots'
// CREATE_POT lines first, then the CREATE_MOBILEOBJECT lines, each fixed
// list then mobile list; the mobile list is written oldest first (it is
// pushed at the head), so a land read back keeps its order.
void WriteCellMobileObjectLines(uint32_t row, uint32_t column, std::string* out, const MapCoords* offset);

// The path followers' per-turn step (the game's global lists).
void ProcessPathFollowers();
// The running synchronisation sum of mobile-object positions.
uint32_t MobileSyncSum();
void ResetMobileSyncSum();
// The crop growth scale factor of a mobile-object record (block offset 8).
float CropGrowthFactor(GObjectInfo* record);
