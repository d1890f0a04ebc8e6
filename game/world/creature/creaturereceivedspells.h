// The creature miracles acting on one creature: sixteen slots, one for each
// creature spell (magic type 26 + slot), each living through waiting, taking
// effect, full and wearing off; the exclusion groups and the queue of spells
// waiting for their group; and the underlying size, strength and alignment
// the slots keep while a spell bends the visible ones.
// Contract: main (game) thread. GAME STATE: stepped by the creature's turn,
// saved with the creature. The record belongs to its creature (embedded in
// it); the spell things it names are the game's and are dropped when they go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class GameArchive;
class GameThing;
class GParticleContainer;
class Object;

inline constexpr int32_t kReceivedSpellSlots = 16;
// The first creature spell's magic type.
inline constexpr int32_t kFirstCreatureSpellType = 26;

struct ReceivedSpellSlot {
  enum State : int32_t { kIdle = 0, kWaiting = 1, kTakingEffect = 2, kFull = 3, kWearingOff = 4 };
  int32_t slot = 0;
  int32_t state = kIdle;
  // Turns left in the state; negative: endless (it keeps counting down).
  int32_t countdown = 0;
  // The creature's value before the spell (size, strength, fatness or
  // alignment by row).
  float saved = 0.0f;
  // Turns of the full state; negative: endless.
  int32_t fullLength = 0;
  GameThing* spell = nullptr;

  // Taking effect: 1 - countdown / (T x the taking-effect time); full: 1;
  // wearing off: countdown / (T x the wearing-off time); else 0. The times
  // are the creature spell's balance record's, in seconds.
  float GetProgress() const;
};

struct ReceivedSpellWaiting {
  int32_t slot = 0;
  float seconds = 0.0f;
  GameThing* spell = nullptr;
};

class CreatureReceivedSpells {
 public:
  CreatureReceivedSpells();
  // Seconds to turns: trunc(seconds x turns per second).
  static int32_t Turns(float seconds);
  // The exclusion group and sound of a slot's row (-1 and 0 outside).
  static int32_t GroupOf(int32_t slot);
  static int32_t SoundOf(int32_t slot);

  // A spell cast on the creature: renews its slot when active, else waits
  // behind its group's active spell (which is ended), else starts (two
  // seconds of waiting, then the duration in full; negative: endless).
  void Receive(Creature& c, int32_t slot, GameThing* spell, float seconds);
  // The turn's step: spells gone end their slots, then every active slot
  // counts down and runs its row's handlers or moves to its next state.
  void Update(Creature& c);

  bool IsAffectedBy(int32_t slot) const;
  bool IsAffectedByAny() const;
  bool IsGroupActive(int32_t group) const;
  // More than five spells wait: creature spells refuse the creature.
  bool IsQueueFull() const { return waiting.size() > kMostWaiting; }
  // The full state ends: full length 0, and a full slot's countdown 0.
  void EndSlot(int32_t slot);
  void EndGroup(int32_t group);
  // Every slot ended; 1 when none is active afterwards.
  int32_t EndAll();

  // The values beneath the size, strength and alignment spells: the saved
  // value of the acting slot (Big before Small, Strong before Weak, Nice
  // before Angry), else the creature's own.
  float GetUnderlyingSize(const Creature& c) const;
  void SetUnderlyingSize(Creature& c, float v);
  float GetUnderlyingStrength(const Creature& c) const;
  void SetUnderlyingStrength(Creature& c, float v);
  float GetUnderlyingAlignment(const Creature& c) const;
  void SetUnderlyingAlignment(Creature& c, float v);

  // Saved with the creature: the slots, then the waiting list (at most
  // kMostStored entries read).
  void Archive(GameArchive& ar);

  // ---- the gesture trail (the hand's trail while the creature draws a
  // gesture; stepped as the creature is drawn) ----
  // Any trail destroyed, then effect 31 at the point with the size, attached
  // to the creature.
  void StartGestureTrail(Creature& c, const TW3DVector& point, float size);
  // The trail asked to finish.
  void StopGestureTrail();
  // The trail's step at strength 1; finished (5), it is destroyed.
  void UpdateGestureTrail();
  void DestroyGestureTrail();

  // ---- the marker of where its player last directed it ----
  void MarkDirectedObject(Creature& c, Object* object);
  void MarkDirectedPosition(Creature& c, const MapCoords& at);
  void ClearDirectedMarker();
  // The point the directed pointer shows: the marked object's, else the
  // marker's; false without a marker.
  bool DirectedPoint(TW3DVector* out) const;

  static constexpr size_t kMostWaiting = 5;
  static constexpr int32_t kMostStored = 1024;

  ReceivedSpellSlot slots[kReceivedSpellSlots];
  std::vector<ReceivedSpellWaiting> waiting;
  // What the slots set on the creature: its frozen level (0..1, shown as a
  // tint), the invisible flag (villagers ignore it) and its animation speed.
  float frozenLevel = 0.0f;
  int32_t invisible = 0;
  float animationSpeed = 1.0f;
  // The gesture trail's effect and the state handed to it as it is drawn.
  GameThing* gestureTrail = nullptr;
  int32_t trailWords[12] = {};
  float trailValue = 1.0f;
  int32_t trailWord = 0;
  uint8_t trailFlag = 1;
  // The directed marker: its spot visual, the marked object, the point.
  GParticleContainer* directedVisual = nullptr;
  Object* directedObject = nullptr;
  TW3DVector directedPoint{0, 0, 0};
  uint8_t directedFlag = 0;

 private:
  void Start(int32_t slot, GameThing* spell, float seconds);
  void DropInactiveSpells();
  void CheckDirectedMarker();
  void StartWaiting();
};
