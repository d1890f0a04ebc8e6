// The creature's own-body actions: eating and drinking, examining and
// holding, throwing and giving, sleeping and recovering, the cast family and
// the other spells, town work, the home and idling, and fighting, following
// and wandering. Their start handlers are the family's table
// (CreatureOwnBodyStartHandlers); this header gives the look and face
// callbacks their sequences hand on, and the queries the handlers ask of the
// creature, its mind and the land (creatureactionsownbodysupport.cpp).
// Contract: main (game) thread, inside the game turn. GAME STATE: every
// answer reads the saved state of the creature and the world alike on every
// machine; chance draws come from the synchronised generator only.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "game/world/creature/creatureactionhandlers.h"
#include "game/world/creature/creaturemind.h"
#include "tw3dlib/maths/vector.h"

class Creature;
class CreatureAgenda;
class GameThing;
class GameThingWithPos;
enum class Suitability : uint8_t;

// The expression and milliseconds a face callback shows for the counter and
// mood; false for none (kFaceNone) or a code that is no face. A fixed
// expression (0 or more) shows for `milliseconds`; kFaceRandom is 16 plus
// the counter's pick of ten for 3000 ms.
bool CreatureFaceFor(int32_t face, int32_t milliseconds, int32_t counter, float mood, int32_t* expression,
                     int32_t* shownMilliseconds);

// The object kinds whose holds the mind counts (kinds beyond are not counted).
inline constexpr int32_t kCreatureHoldKinds = CreatureMind::kHoldKinds;

// ---- the creature and its mind ----
// What the creature holds (none: null).
GameThing* CreatureHeldThing(Creature& c);
// The creature's size (its display height).
float CreatureSize(Creature& c);
// The kind value of a belief (the mind's beliefs are the things: the thing's
// kind number).
int32_t CreatureBeliefKind(GameThing* belief);
// A place for the creature within `radius` of the point (flag 1: open ground
// only; 0: any cell on the land); false (point unchanged) when there is none,
// or when the creature is held to its allowed area and the place lies
// beyond it.
bool CreatureFindFreeSpotNear(Creature& c, TW3DVector* point, float radius, int32_t flag);
// The flag the sleeping and sitting rows hand the free-place search: 1 when
// the creature is not locked, else 0.
int32_t CreatureFreeSpotFlag(Creature& c);
// The centre of the nearest cell of the kind (4 coast, 5 water, 6 hill, 7
// land, ...) from the map position (ownCell 0: the start's own cell skipped);
// false (out unchanged) when none is found.
bool CreatureFindNearestCell(Creature& c, int32_t kind, const MapCoords& from, MapCoords* out, int32_t anyCell,
                             int32_t ownCell);
// The nearest special place closer than `distance` (its position written).
bool CreatureFindNearestOfList(Creature& c, float distance, MapCoords* out);
// The nearest thing the creature knows that passes the test, neither
// excluded one; null when none does.
GameThing* CreatureFindNearestBelief(Creature& c, Suitability test, GameThing* exclude1, GameThing* exclude2);
// The creature offers its owner the advice of the family and variant.
void CreatureGiveHelp(Creature& c, int32_t family, int32_t variant);
// Whether the creature knows the magic type.
bool CreatureKnowsMagic(Creature& c, int32_t magicType);
// The gesture number of the magic type's record (0: none, or no record).
int32_t MagicGesture(int32_t magicType);

// ---- the impressive spells ----
// The five magic types the impressive spell is chosen among (the first is
// the precondition's only).
inline constexpr int32_t kImpressiveSpells = 5;
inline constexpr int32_t kImpressiveSpellTypes[kImpressiveSpells] = {14, 10, 16, 11, 24};
// The turn each entry was last cast by any creature of the game (0 at the
// game's start).
int32_t ImpressiveSpellLastUse(int32_t entry);
void SetImpressiveSpellLastUse(int32_t entry, int32_t turn);

// ---- starts one handler makes of another's ----
// The "BeIdle" row's handler, the sleep at home and the wood cast.
int32_t StartBeIdleFrom(CreatureAgenda& agenda, int32_t argument);
int32_t StartSleepAtHome(CreatureAgenda& agenda, int32_t argument);
int32_t StartCastMagicFoodPU1(CreatureAgenda& agenda, int32_t magicType);

