// The villagers' animation selectors and leave rules, and the group
// animation table.
//
// Where the villagers' own summary of these rules differs, these are the
// rules kept: walking chooses by speed against the speed bands (not by age);
// the football crowd's cheer follows the watched match's state; an arena
// watcher looks sad (229, 230) when its own side acted more recently than
// the other; the crowd's pointing one-in-three is for women and children.
#include "game/world/people/villageranim.h"

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/core/kernel/systems/magic.h"
#include "game/world/people/villager.h"
#include "game/world/things/displayobject.h"

namespace {

using S = VillagerAnimSelector;
using L = VillagerLeaveRule;

constexpr int32_t kStand = 385;
// The speed bands of the men's and the women's walk.
constexpr int32_t kMenSpeedRow = 0;
constexpr int32_t kWomenSpeedRow = 1;
// The scripted flag of the map flags: no limp while a script has it.
constexpr uint16_t kScripted = kMapFlagTakenByScript;
// Bit 2 of the living's flag byte (the byte of the landing side).
constexpr uint16_t kLivingKissFlag = 0x0002;

// The row number is the key: GroupWork passes a group's actionValue to GroupAnimationRowOf, so
// inserting or moving a row changes what groups show. Row 0 gives men 314 and women 265. The size
// is fixed by kGroupAnimationRows, and a list with fewer rows would still compile, with zeros and
// null names at the end.
constexpr GroupAnimationRow kGroupAnimations[kGroupAnimationRows] = {
    {314, 265, "DanceB"},
    {315, 266, "DanceC"},
    {316, 267, "Playful"},
    {236, 236, "TogetherArmLink"},
    {238, 238, "TogetherCircling"},
    {239, 239, "TogetherCirclingPartner"},
    {240, 240, "TogetherSideways"},
    {241, 241, "TogetherSidewaysPartner"},
    {242, 242, "Gossip"},
    {272, 273, "FrightDuck"},
    {263, 263, "FrightJump"},
    {264, 264, "ScaredStiff"},
    {355, 355, "InspectObject1"},
    {280, 280, "InspectObject2"},
    {281, 281, "InspectObject3"},
    {282, 282, "IntoMourning"},
    {285, 285, "Mourning"},
    {313, 313, "OutOfMourning"},
    {321, 321, "IntoPointing"},
    {286, 286, "OutOfPointing"},
    {322, 322, "IntoPray"},
    {287, 287, "Pray"},
    {343, 343, "OutOfPray"},
    {323, 323, "Puzzled"},
    {350, 350, "IntoSitting1"},
    {367, 367, "Sitting1"},
    {369, 369, "OutOfSitting1"},
    {368, 368, "IntoSitting2"},
    {370, 370, "Sitting2"},
    {372, 372, "OutOfSitting2"},
    {371, 371, "IntoSitting3"},
    {370, 370, "Sitting3"},
    {378, 378, "OutOfSitting3"},
    {371, 371, "Despair1"},
    {386, 386, "Despair2"},
    {387, 387, "Despair3"},
    {388, 388, "Yawn1"},
    {437, 437, "Yawn2"},
    {438, 438, "Overworked1"},
    {332, 332, "Overworked2"},
    {333, 333, "Kiss"},
    {223, 224, "Impressed"},
    {227, 227, "Happy"},
    {234, 234, "Happy2"},
    {235, 235, "Sad"},
    {229, 229, "Sad2"},
    {230, 230, "WaitImpatiently"},
};

// Callers index three-element arrays with the result, so they rely on it lying in 0 to n-1. The
// draws come from the synchronized generator, so adding, dropping or reordering one changes the
// draws that follow.
int32_t Rand(uint32_t n, int32_t line) { return static_cast<int32_t>(GameRand(n, __FILE__, line)); }

// A villager without a kind record counts as a man here, so the men's animations are the fallback.
bool IsWoman(Villager* v) { return v->Kind() != nullptr && v->Kind()->Sex() != 0; }

// With no display object the answer is -1, which equals no animation number tested below, so those
// tests simply fail.
int32_t Shown(Villager* v) { return v->display != nullptr ? v->display->animation : -1; }

// The living's fall code: the landing side of its flags.
int32_t FallCode(Villager* v) { return (v->livingFlags & kLivingLandingSide) >> 4; }

// Of the three looks Build sets, only 9 counts as loaded; 8 and 5 do not, and neither does look 1,
// which the landing choice tests.
bool IsLoaded(uint8_t look) { return look == 2 || look == 3 || look == 4 || look == 6 || (look >= 9 && look <= 15); }

// The offset picks a field inside the row's record; the walk uses 0 and 4. A row outside the table
// reads as 0, so any positive speed then passes that band.
int32_t SpeedBand(int32_t row, uint32_t offset) {
  return row >= 0 && row < kSpeedThresholdCount ? SpeedThresholdTable()[row].own.I32(offset) : 0;
}

// Null when the villager reacts to nothing or to a thing that is not an Object, so callers test it
// before reading a position.
Object* ReactionSource(Villager* v) { return dynamic_cast<Object*>(v->reactingTo); }

// The building loop: a one-shot that is finishing goes back to its loop;
// otherwise one of the three at random. Each sets the load look it needs.
int32_t Build(Villager* v, bool mayDraw) {
  // The three arrays run in parallel. A finished 292, for example, is index 1, which leads to loop
  // 354 and look 5.
  static constexpr int32_t kOneShot[3] = {284, 292, 293};
  static constexpr int32_t kLoop[3] = {276, 354, 380};
  static constexpr uint8_t kLook[3] = {8, 5, 9};
  int32_t pick = -1;
  const int32_t shown = Shown(v);
  for (int32_t i = 0; i < 3; ++i)
    if (shown == kOneShot[i] && v->IsAnimFrameReached(1)) pick = i;
  if (pick < 0) {
    // No one-shot has finished, so the next loop would need a draw. The display gets -1 and keeps
    // what it shows.
    if (!mayDraw) return -1;
    pick = Rand(3, __LINE__);
  }
  // The look is game state, so only a choice made in the turn writes it. A display query can still
  // return the loop that follows a finished one-shot, but leaves the look alone.
  if (mayDraw) v->carryLook = kLook[pick];
  return kLoop[pick];
}

// Only action 4 draws, so mayDraw is checked there and not for the whole selector; every other
// action can be answered to the display too.
int32_t GroupWork(Villager* v, bool mayDraw) {
  const JobSiteSystem::DanceGroupView g = CurrentGame().JobSites().LivingDanceGroup(v);
  if (!g.inGroup) return kStand;
  if (g.danceWaiting) return 369;
  const bool woman = IsWoman(v);
  switch (g.action) {
    case 0: return g.parentRotates ? VillagerWalkAnimation(v) : kStand;
    case 1: return g.stepSpeed != 0.0f ? VillagerWalkAnimation(v) : kStand;
    case 4:
      if (!mayDraw) return -1;
      // Women get 265 to 267 and men 314 to 316, the same numbers as the first three rows of the
      // group table.
      return (woman ? 265 : 314) + Rand(3, __LINE__);
    case 5: case 18: case 22: return 343;
    case 6: return woman ? 242 : 241;
    case 9:
      if (v->HasMoved() == 0) return kStand;
      return woman ? 242 : 241;
    case 10: {
      const GroupAnimationRow* row = GroupAnimationRowOf(g.actionValue);
      if (row == nullptr) return kStand;
      return v->IsMale() != 0 ? row->men : row->women;
    }
    case 11: case 12: return VillagerWalkAnimation(v);
    case 15: return 229;
    case 16: return 234;
    case 17: return 310;
    case 19: return 313;
    case 20: return 396;
    case 21: return 395;
    case 23: return 241;
    case 24: return 242;
    // Actions 25 to 27 and 28 to 30 name the women's and men's dances directly, whatever the
    // villager's sex: 26 gives 266 and 29 gives 315.
    case 25: case 26: case 27: return 265 + (g.action - 25);
    case 28: case 29: case 30: return 314 + (g.action - 28);
    default: return kStand;
  }
}

int32_t ArenaWatch(Villager* v) {
  const JobSiteSystem::ArenaFightView f = CurrentGame().JobSites().ArenaFightWatched(v);
  if (!f.active) return kStand;
  // When exactly one side is aligned with the watcher, that is his side. When both or neither are,
  // a draw picks one. That draw is spent before the boredom test, so it counts even if the result
  // goes unused.
  const int32_t own = f.aligned[0] != f.aligned[1] ? (f.aligned[0] ? 0 : 1) : Rand(2, __LINE__);
  const int32_t other = 1 - own;
  if (f.secondsSinceActed[0] > 15.0f && f.secondsSinceActed[1] > 15.0f) {
    static constexpr int32_t kBored[3] = {395, 396, 272};
    return kBored[Rand(3, __LINE__)];
  }
  // Fewer seconds means a more recent act: with own at 3 and other at 10 the answer is 229 or 230.
  // A tie falls through to 234 or 235.
  if (f.secondsSinceActed[own] < f.secondsSinceActed[other]) return 229 + Rand(2, __LINE__);
  return 234 + Rand(2, __LINE__);
}

int32_t FootballMatch(Villager* v) {
  if (v->town == nullptr) return 272;
  GameThing* pitch = v->stateThing[4];
  // A villager with no pitch is treated as watching a match in state 0 and gets one of the kOther
  // animations.
  const int32_t state = pitch != nullptr ? CurrentGame().JobSites().MatchState(pitch) : 0;
  if (state == 2) return 232;
  if (state == 3) {
    static constexpr int32_t kThree[3] = {386, 234, 235};
    return kThree[Rand(3, __LINE__)];
  }
  static constexpr int32_t kOther[3] = {395, 396, 272};
  return kOther[Rand(3, __LINE__)];
}

int32_t Crowd(Villager* v) {
  // The sex and age test comes first, so a man spends no draw here. Swapping the operands would
  // change the sequence of synchronized draws.
  if ((IsWoman(v) || v->IsChild() != 0) && Rand(3, __LINE__) == 0) return 355;
  Object* source = ReactionSource(v);
  if (source != nullptr && v->position.Distance(source->position) < 8.0f && Rand(3, __LINE__) == 0) return 311;
  // Values 3 to 7 give 395, so five in eight of those who get this far, and the rest stand.
  return Rand(8, __LINE__) >= 3 ? 395 : kStand;
}

int32_t CrowdTrack(Villager* v) {
  if ((IsWoman(v) || v->IsChild() != 0) && Rand(3, __LINE__) == 0) return 355;
  static constexpr int32_t kLook[3] = {310, kStand, 395};
  return kLook[Rand(3, __LINE__)];
}

int32_t Idle10(Villager* v) {
  switch (Rand(10, __LINE__)) {
    case 1: return 210;
    case 2: return 222;
    case 3: return IsWoman(v) ? 335 : 334;
    case 4: return 355;
    case 5: return 356;
    case 6: return 386;
    case 7: return 387;
    case 8: return 388;
    case 9: return 395;
    // Takes the draw of 0, which has no case of its own, so each of the ten results is equally
    // likely.
    default: return 207;
  }
}

int32_t Idle25() {
  switch (Rand(25, __LINE__)) {
    case 0: return 204;
    case 1: return 203;
    case 2: return 418;
    case 3: return 227;
    case 4: case 5: return 234;
    // Draws 6 to 24 land here, so 19 times in 25 the villager just stands.
    default: return kStand;
  }
}

int32_t Pray(Villager* v, bool mayDraw) {
  const int32_t shown = Shown(v);
  // A finished 367 goes on to 369 and a finished 370 to 372. These are the animations the forced
  // kPray leave rule plays, so the villager settles back into the matching loop without a draw.
  if ((shown == 367 || shown == 370) && v->IsAnimFrameReached(1)) return shown == 367 ? 369 : 372;
  if (!mayDraw) return -1;
  return Rand(2, __LINE__) != 0 ? 372 : 369;
}

// The selectors that answer without a draw.
bool Draws(S s) {
  // With mayDraw clear, VillagerAnimation refuses these selectors outright, even on paths that
  // would not draw, such as a football match in state 2. kBuild, kGroupWork, kKiss and kPray also
  // draw but check mayDraw themselves. A new selector that draws without its own check has to be
  // listed here.
  switch (s) {
    case S::kFootballCrowd: case S::kFootballWatch: case S::kFootballMatch: case S::kArenaWatch: case S::kCrowd:
    case S::kCheer: case S::kCrowdTrack: case S::kPoint: case S::kYawn: case S::kStandOrStretch: case S::kIdle10:
    case S::kIdle25:
      return true;
    default: return false;
  }
}

}  // namespace

