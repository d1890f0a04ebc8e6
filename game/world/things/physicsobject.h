// PhysicsObject: the physics record of a thrown, dropped or knocked thing.
// One game-wide array of records, each owning a rigid body built from its
// thing's mesh; once a turn the array is updated (prune, wake neighbours,
// twenty 0.005-second sub-steps, impacts, landing through Object::Land).
// The frame interpolates the bodies for drawing.
//
// Contract: main (game) thread only. GAME STATE: records are appended and
// removed in one order on every machine (the last record moves into a hole),
// the bodies step in array order, and nothing reads the local player, the
// camera or the clock except the sounds and lines handed to the neighbours,
// which never feed back. The array owns the records and their bodies; the
// records point at their things (not owned).
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/physics/physics_body.h"

class Object;
class GameArchive;
class GameOSFile;
class GPlayer;
class GameThing;

// A record that a release goes through: it answers its player and remembers
// the last thing released through it (the player's hand record, or the one
// a creature's player names).
class PhysicsThrower {
 public:
  virtual ~PhysicsThrower() = default;
  virtual GPlayer* GetThrowerPlayer() { return nullptr; }
  // The player's type (2: a computer player); -1 without a player.
  virtual int32_t GetThrowerPlayerType() { return -1; }
  virtual void RememberReleased(Object* /*thing*/) {}
};

// The owner of the throwers a saved game can name (the game's hand records):
// each has a key (0 and up) that names it again after a load. Installed by
// the game state while it lives; without one no thrower is carried.
// Main thread; GAME STATE (the keys are player numbers, alike everywhere).
class PhysicsThrowerKeys {
 public:
  virtual ~PhysicsThrowerKeys() = default;
  // -1 for a thrower that is not one of the owner's.
  virtual int32_t KeyOfThrower(PhysicsThrower* thrower) = 0;
  // Null for a key the owner does not hold.
  virtual PhysicsThrower* ThrowerOfKey(int32_t key) = 0;
  // The thrower that stands for a player when something other than its
  // hand throws for it (its creature): it answers that player, so what the
  // thing then hits counts for the player. Null for no player.
  virtual PhysicsThrower* ThrowerOnBehalfOf(GPlayer* player) = 0;
};
void SetPhysicsThrowerKeys(PhysicsThrowerKeys* keys);
PhysicsThrowerKeys* ThePhysicsThrowerKeys();
// The installed owner's thrower for the player (null without an owner or
// a player).
PhysicsThrower* PhysicsThrowerOnBehalfOf(GPlayer* player);

// The player's hand as the interface keeps it when it lets a thing go: its
// player, the release velocity and spin, the display position and angles at
// which it held the thing, and its flags (0x04: may take a thing from another hand).
class HandThrowRecord : public PhysicsThrower {
 public:
  GPlayer* GetThrowerPlayer() override { return player; }
  int32_t GetThrowerPlayerType() override { return playerType; }
  void RememberReleased(Object* thing) override { lastReleased = thing; }

  GPlayer* player = nullptr;
  int32_t playerType = -1;
  float velocity[3] = {0.0f, 0.0f, 0.0f};
  float spin[3] = {0.0f, 0.0f, 0.0f};
  float displayPosition[3] = {0.0f, 0.0f, 0.0f};
  float displayAngles[3] = {0.0f, 0.0f, 0.0f};
  uint32_t flags = 0;
  Object* lastReleased = nullptr;
  // The player's water-drag switch: a throw gets no water drag.
  bool noWaterDrag = false;
};

// One ripple of the landscape's table of 1024 (splashes and bobbing).
struct PhysicsRipple {
  float x = 0.0f;
  float start = 0.0f;
  float z = 0.0f;
  uint32_t inUse = 0;
  float age = 0.0f;
  float size = 0.0f;
  float grow = 0.0f;
  float alpha = 1.0f;
  float fade = 1.0f;
  float inverseRadius = 0.0f;
  int32_t ageLimit = 0;
  int32_t link = -1;
};
inline constexpr int32_t kRippleCount = 1024;
PhysicsRipple* PhysicsRipples();
int32_t PhysicsRippleCount();
void ClearPhysicsRipples();
// Fills the first free record with the ripple given (marked in use) and
// counts it; false (nothing added) when every record is in use.
bool AddPhysicsRipple(const PhysicsRipple& ripple);