// Sub-action numbers the own-body rows queue beside those of creatureagenda.h
// (rows of the sub-action table, creaturesubaction.cpp).
inline constexpr int32_t kSubActionHeldObjectAction = 3;
inline constexpr int32_t kSubActionThrow = 5;
inline constexpr int32_t kSubActionFaint = 14;
inline constexpr int32_t kSubActionPoo = 15;
inline constexpr int32_t kSubActionMoveToThrowPos = 16;
inline constexpr int32_t kSubActionStomp = 17;
inline constexpr int32_t kSubActionLookAtHand = 18;
inline constexpr int32_t kSubActionRenderImmobile = 19;
inline constexpr int32_t kSubActionTurnToFaceAwayFromObject = 22;
inline constexpr int32_t kSubActionFight = 28;
inline constexpr int32_t kSubActionFollowCamera = 30;
inline constexpr int32_t kSubActionTurnToFaceCamera = 31;
inline constexpr int32_t kSubActionCommunicateToPlayer = 32;
inline constexpr int32_t kSubActionRepair = 37;
inline constexpr int32_t kSubActionDestroyObject = 38;
inline constexpr int32_t kSubActionCastSpellAtPos = 40;
inline constexpr int32_t kSubActionPutOutFire = 41;
inline constexpr int32_t kSubActionStopLooking = 48;
inline constexpr int32_t kSubActionRaiseTotem = 49;
inline constexpr int32_t kSubActionLowerTotem = 50;
inline constexpr int32_t kSubActionDrink = 51;
inline constexpr int32_t kSubActionHealHimself = 52;
inline constexpr int32_t kSubActionInspectCreature = 53;
inline constexpr int32_t kSubActionThrowAtPos = 56;
inline constexpr int32_t kSubActionObserveObject = 62;
inline constexpr int32_t kSubActionFaceDownSlope = 68;
inline constexpr int32_t kSubActionAddToHome = 69;
inline constexpr int32_t kSubActionWaitForObject = 70;
inline constexpr int32_t kSubActionRespondAfterFight = 72;
inline constexpr int32_t kSubActionWaitForCreatureToPickUp = 75;
inline constexpr int32_t kSubActionDemobiliseObject = 76;
inline constexpr int32_t kSubActionRemobiliseObject = 77;
inline constexpr int32_t kSubActionPointAtObject = 81;
inline constexpr int32_t kSubActionGesture = 88;
inline constexpr int32_t kSubActionRequestPartner = 89;
inline constexpr int32_t kSubActionWaitForCreatureToBeFree = 90;
inline constexpr int32_t kSubActionPracticeDance = 94;
inline constexpr int32_t kSubActionThrowInPile = 95;
inline constexpr int32_t kSubActionConsiderActionCompleted = 97;
inline constexpr int32_t kSubActionCreateArena = 98;
inline constexpr int32_t kSubActionMoveToArena = 99;
inline constexpr int32_t kSubActionWaitForObjectToBeInMap = 104;
inline constexpr int32_t kSubActionSetPos = 105;
inline constexpr int32_t kSubActionHideObjectInHand = 106;
inline constexpr int32_t kSubActionDestroyObjectToUse = 107;
inline constexpr int32_t kSubActionClearObjectToActOn = 108;
inline constexpr int32_t kSubActionClearObjectToUse = 109;
inline constexpr int32_t kSubActionTranportHome = 112;
inline constexpr int32_t kSubActionEatCreatedObject = 128;
inline constexpr int32_t kSubActionPointAtArena = 129;
inline constexpr int32_t kSubActionRestToGetBetter = 130;
inline constexpr int32_t kSubActionSleep = 132;
inline constexpr int32_t kSubActionGetAwayFromObject = 135;
inline constexpr int32_t kSubActionCreatePickUpThenRemove = 138;
inline constexpr int32_t kSubActionWaitForSpellsToWearOff = 139;
inline constexpr int32_t kSubActionBuild = 141;

// The family's handlers by theme, each table in its own file; the family's
// table (creatureactionsownbody.cpp) joins them.
CreatureStartHandlerTable OwnBodyEatingHandlers();   // eating, examining, throwing and giving
CreatureStartHandlerTable OwnBodyRestingHandlers();  // sleep and recovery, town work, the home and idling
CreatureStartHandlerTable OwnBodyCastingHandlers();  // the cast family, the other spells
CreatureStartHandlerTable OwnBodyFightingHandlers(); // fighting, following and wandering