const GroupAnimationRow* GroupAnimationRowOf(int32_t row) {
  return row >= 0 && row < kGroupAnimationRows ? &kGroupAnimations[row] : nullptr;
}

// States not listed give kNone, which VillagerAnimation answers with -1. Adding a state to the
// kWalk group also gives it the limping leave rule, because VillagerLeaveRuleOf asks this function
// first.
VillagerAnimSelector VillagerAnimSelectorOf(int32_t state) {
  switch (state) {
    case 1: case 2: case 3: case 6: case 28: case 29: case 45: case 47: case 71: case 78: case 92: case 93:
    case 94: case 133: case 136: case 140: case 154: case 167: case 222: case 231:
      return S::kWalk;
    case 5: case 60: case 65: case 66: case 90: case 153: case 193: case 203: case 230: case 253:
      return S::kGroupWork;
    case 10: return S::kInFlight;
    case 11: return S::kLanded;
    case 12: case 161: return S::kHeldTarget;
    case 14: return S::kFallDead;
    case 15: return S::kDeadBody;
    case 41: return S::kBuild;
    case 51: case 182: case 183: case 186: case 187: case 188: case 189: return S::kFixed217;
    case 72: return S::kFootballCrowd;
    case 73: case 75: return S::kFixed385;
    case 74: return S::kFixed269;
    case 82: return S::kFootballWatch;
    case 83: return S::kFootballMatch;
    case 123: return S::kImpressed;
    case 144: return S::kArenaWatch;
    case 146: case 147: case 148: case 160: return S::kCrowd;
    case 152: return S::kAdmire;
    case 155: case 156: case 157: return S::kCheer;
    case 162: return S::kCrowdTrack;
    case 168: return S::kPoint;
    case 197: return S::kYawn;
    case 204: return S::kStandOrStretch;
    case 239: return S::kKiss;
    case 243: return S::kIdle10;
    case 244: return S::kIdle25;
    case 246: return S::kPray;
    default: return S::kNone;
  }
}

