// The seams of the gesture actions: the local trail of pointer points and
// its recogniser (`GestureRecogniser`), and what the actions ask of the
// spell, temple, creature, leash and help subsystems (`GestureNeighbours`,
// installed by the game; the defaults answer "none"), with the gesture
// offers and meanings they exchange. The actions themselves are the local
// controller's (game/control/gestureactions.h).
// Contract: main (game) thread, LOCAL: the trail is this machine's pointer;
// what the neighbours answer only shapes what this machine sends and shows.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class Object;

inline constexpr int32_t kGestureCount = 24;
inline constexpr int32_t kGestureDropCancel = 5;
inline constexpr int32_t kGestureHidden = 23;
inline constexpr float kGesturePauseSeconds = 0.4f;
inline constexpr float kSpellGestureLifetime = 5.0f;
inline constexpr int32_t kSpellSeedKinds = 30;

// Offer kinds.
enum GestureOfferKind : int32_t {
  kOfferNone = 0,  // also drop and cancel
  kOfferFightMove = 1,
  kOfferCreatureCommand = 2,
  kOfferLeashMode1 = 4,  // 4..6: leash modes 1..3
  kOfferIconOpen1 = 8,
  kOfferIconOpen2 = 9,
  kOfferPlayerSpell = 10,
  kOfferSpell = 11,
  kOfferHeldSeedSpell = 12,
  kOfferCancelWorship = 13,
  kOfferWorship0 = 14,  // 14..16: worship spells 0..2
};

struct GestureOffer {
  int32_t kind = kOfferNone;
  int32_t a = -1, b = -1, c = -1;
};

// The gesture meanings of the spell-system balance record.
struct GestureMeanings {
  int32_t iconGestures[2] = {0, 0};
  int32_t playerSpellGesture = 0;
  int32_t creatureCommandGesture = 0;
  int32_t creatureFightGesture = 0;
  int32_t leashGestures[3] = {0, 0, 0};
  float iconTimeLimit = 0.0f;     // seconds
  float commandTimeLimit = 0.0f;  // seconds
};

// A temple spell icon as the icon selection sees it.
struct GestureIcon {
  int32_t seedKind = -1;           // 0..29
  int32_t gestures[3] = {0, 0, 0};  // 0 ends the sequence
  bool usable = false;             // this status may use it
};

// A held worship-site seed's three spells.
struct WorshipSeed {
  int32_t iconThing = 0;  // the worship spell icon (heap offset) command 106 names
  int32_t spells[3] = {-1, -1, -1};
  int32_t gestures[3] = {0, 0, 0};
  bool canCast[3] = {false, false, false};  // the icon accepts this status for the slot
};

// The local trail of pointer points and its recogniser.
class GestureRecogniser {
 public:
  virtual ~GestureRecogniser() = default;
  virtual void Reset() {}
  virtual void AddPoint(const TW3DVector& /*world*/, int32_t /*x*/, int32_t /*y*/) {}
  // A screen point with the last world point again.
  virtual void AddScreenPoint(int32_t /*x*/, int32_t /*y*/) {}
  virtual int32_t Count() { return 0; }
  // The trail's last world point; false while the trail is empty.
  virtual bool LastWorldPoint(TW3DVector* /*out*/) { return false; }
  virtual bool IsRecognised(int32_t /*gesture*/) { return false; }
  // The drawn gesture's place and size.
  virtual bool ResultPlace(int32_t /*gesture*/, TW3DVector* /*place*/, float* /*size*/) { return false; }
  // The trail's success effect.
  virtual void ShowSuccess() {}
};

