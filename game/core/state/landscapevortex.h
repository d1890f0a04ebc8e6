// Landscape vortices: a swirling opening in the ground that carries the
// people, animals and things of one land to the next. An in-vortex swallows
// what stands near it (or is thrown into it) and writes it to its store; an
// out-vortex throws the stored things out again, or fresh villagers when
// nothing is stored; a volcano only shows. Opening takes 7 seconds, during
// which the two carrying kinds level the ground round their centre; closing
// takes 7 seconds, after which the vortex removes itself.
// Contract: main (game) thread. GAME STATE: states, ground, swallowing and
// emission follow turns alone, alike on every machine, headless or drawn.
// The pull that carries a swallowed thing into the centre is the vortex's
// particle effect (its vortex rule, vortexcapture.h): the vortex hands it a
// capture, the rule tells the vortex when it takes the thing and carries it
// down; without the effect a swallowed thing is accepted at once. The game heap owns a vortex until its
// removal; the store is the vortex's; flock, group, town and the emitted
// things are references.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/systems/vortexcapture.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/object.h"

class GameArchive;
class VortexSave;
class Animal;
class Villager;
class LandscapeVortexIn;
class LandscapeVortexOut;

inline constexpr int32_t kVortexKindIn = 0;
inline constexpr int32_t kVortexKindOut = 1;
inline constexpr int32_t kVortexKindVolcano = 2;
// The object type the script host's containers and the hand read.
inline constexpr int32_t kVortexObjectType = 23;
inline constexpr int32_t kVortexMobileStaticRow = 12;
// The object flag an out-vortex puts on what it throws out and takes off
// when it goes: the protected flag, so a thing on its way out neither dies
// nor is taken up by a hand while its vortex tracks it.
inline constexpr uint16_t kObjectFromVortex = kObjectProtected;

// The time curves, t seconds into the state.
float VortexOpenness(int32_t state, float t);
float VortexEasedOpenness(int32_t state, float t);
float VortexTextureStrength(int32_t state, float t);

class LandscapeVortex : public MobileStatic {
 public:
  static constexpr int32_t kStateIdle = 0;
  static constexpr int32_t kStateOpen = 1;
  static constexpr int32_t kStateOpening = 2;
  static constexpr int32_t kStateClosing = 3;
  static constexpr float kRadius = 50.0f;
  static constexpr float kStateSeconds = 7.0f;
  static constexpr int32_t kGroundSide = 11;

  LandscapeVortex();  // the save-game factory's form (it joins the list)
  explicit LandscapeVortex(const MapCoords& at, int32_t newKind);
  ~LandscapeVortex() override;

  int32_t GetObjectType() override { return kVortexObjectType; }
  int32_t GetMeshIndex() override { return 559; }
  int CanBeThrown() override { return 0; }
  int CanBePickedUp(HandThrowRecord* /*hand*/) override { return 0; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  // Placing a made vortex: its centre, its row's first state, its display
  // on the map (a loaded one only takes its display).
  virtual void Place(const MapCoords& at);
  void Open();
  void Close();
  float SecondsInState() const;
  // The kind's own turn step.
  virtual void Step() {}
  // The whole turn of the vortex; false when it removed itself.
  bool Turn();

  // The game's vortices, newest first.
  static const std::vector<LandscapeVortex*>& All();
  // Every vortex removed and the ground they reshaped put back (a reset).
  static void RemoveAll();
  // The list in its order and the ground corners the vortices reshaped.
  static void ArchiveList(GameArchive& ar);

  int32_t kind = kVortexKindIn;
  float radius = kRadius;
  int32_t state = kStateIdle;
  int32_t stateTurn = 0;
  float centre[3] = {0, 0, 0};
  float lastEased = 0.0f;
  float average = 0.0f;
  std::vector<uint8_t> captured;  // the 11 x 11 corner heights, x outer

 protected:
  void ShapeGround(float eased);
};

class LandscapeVortexIn final : public LandscapeVortex, public VortexTaker {
 public:
  static constexpr int32_t kSaveType = 27;
  LandscapeVortexIn() = default;
  explicit LandscapeVortexIn(const MapCoords& at) : LandscapeVortex(at, kVortexKindIn) {}
  // Lets go of the pull's effect.
  ~LandscapeVortexIn() override;
  const char* GetDebugName() override { return "MagicVortexIn:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Place(const MapCoords& at) override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void Step() override;
  // A thing near the open vortex or thrown into it.
  void Swallow(Object* thing, const float velocity[3], bool thrown);
  // A swallowed thing reached the centre: out of its town, into the store,
  // out of the world. False for a thing that had come out of a vortex.
  bool Accept(Object* thing);
  // The pull's rule carries the thing from now on: out of its town and into
  // the store (the rule takes it out of the world at the centre).
  void TakeObject(GameThing* thing) override;

  // Whether the vortex takes the thing (things, villagers and animals).
  static bool MayEnter(Object* thing);

  VortexSave* store = nullptr;
  int32_t counters[5] = {0, 0, 0, 0, 0};  // [0] the things stored
  // The pull: the vortex's particle effect (its own; none when the effect
  // cannot be made).
  GameThing* pullEffect = nullptr;

 private:
  bool Store(Object* thing);
  void StepPull();
  void ReleasePull();
};

class LandscapeVortexOut final : public LandscapeVortex {
 public:
  static constexpr int32_t kSaveType = 28;
  static constexpr int32_t kMaxPeople = 30;
  LandscapeVortexOut() = default;
  explicit LandscapeVortexOut(const MapCoords& at) : LandscapeVortex(at, kVortexKindOut) {}
  const char* GetDebugName() override { return "MagicVortexOut:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Place(const MapCoords& at) override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void Step() override;
  void SetTarget(const MapCoords& at, int32_t valueA, int32_t valueB, GameThing* group);
  void SetTown(GameThing* newTown) { town = newTown; }
  // A villager joins the vortex's town, an animal its flock (doves are let
  // go); the rest are tracked and thrown out.
  void Emit(Object* thing, float heading);
  void ThrowOut(Object* thing, float heading, float strength);
  bool Tracks(const Object* thing) const;

  VortexSave* store = nullptr;
  GameThing* flock = nullptr;
  GameThing* group = nullptr;
  GameThing* town = nullptr;
  MapCoords target;
  int32_t values[2] = {0, 0};
  // Things emitted, wood emitted, food emitted, people emitted, spare.
  int32_t counters[5] = {0, 0, 0, 0, 0};
  std::vector<Object*> emitted;

 private:
  void JoinFlock(Animal* animal);
  void JoinGroup(Villager* villager);
};

class LandscapeVortexVolc final : public LandscapeVortex {
 public:
  static constexpr int32_t kSaveType = 26;
  LandscapeVortexVolc() = default;
  explicit LandscapeVortexVolc(const MapCoords& at) : LandscapeVortex(at, kVortexKindVolcano) {}
  const char* GetDebugName() override { return "MagicVortexVolc:"; }
  int32_t GetSaveType() override { return kSaveType; }
};

// Kind 0, 1 or 2 with radius 50, placed; any other kind gives none.
LandscapeVortex* CreateLandscapeVortex(const MapCoords& at, int32_t kind);
// The age an out-vortex's new villager is made with, drawn from the
// synchronised generator: every fifth person 1..9, the others 16..21.
uint32_t VortexPersonAge(int32_t personNumber);
// Whether an out-vortex has emitted the thing and still tracks it.
bool IsInAnyVortex(const Object* thing);
// Every vortex's turn (the spells' step).
void UpdateAllVortices();