VillagerLeaveRule VillagerLeaveRuleOf(int32_t state) {
  if (VillagerAnimSelectorOf(state) == S::kWalk) return L::kWalk;
  switch (state) {
    case 20: case 22: return L::kStop340;
    case 41: return L::kBuild;
    case 63: case 142: case 221: return L::kOutOfPray287;
    case 131: case 208: return L::kOutOfMourning285;
    case 238: case 250: return L::kOutOfWait294;
    case 246: return L::kPray;
    default: return L::kNone;
  }
}

// Draws nothing and writes nothing, so the display may call it. The villager must not be null.
// Injury is judged before speed, and 225 and 426 are shown whether or not he carries a load.
int32_t VillagerWalkAnimation(Villager* v) {
  const bool loaded = IsLoaded(v->carryLook);
  GVillagerInfo* kind = v->Kind();
  if ((v->mapFlags & kScripted) == 0 && kind != nullptr) {
    const float life = v->GetLife();
    // The weak limit is tested first, so a life under both limits gives 225, the limp that the
    // kWalk leave rule looks for.
    if (life <= kind->WeakLifeLimit()) return 225;
    if (life <= kind->TiredLifeLimit()) return 426;
  }
  const bool woman = IsWoman(v);
  const int32_t row = woman ? kWomenSpeedRow : kMenSpeedRow;
  const int32_t speed = v->speed;
  // Both bounds belong to the slower band. With bands of 10 and 20, say, an unloaded man shows 427
  // at speed 10, 351 from 11 to 20 and 383 from 21. A load leaves only two choices, 215 and 216.
  if (speed <= SpeedBand(row, 0)) return loaded ? 215 : (woman ? 431 : 427);
  if (speed > SpeedBand(row, 4)) return loaded ? 216 : (woman ? 384 : 383);
  return loaded ? 216 : (woman ? 353 : 351);
}

