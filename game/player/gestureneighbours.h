// The seams of the gesture actions: the local trail of pointer points and
// its recogniser (`GestureRecogniser`), with the gesture offers and meanings
// the actions exchange with the spell, temple, creature, leash and help
// providers (asked through the game's context). The actions themselves are
// the local controller's (game/control/gestureactions.h).
// Contract: main (game) thread, LOCAL: the trail is this machine's pointer;
// what the providers answer only shapes what this machine sends and shows.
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

// Installed by the game (null: the defaults). Local-only.
void SetGestureRecogniser(GestureRecogniser* recogniser);
GestureRecogniser& TheGestureRecogniser();