class GestureNeighbours {
 public:
  virtual ~GestureNeighbours() = default;
  virtual GestureMeanings Meanings() { return GestureMeanings{}; }
  // Views and input.
  virtual bool TempleShown() { return false; }
  virtual bool PointerOverPanel() { return false; }
  // The camera moved this frame, no dynamic light is on and the camera mode
  // follows no thing.
  virtual bool CameraMovedUnfollowed() { return false; }
  virtual bool FirstButtonActive() { return false; }
  // Held things (null: nothing).
  virtual int32_t SeedGesture(Object* /*held*/) { return 0; }
  virtual int32_t SeedRow(Object* /*held*/) { return -1; }
  virtual bool IsMagicFireball(Object* /*thing*/) { return false; }
  virtual bool WorshipSeedOf(Object* /*held*/, int32_t /*player*/, WorshipSeed* /*out*/) { return false; }
  // The held thing's own answer (Object::AllowsGestureDrop).
  virtual bool AllowsGestureDrop(Object* held);
  // The player.
  virtual bool CanOpenIconSelection(int32_t /*player*/, int32_t /*gesture*/) { return false; }
  virtual bool CanCastGestureSpell(int32_t /*player*/) { return false; }
  virtual bool CanReleaseByGesture(int32_t /*player*/) { return false; }
  virtual bool CanCastIconSpell(int32_t /*player*/, int32_t /*seedKind*/) { return false; }
  virtual bool IsSpellAvailable(int32_t /*player*/, int32_t /*spell*/) { return false; }
  // The spell icons of the player's temple (at most `room`); the count.
  virtual int32_t TempleIcons(int32_t /*player*/, GestureIcon* /*out*/, int32_t /*room*/) { return 0; }
  // The player's creature.
  virtual bool HasCreature(int32_t /*player*/) { return false; }
  virtual int32_t CreatureThing(int32_t /*player*/) { return 0; }
  virtual bool CreatureFighting(int32_t /*player*/) { return false; }
  // The owning player of the creature's command (-1 nobody).
  virtual int32_t CreatureOwner(int32_t /*player*/) { return -1; }
  virtual int32_t CreatureCommandCount(int32_t /*player*/) { return 0; }
  virtual int32_t CreatureQueuedFightMoves(int32_t /*player*/) { return 0; }
  virtual bool CreatureHasOpponent(int32_t /*player*/) { return false; }
  // A fight move at a thing under the pointer: the zone of the hit (3 on the
  // own creature; 0, 1, 2 from the top down on its opponent), with the arm
  // posed towards the pointer; -1 when the thing is neither.
  virtual int32_t FightZone(int32_t /*player*/, Object* /*thing*/) { return -1; }
  // The move queued on the player's creature (own: at itself).
  virtual void QueueFightMoveAt(int32_t /*player*/, int32_t /*zone*/, bool /*own*/) {}
  // A move at a land point, turned into the creature's frame and queued;
  // false when the point is beyond its reach.
  virtual bool QueueLandFightMove(int32_t /*player*/, const MapCoords& /*point*/) { return false; }
  // The creature's attention: whether the thing takes it.
  // The thing's own answer (Object::AcceptsCreatureAttention).
  virtual bool AcceptsCreatureAttention(Object* thing);
  virtual bool IsOneOffSeed(Object* /*thing*/) { return false; }
  // The spell-seed rows a creature can cast and this one knows (count).
  virtual int32_t CreatureSpellRows(int32_t /*player*/, int32_t* /*rows*/, int32_t* /*gestures*/, int32_t* /*spells*/,
                                    int32_t /*room*/) {
    return 0;
  }
  // Aims and queues the fight move on the own creature; false when the aim
  // cannot be computed.
  virtual bool AimFightMove(int32_t /*player*/, int32_t /*row*/) { return true; }
  virtual int32_t LeashMode(int32_t /*player*/) { return 1; }
  virtual bool CreatureAllowsLeashMode(int32_t /*player*/, int32_t /*mode*/) { return false; }
  virtual bool LeashAttachedEmpty(int32_t /*player*/) { return false; }
  // The hidden gesture: the first land, single player, story scripts on.
  virtual bool HiddenGestureAllowed() { return false; }
  virtual void StartHiddenScript() {}
  // Local shows.
  virtual void HelpEvent(int32_t /*event*/) {}
  virtual void StopHandEffects() {}
  virtual void ShowOffers(const GestureOffer* /*offers*/) {}
};

// Installed by the game (null: the defaults). Local-only.
void SetGestureRecogniser(GestureRecogniser* recogniser);
GestureRecogniser& TheGestureRecogniser();
void SetGestureNeighbours(GestureNeighbours* neighbours);
GestureNeighbours& TheGestureNeighbours();
