// Which animation a villager shows: each state of the villager state table
// that chooses its own animation names a selector here (walking by sex,
// speed, load and injury; work in a dance group; falls, deaths, crowds,
// cheering, idling, prayer...), and the states that play something on the
// way out name a leave rule. The answers are animation numbers of the
// game's animation table: 385 is the plain standing animation, -1 keeps what
// is shown, -4 passes on the return state's own mark.
// Contract: main (game) thread. GAME STATE: a choice made inside the turn
// may draw from the synchronized generator and, for the building loop, set
// the villager's carried-load look; a choice asked with `mayDraw` clear (the
// display's) draws nothing, changes nothing and answers -1 where it would
// have drawn.
#pragma once

#include <cstdint>

class Villager;

enum class VillagerAnimSelector : uint8_t {
  kNone,  // the state's default animation
  kWalk,
  kGroupWork,
  kInFlight,
  kLanded,
  kHeldTarget,
  kFallDead,
  kDeadBody,
  kBuild,
  kFixed217,
  kFootballCrowd,
  kFixed385,
  kFixed269,
  kFootballWatch,
  kFootballMatch,
  kImpressed,
  kArenaWatch,
  kCrowd,
  kAdmire,
  kCheer,
  kCrowdTrack,
  kPoint,
  kYawn,
  kStandOrStretch,
  kKiss,
  kIdle10,
  kIdle25,
  kPray,
};

enum class VillagerLeaveRule : uint8_t {
  kNone,  // nothing is played on the way out
  kWalk,
  kStop340,
  kBuild,
  kOutOfPray287,
  kOutOfMourning285,
  kOutOfWait294,
  kPray,
};

// The selector and leave rule of a state (none outside the table).
VillagerAnimSelector VillagerAnimSelectorOf(int32_t state);
VillagerLeaveRule VillagerLeaveRuleOf(int32_t state);

int32_t VillagerAnimation(Villager* villager, VillagerAnimSelector selector, bool mayDraw);
// The walking animation (also what several group actions show).
int32_t VillagerWalkAnimation(Villager* villager);
// The animation played when the state is left for `newState`; `forced`
// when the change is made (rather than only looked ahead at). -1: none.
int32_t VillagerLeaveAnimation(Villager* villager, VillagerLeaveRule rule, bool forced, int32_t newState);

// The group animation table: 47 rows of a men's and a women's animation.
struct GroupAnimationRow {
  int32_t men;
  int32_t women;
  const char* name;
};
inline constexpr int32_t kGroupAnimationRows = 47;
// Null outside 0..46.
const GroupAnimationRow* GroupAnimationRowOf(int32_t row);