int32_t VillagerAnimation(Villager* v, VillagerAnimSelector s, bool mayDraw) {
  if (v == nullptr) return -1;
  if (!mayDraw && Draws(s)) return -1;
  switch (s) {
    case S::kNone: return -1;
    case S::kWalk: return VillagerWalkAnimation(v);
    case S::kGroupWork: return GroupWork(v, mayDraw);
    case S::kInFlight:
      if (v->GetLife() <= 0.0f) return 400;
      return CurrentGame().Magic().VortexHolds(v) ? 401 : 399;
    case S::kLanded: {
      const int32_t fall = FallCode(v);
      // A nonzero fall code decides alone; the carried look matters only when the code is 0.
      if (fall != 0) return fall == 1 ? 306 : 307;
      return v->carryLook == 1 ? 308 : 309;
    }
    case S::kHeldTarget: {
      GVillagerStateTableInfo* back = Villager::StateInfo(v->stateRecord[2]);
      // The mark of the state he will return to goes before any look at the source, and the caller
      // receives -4 instead of an animation number.
      if (back != nullptr && back->DefaultAnimation() == -4) return -4;
      Object* source = ReactionSource(v);
      return source != nullptr && source->position.height > 3.0f ? 311 : kStand;
    }
    case S::kFallDead:
      if (v->position.IsWater() != 0) return 283;
      // Code 2 gives 246 here and for the dead body as well, so on land the number does not change
      // between the two states.
      return FallCode(v) == 2 ? 246 : 253;
    case S::kDeadBody:
      if (v->position.IsWater() != 0) return 249;
      return FallCode(v) == 2 ? 246 : 243;
    case S::kBuild: return Build(v, mayDraw);
    case S::kFixed217: return 217;
    case S::kFootballCrowd: {
      const int32_t r = Rand(100, __LINE__);
      return r < 25 ? 414 : (r < 50 ? 415 : (r < 75 ? 416 : 417));
    }
    case S::kFixed385: return kStand;
    case S::kFixed269: return 269;
    case S::kFootballWatch: {
      const int32_t r = Rand(100, __LINE__);
      return r < 25 ? 310 : (r < 50 ? kStand : (r < 75 ? 412 : 413));
    }
    case S::kFootballMatch: return FootballMatch(v);
    case S::kImpressed: return IsWoman(v) ? 224 : 223;
    case S::kArenaWatch: return ArenaWatch(v);
    case S::kCrowd: return Crowd(v);
    case S::kAdmire: {
      // The wait's countdown in the low byte, the value it started from in the high.
      const auto delay = static_cast<uint16_t>(v->ActionDelay());
      // With a start of 20, a countdown of 15 gives 10 < 15 and so 311; from 10 down it gives 310.
      // The switch thus comes halfway through the wait.
      return (delay >> 8) / 2 < (delay & 0xFF) ? 311 : 310;
    }
    case S::kCheer: {
      const int32_t r = Rand(5, __LINE__);
      return r == 0 ? 227 : (r <= 2 ? kStand : 343);
    }
    case S::kCrowdTrack: return CrowdTrack(v);
    case S::kPoint: {
      const int32_t r = Rand(5, __LINE__);
      return r == 0 ? 286 : (r <= 2 ? 311 : kStand);
    }
    case S::kYawn: return Rand(2, __LINE__) == 1 ? 438 : 437;
    case S::kStandOrStretch: return Rand(3, __LINE__) < 2 ? kStand : 418;
    case S::kKiss:
      // With the flag set the answer is fixed, so the display gets it too; only the choice between
      // 332 and 333 needs a draw.
      if ((v->livingFlags & kLivingKissFlag) != 0) return 342;
      if (!mayDraw) return -1;
      return Rand(2, __LINE__) == 1 ? 333 : 332;
    case S::kIdle10: return Idle10(v);
    case S::kIdle25: return Idle25();
    case S::kPray: return Pray(v, mayDraw);
  }
  return -1;
}