// Record flags.
inline constexpr uint32_t kPhysicsAwake = 0x01;
inline constexpr uint32_t kPhysicsPushed = 0x02;
inline constexpr uint32_t kPhysicsHandThrow = 0x04;
inline constexpr uint32_t kPhysicsTestRestOnLand = 0x08;
inline constexpr uint32_t kPhysicsNoBodyCollide = 0x10;
inline constexpr uint32_t kPhysicsOption1Off = 0x20;
inline constexpr uint32_t kPhysicsOption2Off = 0x40;
inline constexpr uint32_t kPhysicsKeepsAwake = 0x80;
// Thrown by a thrower (not let fall): its landing is a show to the town it
// lands in.
inline constexpr uint32_t kPhysicsThrownShow = 0x100;

// Record kinds.
inline constexpr int32_t kPhysicsKindOrdinary = 0;
inline constexpr int32_t kPhysicsKindVillager = 1;
inline constexpr int32_t kPhysicsKindFallingTree = 2;
inline constexpr int32_t kPhysicsKindTiltedTree = 3;

inline constexpr int32_t kRecentImpactLimit = 128;

class PhysicsObject {
 public:
  float impactSpeed = 0.0f;
  TW3DVector displacement{0.0f, 0.0f, 0.0f};
  Object* object = nullptr;
  Object* ignoredObject = nullptr;
  PhysicsObject* collided = nullptr;
  PhysicsThrower* thrower = nullptr;
  TW3DPhysicsBody body;
  int32_t kind = kPhysicsKindOrdinary;
  TW3DMatrix displayCopy{};
  uint32_t flags = 0;

  // ---- the array ----
  // A flying record for the thing, or null: it cannot be thrown, never
  // flies, or already flies (its record's body is moving).
  static PhysicsObject* Start(Object* thing, const TW3DVector& velocity, const TW3DVector& spin, Object* ignored,
                              PhysicsThrower* thrower);
  // Places a new body: wakes what it overlaps and lifts it out of other
  // bodies. The record pointer is re-derived (the array may grow).
  static void PlaceNewBody(PhysicsObject** record);
  // A resting record for a thing a moving body is about to touch.
  static PhysicsObject* StartForObject(Object* thing);
  static void UpdateAll();
  static PhysicsObject* FindForObject(Object* thing);
  static Object* FindMatching(int (*predicate)(Object*, void*, void*), void* argument, void* data);
  // Brings the thing's flight to an end now (refused, null, while the
  // update runs); answers the thing that now stands for it.
  static Object* StopForObject(Object* thing, int land, int landArgument);
  static void ForgetObject(Object* thing);
  // One sub-step of the record's body alone (a thing put down falls into
  // place): prepare, environment, contact forces, integrate.
  static void Step(PhysicsObject* record);
  // The frame: every moving body's interpolated matrix into its thing's
  // display object (blend 0..1 between the last two turns).
  static void UpdateDisplays(float blend);
  // The throw preview: samples the held thing's path ahead.
  static void StartPreview(Object* thing, const TW3DVector& velocity);
  static void StopPreview();
  static bool PreviewActive();
  static int32_t ComputePreviewPath(int32_t samples);
  static const TW3DMatrix& PreviewSample(int32_t index);
  static Object* PreviewThing();
  // End of a game: every record and the preview go.
  static void ClearAll();
  // Before the map is emptied: the things in flight (in no cell) are deleted.
  static void DeleteFlyingThings();
  // An object being deleted: no record may keep pointing at it.
  static void OnObjectDeleted(Object* thing);

  // The records of a saved game, in their order, with the state of the
  // bodies that the things' own flight states leave out (resting bodies,
  // the rest counters, the previous placement, the awake flags...) and the
  // recent impacts: written after the game's record, read whole, and laid
  // over the records once every thing has run its AfterLoad.
  // A read keeps the records aside for ApplyLoaded; false when refused.
  static bool ArchiveAll(GameArchive& ar);
  static void ApplyLoaded();

  static int32_t Count();
  static int32_t Capacity();
  static PhysicsObject* At(int32_t index);
  static int32_t RecentImpactCount();
  static bool UpdateRunning();
  // The thrower's player (null without a thrower).
  static GPlayer* GetThrowerPlayer(const PhysicsObject* record);

  // Impact effects of a record (sound, dust, the recent-impact list).
  static void ImpactEffects(PhysicsObject* record, const TW3DVector& at, Object* other, int32_t severity);
};

// The two impact sound tables by material (0..32).
int32_t ImpactSoundA(int32_t material);
int32_t ImpactSoundB(int32_t material);

// The delivery sounds start again from 156 (a new game).
void ResetDeliverySounds();

// The physics ground over the installed landscape query (heights, normals,
// the sea test), installed when no other ground is (tests install their own).
void InstallPhysicsGround();
