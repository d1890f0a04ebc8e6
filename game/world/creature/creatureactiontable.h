// The creature action table: the 328 numbered things a creature can decide
// to do, each row with its name, its precondition, its start handler and the
// handler's argument, the tests its target and second object must pass, how
// a watching town judges it and whether it acts on a second object. The
// rows are fixed data built once; the tunable numbers of each action are its
// balance record (CreatureActionInfo), read through the accessors below.
// Contract: main (game) thread. GAME STATE: the table never changes after
// it is built; the answers read the creature's saved state and the balance
// records, alike on every machine.
#pragma once

#include <cstdint>

#include "game/world/creature/creaturesuitability.h"

class Creature;
class GameThingWithPos;
struct CreaturePlan;

inline constexpr int32_t kCreatureActionCount = 328;
inline constexpr int32_t kCreatureDesireCount = 40;
inline constexpr int32_t kNoDesire = 40;

// Action numbers the creature code starts by name.
inline constexpr int32_t kActionUndefined = 0;
inline constexpr int32_t kActionGoToTeleport = 134;
inline constexpr int32_t kActionBeIdle = 161;
inline constexpr int32_t kActionHangAroundAtHome = 165;
inline constexpr int32_t kActionDiePermanently = 217;
inline constexpr int32_t kActionLookAtCameraInWideScreen = 314;

// The preconditions of the rows (the creature's can-do tests).
enum class ActionPrecondition : uint8_t {
  kNone,
  kCanCastActionSpell,
  kCanCastPowerUpSpell,
  kIsNearFishingWater,
  kCanCastTeleportAway,
  kIsNearHome,
  kIsOutOfOwnersView,
  kIsInAllowedArea,
  kCanSleepHere,
  kIsPastStage2,
  kHasTemple,
  kIsOwnerHandActive,
  kIsFitToFight,
  kHasNotShownOffRecently,
  kCanCastImpressiveSpell,
  kCanDanceWithVillagers,
  kHasFriend,
  kIsDesireTownAttacked,
  kCanFollowFriend,
  kCanRunFromPlayer,
  kIsNotScratching,
  kIsNotSitting,
  kHasUnfinishedHome,
  kIsInOwnersView,
  kCanGoToHand,
  kHasNoHome,
  kHasFinishedHome,
  kIsAwayFromHome,
  kIsAtHome,
  kIsDaytime,
  kIsNighttime,
  kIsHungry,
  kIsThirsty,
  kNeedsToPoo,
  kIsNotUnhappy,
  kIsTired,
  kCanSeeBeach,
  kIsCross,
  kHeldSpellIsAggressive,
  kHeldSpellIsCompassionate,
  kHeldSpellIsPlayful,
  kHeldSpellRestoresHealth,
  kCanCastMagicWater,
  kDislikesNearestCreature,
  kLikesNearestCreature,
  kCanDancePlayfully,
  kCanTellStory,
  kKnowsAmusingSpell,
  kCount
};

// Town reaction codes and the four ways a row gives one.
inline constexpr int32_t kTownNeutral = 1;
inline constexpr int32_t kTownAggressive = 3;
inline constexpr int32_t kTownHelpful = 4;
enum class TownReactionKind : uint8_t { kNeutral, kAggressive, kHelpful, kAskTarget };

struct CreatureActionRow {
  const char* name = "";
  ActionPrecondition canDo = ActionPrecondition::kNone;
  // The row whose start handler this row runs (handlers are named after the
  // first row that uses them); -1: none (rows 0 and 2..7).
  int16_t handler = -1;
  int32_t startArgument = 0;
  Suitability targetTest = Suitability::kNone;
  Suitability secondObjectTest = Suitability::kNone;  // kNone: CanBePickedUpBy
  Suitability secondObjectExtraTest = Suitability::kNone;
  TownReactionKind townReaction = TownReactionKind::kNeutral;
  int32_t needsSecondObject = 0;
};

// The row of an action (row 0 for a number outside 0..327).
const CreatureActionRow& CreatureActionTableRow(int32_t action);
bool IsCreatureAction(int32_t action);

// The action's balance words (0 / none outside the table): the two required
// known-about actions (6: none), the required magic type (0: none), the
// not-in-hand flag, the initial liking (clamped to -1..1), the desire.
int32_t ActionRequiredKnownAction(int32_t action, int which);
int32_t ActionRequiredMagicType(int32_t action);
bool ActionForbidsHeldObject(int32_t action);
float ActionInitialLiking(int32_t action);

// The row's precondition for the creature (1 with none).
int EvaluateActionPrecondition(Creature* creature, const CreaturePlan& plan, int32_t action);
// The precondition, the known-about requirements and the left-area block.
bool CreatureCanDoAction(Creature* creature, const CreaturePlan& plan, int32_t action);
// The target check of a candidate thing for the action.
bool CreatureActionTargetFits(Creature* creature, int32_t action, GameThingWithPos* thing);
// A candidate second object for the action (both tests).
bool CreatureActionSecondObjectFits(Creature* creature, int32_t action, GameThingWithPos* thing);
// The code a watching town records for the action on the target thing.
int32_t CreatureActionTownReaction(int32_t action, GameThingWithPos* target);

// The two preconditions answered from the creature alone.
int CreatureHasUnfinishedHome(Creature* creature);
int CreatureHasNoHome(Creature* creature);

// The desire-action position index: for each action, its position (0..29)
// in the last desire row that names it, 0 when none does. Built after the
// balance tables load.
inline constexpr int32_t kDesireActionsPerRow = 30;
void BuildDesireActionIndex();
int32_t DesireActionPosition(int32_t action);