// Reads the villager but changes nothing and draws nothing, so looking ahead is free of side
// effects. The forced flag only selects which number is returned.
int32_t VillagerLeaveAnimation(Villager* v, VillagerLeaveRule rule, bool forced, int32_t newState) {
  if (v == nullptr) return -1;
  const int32_t shown = Shown(v);
  switch (rule) {
    case L::kNone: return -1;
    case L::kWalk:
      // The dying states interrupt a limp at once; any other change limps out.
      if (newState >= 13 && newState <= 17) return -1;
      // Only the limp has a way out; a villager shown with any other walk leaves at once.
      if (shown != 225) return -1;
      return forced ? 226 : 330;
    // The conditional covers the whole test: a forced change, or a new state equal to the current
    // record entry, gives -1, and only a look ahead to a different state gives 340.
    case L::kStop340: return forced || newState == v->stateRecord[0] ? -1 : 340;
    case L::kBuild:
      // The forced answers are Build's one-shots for the same loops, which is how Build later
      // finds its way back from 284 to 276. The look-ahead numbers are each 36 higher, as 320 is
      // to 284.
      if (shown == 276) return forced ? 284 : 320;
      if (shown == 354) return forced ? 292 : 328;
      if (shown == 380) return forced ? 293 : 329;
      return -1;
    case L::kOutOfPray287: return forced ? 287 : 323;
    case L::kOutOfMourning285: return forced ? 285 : 321;
    case L::kOutOfWait294: return forced ? 294 : 330;
    case L::kPray:
      if (shown == 369) return forced ? 367 : 368;
      // Everything except 369 is treated as the other pose, including a villager with no display
      // object.
      return forced ? 370 : 371;
  }
  return -1;
}
