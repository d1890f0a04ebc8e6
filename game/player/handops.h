// What a placed thing answers to the hand: may it be picked up, thrown,
// interacted with, applied, given to. Every answer is a rule of the thing's
// class and state, so every machine gives the same answer.
// Contract: main (game) thread. GAME STATE: the answers decide whether a
// command acts; they read only the thing and the status.
//
// Stand-in for the hand-interaction slots of `Object`: the things' own
// classes (villagers, buildings, spells, features) will answer through their
// own overrides. Until then the answers come from this table: a `Living` is
// villager-class (it may be picked up, thrown and dropped), and a table
// registered for an object type answers for things of that type
// (`SetHandOperationsForType`); every other thing answers through its own
// `Object` operations (whose defaults are those below): the apply-at pair is
// the thing's put-down pair (`CanBePutDownAt`, `PutDown` through the
// player's hand record). The reward and keeps-lock answers stay this
// table's alone.
#pragma once

#include <cstdint>

class Object;
class GInterfaceStatus;
struct MapCoords;

// The operation results the interface interprets (FinishHandAction).
inline constexpr int32_t kHandResultKeep = 3;        // the held thing stays; nothing else
inline constexpr int32_t kHandResultNothing = 5;     // gives 0
inline constexpr int32_t kHandResultPop = 22;        // the thing leaves the hand
inline constexpr int32_t kHandResultPlace = 23;      // leaves the hand and is put at the point
inline constexpr int32_t kHandResultPopStatus = 24;  // leaves the status only

// Object flag bits the hand reads or sets (GameThingWithPos::mapFlags).
inline constexpr uint16_t kHandFlagHeld = 0x0004;    // in a hand (out of the map)
inline constexpr uint16_t kHandFlagLocked = 0x0010;  // locked for a long action
inline constexpr uint16_t kHandFlagNoHand = 0x0020;  // the hand may not take it
inline constexpr uint16_t kHandFlagFlying = 0x0040;  // in flight
inline constexpr uint16_t kHandFlagNoGive = 0x0400;  // refuses things given by hand
inline constexpr uint16_t kHandFlagBusy = 0x2000;    // busy with something else

// The answers of one class of things. Defaults: the `Object` defaults.
struct HandOperations {
  int (*canPickUp)(Object* thing, GInterfaceStatus* status) = nullptr;          // no
  int (*canInteract)(Object* thing, GInterfaceStatus* status) = nullptr;        // no
  // The thing goes to the status's hand (1: taken; anything else refuses).
  int (*pickUp)(Object* thing, GInterfaceStatus* status) = nullptr;             // yes
  int (*interact)(Object* thing, GInterfaceStatus* status) = nullptr;           // yes
  int (*isThrowable)(Object* thing) = nullptr;                                  // no
  int (*canDropAtPoint)(Object* held, GInterfaceStatus* status, const MapCoords& point) = nullptr;  // no
  int (*canApplyAt)(Object* held, GInterfaceStatus* status, const MapCoords& point) = nullptr;  // no
  int32_t (*applyAt)(Object* held, GInterfaceStatus* status, const MapCoords& point, const uint8_t* record) =
      nullptr;                                                                  // 0
  int (*canApplyTo)(Object* held, GInterfaceStatus* status, Object* target) = nullptr;  // no
  int32_t (*applyTo)(Object* held, GInterfaceStatus* status, Object* target, const uint8_t* record) = nullptr;
  int (*acceptsFromHand)(Object* receiver, GInterfaceStatus* status, Object* held) = nullptr;  // no
  int32_t (*receive)(Object* receiver, GInterfaceStatus* status, Object* held) = nullptr;     // 22
  int (*canSelectLock)(Object* thing, GInterfaceStatus* status) = nullptr;      // no
  int (*needsInfluence)(Object* thing) = nullptr;                               // yes
  int (*isSprinkled)(Object* thing) = nullptr;                                  // no
  int (*needsLockToApply)(Object* thing, GInterfaceStatus* status) = nullptr;   // no
  int (*isHandTarget)(Object* thing) = nullptr;                                  // yes
  // The hand takes its pluck pose on the thing at once (else it tugs first).
  int (*takesPluckPose)(Object* thing) = nullptr;                                // yes
  int (*isReward)(Object* thing) = nullptr;                                      // no
  // The long-action lock, in the order the interface calls them (what the
  // thing shows around it is the local controller's link's business).
  int (*onLock)(Object* thing, GInterfaceStatus* status) = nullptr;              // yes
  int (*checkBodyState)(Object* thing) = nullptr;                                // yes
  int (*onUnlock)(Object* thing, GInterfaceStatus* status) = nullptr;            // yes
  int (*endLockedApply)(Object* thing, GInterfaceStatus* status) = nullptr;      // yes
  int (*keepsLock)(Object* thing, GInterfaceStatus* status) = nullptr;           // yes
  // A spell seed, and one whose spell is aimed (the spells decide).
  int (*isSpellSeed)(Object* thing) = nullptr;                                   // no
  int (*spellNeedsAiming)(Object* thing) = nullptr;                              // no
  // A thing that takes spells sprinkled on it (the spells decide).
  int (*acceptsSpell)(Object* thing) = nullptr;                                  // no
  // A worship site's totem (the worship sites decide).
  int (*isWorshipTotem)(Object* thing) = nullptr;                                // no
  // Held: the turn's in-hand step (not 1: the hand checks it may stay) and
  // whether it may stay held.
  int (*updateInHand)(Object* thing, GInterfaceStatus* status) = nullptr;       // 1
  int (*canStayInHand)(Object* thing) = nullptr;                                 // its activity
};

// The table for things of an object type (the info record's type); null
// removes it. The table must outlive its registration.
void SetHandOperationsForType(int32_t objectType, const HandOperations* operations);

// The hand-interaction operations, with the defaults where a class gives none.
int HandCanPickUp(Object* thing, GInterfaceStatus* status);
// Whether a hand may take the thing up at all, its own hand state aside:
// an active, placed thing no hand holds, none is barred from and nothing
// else is busy with, that answers yes itself. The interface's pick-up
// refuses anything else; a choice of a thing to take up asks the same.
int HandMayTakeUp(Object* thing, GInterfaceStatus* status);
int HandCanInteract(Object* thing, GInterfaceStatus* status);
int HandPickUp(Object* thing, GInterfaceStatus* status);
int HandInteract(Object* thing, GInterfaceStatus* status);
int HandIsThrowable(Object* thing);
// The held thing may be dropped straight down at the land point.
int HandCanDropAtPoint(Object* held, GInterfaceStatus* status, const MapCoords& point);
int HandCanApplyAt(Object* held, GInterfaceStatus* status, const MapCoords& point);
int32_t HandApplyAt(Object* held, GInterfaceStatus* status, const MapCoords& point, const uint8_t* record);
int HandCanApplyTo(Object* held, GInterfaceStatus* status, Object* target);
int32_t HandApplyTo(Object* held, GInterfaceStatus* status, Object* target, const uint8_t* record);
int HandAcceptsFromHand(Object* receiver, GInterfaceStatus* status, Object* held);
int32_t HandReceive(Object* receiver, GInterfaceStatus* status, Object* held);
int HandCanSelectLock(Object* thing, GInterfaceStatus* status);
int HandNeedsInfluence(Object* thing);
int HandIsSprinkled(Object* thing);
int HandNeedsLockToApply(Object* thing, GInterfaceStatus* status);
// A thing the hand acts on with what it holds, sends the creature to, and
// keeps as its locked target while locked.
int HandIsHandTarget(Object* thing);
int HandTakesPluckPose(Object* thing);
int HandIsReward(Object* thing);
// The lock of a long action: taken by command 27's handler, its body state
// checked before the unlock, ended by command 28; kept by the status while
// the thing still keeps it. (What the thing shows while it is prepared, used
// and ended is drawing only: InterfaceLocalLink, game/control.)
int HandOnLock(Object* thing, GInterfaceStatus* status);
int HandCheckBodyState(Object* thing);
int HandOnUnlock(Object* thing, GInterfaceStatus* status);
int HandEndLockedApply(Object* thing, GInterfaceStatus* status);
int HandKeepsLock(Object* thing, GInterfaceStatus* status);
int HandIsSpellSeed(Object* thing);
int HandSpellNeedsAiming(Object* thing);
int HandAcceptsSpell(Object* thing);
int HandIsWorshipTotem(Object* thing);
int HandUpdateInHand(Object* thing, GInterfaceStatus* status);
int HandCanStayInHand(Object* thing);
// Flag 0x2000.
int HandIsBusy(Object* thing);
// Active: not removed and not dead-flagged as removed.
int HandIsActive(Object* thing);
