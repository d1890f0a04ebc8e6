// The football players (70 to 84, 222): the three role tables, the chooser,
// the per-turn step of a role, the kicks, and the states of the kick-off.
// While it plays, state word 3 holds three bytes: the ask for a new choice,
// the turns the look has spent and the player's place within its role. The
// pitch and ball are the job sites' provider's.
#include "game/world/people/villagerfootball.h"

#include <cmath>
#include <iterator>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/world/features/football.h"
#include "game/world/features/townartifact.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"

namespace {

constexpr int32_t kChaseBall = 222;
constexpr int32_t kFacePitch = 79;
constexpr int32_t kPrepareKickoff = 80;
constexpr int32_t kKickoff = 81;
constexpr int32_t kWatch = 83;
// Just below zero, so a row that scores exactly 0 still beats having no choice at all.
constexpr float kNoScore = -0.0001f;

JobSiteSystem& Sites() { return CurrentGame().JobSites(); }
// Draws come from the synchronized generator, so adding, dropping or reordering a call shifts the
// draws after it.
float Rand(float x) { return GameFloatRand(x, __FILE__, __LINE__); }
float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// The three bytes of state word 3.
uint8_t Byte(const Villager& v, int32_t i) {
  // The word is made unsigned before the shift so that a set top bit is not smeared into the
  // result.
  return static_cast<uint8_t>(static_cast<uint32_t>(v.stateData[3]) >> (8 * i));
}
// Replaces one byte and keeps the others: clearing byte 1 of 0x00030501 leaves 0x00030001.
void SetByte(Villager& v, int32_t i, uint8_t value) {
  const uint32_t mask = 0xFFu << (8 * i);
  v.stateData[3] = static_cast<int32_t>((static_cast<uint32_t>(v.stateData[3]) & ~mask) |
                                        (static_cast<uint32_t>(value) << (8 * i)));
}
// Raises the flag that ChooseFootballBehaviour tests and clears. Until then the current behaviour
// is kept.
void AskForChoice(Villager& v) { SetByte(v, 0, 1); }

// Accepts a null pitch, so the states below can pass stateThing[4] without testing it first.
Object* BallOf(GameThing* pitch) { return pitch != nullptr ? Sites().PitchBall(pitch) : nullptr; }
MapCoords PlaceOf(GameThing* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  return object != nullptr ? object->position : MapCoords();
}
int32_t Role(Villager& v) { return v.GetEffectiveState(); }
// A side's number is also the index of the goal it attacks: side 0 shoots at goal 0 and defends
// goal 1. OwnGoal therefore uses 1 minus the side.
MapCoords OpposingGoal(Villager& v, GameThing* pitch) { return Sites().PitchGoal(pitch, Sites().PitchSide(pitch, &v)); }
MapCoords OwnGoal(Villager& v, GameThing* pitch) { return Sites().PitchGoal(pitch, 1 - Sites().PitchSide(pitch, &v)); }
// A goalie's home is its own goal. The other roles get a place from the pitch, picked by role and
// by the slot that SetFootballRole stored in byte 2.
MapCoords Home(Villager& v, GameThing* pitch) {
  if (Role(v) == kFootballGoalie) return OwnGoal(v, pitch);
  return Sites().PitchHome(pitch, &v, Role(v), Byte(v, 2));
}
// A missing ball counts as very far away, so BallWithin5 fails and BallFartherThan5 holds without
// a null test in either.
float BallDistance(Villager& v, GameThing* pitch) {
  Object* ball = BallOf(pitch);
  return ball != nullptr ? MapDistance(v.position, ball->position) : 99999.0f;
}
float HomeDistance(Villager& v, GameThing* pitch) { return MapDistance(v.position, Home(v, pitch)); }

// The player's own height serves as its reach along the ground and as the limit on the ball's
// height, so a ball passing overhead cannot be kicked.
bool BallWithinReach(Villager& v, GameThing* pitch) {
  Object* ball = BallOf(pitch);
  if (ball == nullptr) return false;
  const float h = v.GetDisplayHeight();
  return MapDistance(v.position, ball->position) <= h && h > ball->position.height;
}

void Kick(Villager& v, GameThing* pitch, const MapCoords& target, float speed) {
  if (Object* ball = BallOf(pitch)) Sites().KickBall(ball, target, speed, true, &v);
  // Zeroing the delay makes PlayFootball spend the next turn counting it up to 1, so the player
  // pauses a turn after a kick.
  v.ActionDelay() = 0;
}

// Map coordinates are integers with 6553.6 steps to one unit of dx or dz: an offset of 2 adds
// 13107, the fraction dropped.
MapCoords Offset(const MapCoords& at, float dx, float dz) {
  MapCoords p = at;
  p.x += static_cast<int32_t>(dx * 6553.6f);
  p.z += static_cast<int32_t>(dz * 6553.6f);
  return p;
}

// ---- the conditions ----
bool FirstInBallOrder(Villager& v, GameThing* p) { return Sites().BallOrderIndex(p, &v) == 0; }
bool NotFirstInBallOrder(Villager& v, GameThing* p) { return !FirstInBallOrder(v, p); }
bool BallNotWithinReach(Villager& v, GameThing* p) { return !BallWithinReach(v, p); }
// This and BallFartherThan5 split every distance between them, with exactly 5 counting as within.
// The two home tests below leave a gap: at exactly 2 neither holds.
bool BallWithin5(Villager& v, GameThing* p) { return BallDistance(v, p) <= 5.0f; }
bool BallFartherThan5(Villager& v, GameThing* p) { return BallDistance(v, p) > 5.0f; }
bool HomeFartherThan2(Villager& v, GameThing* p) { return HomeDistance(v, p) > 2.0f; }
bool HomeWithin2(Villager& v, GameThing* p) { return HomeDistance(v, p) < 2.0f; }

// ---- the scores ----
float Zero(Villager&, GameThing*) { return 0.0f; }
// Falls with the distance to the goal: 0.75 at 10 units, down to the floor of 0.1 from 36 on.
// GoalDistanceScore mirrors it, so shooting wins near the goal and dribbling far from it, the two
// crossing at about 20.
float ShotScore(Villager& v, GameThing* p) {
  const float d = Clamp(MapDistance(v.position, OpposingGoal(v, p)), 0.0f, 40.0f);
  return Clamp(1.0f - 0.025f * d, 0.1f, 1.0f);
}
// The first in the pass order, or a player not in it, scores 0 and makes no draw, because Pass
// needs someone ahead in that order. Otherwise the score starts at 0.8, which a shot beats only
// from close to the goal.
float PassScore(Villager& v, GameThing* p) {
  return Sites().PassOrderIndex(p, &v) <= 0 ? 0.0f : 0.8f + Rand(0.2f);
}
float GoalDistanceScore(Villager& v, GameThing* p) {
  return Clamp(0.025f * Clamp(MapDistance(v.position, OpposingGoal(v, p)), 0.0f, 40.0f), 0.1f, 1.0f);
}
// The cap of 0.2 is reached at 4 units, so this score stays a weak one at any distance.
float BallDistanceScore(Villager& v, GameThing* p) {
  return Clamp(0.05f * Clamp(BallDistance(v, p), 0.0f, 20.0f), 0.0f, 0.2f);
}
// Stays at 0.1 up to 2 units from home and reaches 1 at 20, so the pull home grows as the player
// strays. NearHomeScore is its complement, from 0.9 down to 0.
float HomeDistanceScore(Villager& v, GameThing* p) {
  return Clamp(0.05f * Clamp(HomeDistance(v, p), 0.0f, 20.0f), 0.1f, 1.0f);
}
float NearHomeScore(Villager& v, GameThing* p) { return 1.0f - HomeDistanceScore(v, p); }
// Highest when the ball is far and home is near. A ball at 30 and home at 2 give 0.8 * 0.025 * 20
// = 0.4; a ball within 10, or home 10 or more away, gives 0.
float IdleScore(Villager& v, GameThing* p) {
  const float a = Clamp(BallDistance(v, p), 10.0f, 40.0f);
  const float b = Clamp(HomeDistance(v, p), 0.0f, 10.0f);
  return Clamp((1.0f - 0.1f * b) * 0.025f * (a - 10.0f), 0.0f, 1.0f);
}
float SaveScore(Villager&, GameThing*) { return 0.7f + Rand(0.3f); }
float ClearScore(Villager&, GameThing*) { return 0.6f + Rand(0.4f); }
float AnyScore(Villager&, GameThing*) { return Rand(1.0f); }

// ---- the actions ----
void GoToBall(Villager& v, GameThing* p) {
  // Once the ball is in reach there is nothing left to walk to, so the player chooses again and
  // may pick a kick.
  if (BallWithinReach(v, p)) {
    AskForChoice(v);
    return;
  }
  Object* ball = BallOf(p);
  if (ball == nullptr) return;
  const int32_t role = Role(v);
  // The draw is made only for a ball in flight. A goalie needs more than 7 out of 10 and so mostly
  // heads for the ball itself, while the other roles usually run to where it will land.
  const bool chase = Sites().BallInFlight(ball) && (role == kFootballGoalie ? GameRand(10, __FILE__, __LINE__) > 7
                                                                             : GameRand(3, __FILE__, __LINE__) != 0);
  if (chase) {
    v.WalkTo(Sites().BallLandingPoint(ball), role);
    // WalkTo has set the state to arrive in. It is saved before the current state becomes
    // kChaseBall and written back after, so the chase still has its arrival state.
    const uint8_t arrival = v.stateRecord[1];
    v.SetStateByte(0, static_cast<uint8_t>(kChaseBall));
    v.SetStateByte(1, arrival);
    return;
  }
  v.MoveToObject(ball, role);
}

// A kick needs the ball within reach; otherwise the player goes to it.
bool ReadyToKick(Villager& v, GameThing* p) {
  if (BallWithinReach(v, p)) return true;
  GoToBall(v, p);
  return false;
}

// The request for a new choice is made whether or not the kick happened, so a player that could
// only step towards the ball weighs its options again. The other kicks do the same.
void Shoot(Villager& v, GameThing* p) {
  if (ReadyToKick(v, p)) {
    MapCoords target = OpposingGoal(v, p);
    Sites().AddKickError(p, &target);
    Kick(v, p, target, 12.0f + Rand(4.0f));
  }
  AskForChoice(v);
}
void LobNearGoal(Villager& v, GameThing* p) {
  if (ReadyToKick(v, p)) {
    const float dx = Rand(4.0f) - 2.0f;
    const float dz = Rand(4.0f) - 2.0f;
    MapCoords target = Offset(OpposingGoal(v, p), dx, dz);
    Sites().AddKickError(p, &target);
    Kick(v, p, target, 3.0f + Rand(1.0f));
  }
  AskForChoice(v);
}
// Aims a fifth of the way from the player to the goal: with the goal 50 units off, the ball is
// sent towards a point 10 ahead. The gentle speed keeps it near.
void Dribble(Villager& v, GameThing* p) {
  if (ReadyToKick(v, p)) {
    const MapCoords goal = OpposingGoal(v, p);
    MapCoords target = v.position;
    target.x += (goal.x - v.position.x) / 5;
    target.z += (goal.z - v.position.z) / 5;
    Sites().AddKickError(p, &target);
    Kick(v, p, target, 6.0f + Rand(1.0f));
  }
  AskForChoice(v);
}
void Pass(Villager& v, GameThing* p) {
  // A goalie more than 10 units from its goal does not look for a receiver; it goes for the ball
  // and then chooses again.
  if (Role(v) == kFootballGoalie && HomeDistance(v, p) > 10.0f) {
    GoToBall(v, p);
    AskForChoice(v);
    return;
  }
  if (ReadyToKick(v, p)) {
    const int32_t n = Sites().PassOrderIndex(p, &v);
    // The receiver is the team mate one place earlier in the pass order: index 3 passes to index
    // 2. Index 0 or less has no receiver, and no kick is made.
    Living* receiver = n >= 1 ? Sites().PassOrderPlayer(p, Sites().PitchSide(p, &v), n - 1) : nullptr;
    if (receiver != nullptr) {
      // A moving receiver is passed to where it is heading, so that ball and player meet.
      const MapCoords target = receiver->IsMoving() != 0 ? receiver->destination : receiver->position;
      Object* ball = BallOf(p);
      // No kick is made when the target lies within 1 unit of the ball, as it would hardly move.
      if (ball != nullptr && MapDistance(ball->position, target) > 1.0f) Kick(v, p, target, 6.0f + Rand(1.0f));
    }
  }
  AskForChoice(v);
}
// Aims up to 5 units off the goal on each axis. This spread takes the place of AddKickError, which
// the other kicks in open play mostly use.
void Clear(Villager& v, GameThing* p) {
  if (ReadyToKick(v, p)) {
    const float dx = Rand(10.0f) - 5.0f;
    const float dz = Rand(10.0f) - 5.0f;
    Kick(v, p, Offset(OpposingGoal(v, p), dx, dz), 8.0f + Rand(3.0f));
  }
  AskForChoice(v);
}
void GoalieKick(Villager& v, GameThing* p) {
  if (ReadyToKick(v, p)) {
    MapCoords target = PlaceOf(p);
    // Each call alters the same target, so three rounds of error build on one another and the
    // goalie's kick strays more than a single round would make it.
    for (int32_t i = 0; i < 3; ++i) Sites().AddKickError(p, &target);
    Kick(v, p, target, 9.0f + Rand(1.0f));
  }
  AskForChoice(v);
}
void MoveToBePassed(Villager& v, GameThing* p) {
  v.ActionDelay() = 0;
  const MapCoords own = OwnGoal(v, p);
  const MapCoords goal = OpposingGoal(v, p);
  const float t = 0.6f + Rand(0.2f);
  const float dx = static_cast<float>(goal.x - own.x);
  const float dz = static_cast<float>(goal.z - own.z);
  const float length = std::sqrt(dx * dx + dz * dz);
  const float side = (Rand(18.0f) - 9.0f) * 6553.6f;
  MapCoords to = own;
  // The length test avoids dividing by zero when both goals share a point; the side step is then
  // dropped.
  to.x += static_cast<int32_t>(dx * t + (length > 0.0f ? -dz / length * side : 0.0f));
  to.z += static_cast<int32_t>(dz * t + (length > 0.0f ? dx / length * side : 0.0f));
  to.height = 0.0f;
  v.WalkTo(to, Role(v));
  AskForChoice(v);
}
void GoHome(Villager& v, GameThing* p) {
  v.WalkTo(Home(v, p), Role(v));
  AskForChoice(v);
}
// With no opposing attacker near the ball the player stays where it is and simply chooses again.
void Mark(Villager& v, GameThing* p) {
  if (Living* attacker = Sites().OpposingAttackerNearBall(p, &v)) v.MoveToObject(attacker, Role(v));
  AskForChoice(v);
}
void Idle(Villager& v, GameThing* p) {
  if (Object* ball = BallOf(p)) v.TurnTowards(ball->position, 0);
  const int32_t order = Sites().BallOrderIndex(p, &v);
  // The two players nearest the front of the ball order, indexes 0 and 1, ask for a new choice at
  // once, so they do not stand by while the ball is theirs to reach.
  if (v.ActionDelay() < 600 && (order > 1 || order < 0)) return;
  AskForChoice(v);
}
// Counts its turns in byte 1 and gives up on the 21st, or sooner when the ball comes within 6
// units. ChooseFootballBehaviour resets the count, so each new look starts from 0.
void Look(Villager& v, GameThing* p) {
  if (Object* ball = BallOf(p)) v.TurnTowards(ball->position, 0);
  const auto turns = static_cast<uint8_t>(Byte(v, 1) + 1);
  SetByte(v, 1, turns);
  if (turns > 20 || BallDistance(v, p) < 6.0f) AskForChoice(v);
}

const FootballBehaviourRow kAttackers[] = {
    {"AttackerShoot", FirstInBallOrder, nullptr, ShotScore, Shoot},
    {"AttackerPass", FirstInBallOrder, nullptr, PassScore, Pass},
    {"AttackerLobNearGoal", FirstInBallOrder, nullptr, Zero, LobNearGoal},
    {"AttackerDribble", FirstInBallOrder, nullptr, GoalDistanceScore, Dribble},
    {"AttackerMoveToBePassed", NotFirstInBallOrder, nullptr, BallDistanceScore, MoveToBePassed},
    {"AttackerGoToBall", BallNotWithinReach, nullptr, Zero, GoToBall},
    {"AttackerGoHome", BallNotWithinReach, HomeFartherThan2, HomeDistanceScore, GoHome},
    {"AttackerIdle", BallFartherThan5, nullptr, IdleScore, Idle},
};
// Save, clear and dribble depend on the ball being within 5 units rather than on the ball order,
// so several defenders may go for it at once. Save and clear share one action and differ in their
// score range.
const FootballBehaviourRow kDefenders[] = {
    {"DefenderSave", BallWithin5, nullptr, SaveScore, Clear},
    {"DefenderClear", BallWithin5, nullptr, ClearScore, Clear},
    {"DefenderDribble", BallWithin5, nullptr, GoalDistanceScore, Dribble},
    {"DefenderPass", FirstInBallOrder, nullptr, PassScore, Pass},
    {"DefenderMark", BallNotWithinReach, nullptr, AnyScore, Mark},
    {"DefenderGoToBall", BallNotWithinReach, nullptr, Zero, GoToBall},
    {"DefenderGoHome", NotFirstInBallOrder, HomeFartherThan2, HomeDistanceScore, GoHome},
    {"DefenderIdle", BallFartherThan5, nullptr, NearHomeScore, Idle},
};
// Near its goal with the ball close, the goalie's kick rows and its look compete on plain draws,
// so it sometimes watches instead of kicking. Idle uses the Look action too, which limits how long
// it lasts.
const FootballBehaviourRow kGoalies[] = {
    {"GoalieSave", BallWithin5, HomeWithin2, AnyScore, GoalieKick},
    {"GoalieClear", BallWithin5, HomeWithin2, AnyScore, GoalieKick},
    {"GoalieLook", HomeWithin2, nullptr, AnyScore, Look},
    {"GoaliePass", BallWithin5, nullptr, PassScore, Pass},
    {"GoalieGoToBall", BallNotWithinReach, nullptr, Zero, GoToBall},
    {"GoalieGoHome", HomeFartherThan2, nullptr, HomeDistanceScore, GoHome},
    {"GoalieIdle", BallFartherThan5, HomeWithin2, NearHomeScore, Look},
};

}  // namespace

// The tables are static, so the caller must not free the result. The count is written in every
// case, 0 for an unknown state, and its pointer must not be null.
const FootballBehaviourRow* FootballTable(int32_t roleState, int32_t* count) {
  switch (roleState) {
    case kFootballAttacker:
      *count = static_cast<int32_t>(std::size(kAttackers));
      return kAttackers;
    case kFootballDefender:
      *count = static_cast<int32_t>(std::size(kDefenders));
      return kDefenders;
    case kFootballGoalie:
      *count = static_cast<int32_t>(std::size(kGoalies));
      return kGoalies;
    default:
      *count = 0;
      return nullptr;
  }
}

int32_t ChooseFootballRow(Villager& player, GameThing* pitch, const FootballBehaviourRow* rows, int32_t count) {
  float best = kNoScore;
  int32_t chosen = count;
  for (int32_t i = 0; i < count; ++i) {
    const FootballBehaviourRow& row = rows[i];
    const bool valid = row.valid(player, pitch);
    const bool ready = row.precondition == nullptr || row.precondition(player, pitch);
    // A row that fails either test is never scored, so it uses up no chance draw.
    if (!valid || !ready) continue;
    const float score = row.score(player, pitch);
    if (score > best) {
      best = score;
      chosen = i;
    }
  }
  // The value count is one past the last row and means no choice; PlayFootball's range test then
  // skips the action.
  return chosen;
}

// ---- the villager's side ----

// Playtime serves no villager of its own: the town's pastimes (the pitch,
// the artifacts' dances) are its Relaxation's (Town::SendToRelaxation).
int32_t Villager::PlaytimeTask() { return 0; }

void SetFootballRole(Villager& player, int32_t roleState, int32_t slot) {
  // The slot is stored before the early return, so a player that keeps its role can still be given
  // a new place without being restarted. It must fit in a byte.
  SetByte(player, 2, static_cast<uint8_t>(slot));
  if (player.GetEffectiveState() == roleState) return;
  player.SetState(roleState);
  player.ActionDelay() = 20;
  AskForChoice(player);
}

// Chooses when a new choice was asked for or none has been made yet; otherwise it returns 0 and
// leaves the behaviour alone. Clearing the two bytes afterwards consumes the request and restarts
// the look count.
int32_t Villager::ChooseFootballBehaviour() {
  int32_t count = 0;
  const FootballBehaviourRow* rows = FootballTable(GetEffectiveState(), &count);
  if (rows == nullptr || (Byte(*this, 0) == 0 && footballBehaviour != kFootballUnchosen)) return 0;
  footballBehaviour = static_cast<uint8_t>(ChooseFootballRow(*this, stateThing[4], rows, count));
  SetByte(*this, 0, 0);
  SetByte(*this, 1, 0);
  return 1;
}

int32_t Villager::PlayFootball() {
  GameThing* pitch = stateThing[4];
  // A player whose pitch or ball is gone has nothing to play with and decides on something else.
  if (pitch == nullptr || BallOf(pitch) == nullptr) return Decide();
  if (ActionDelay() <= 0) {
    ++ActionDelay();
    return 1;
  }
  int32_t count = 0;
  const FootballBehaviourRow* rows = FootballTable(stateRecord[0], &count);
  if (rows == nullptr || footballBehaviour >= count) return 1;
  const FootballBehaviourRow& row = rows[footballBehaviour];
  row.action(*this, pitch);
  // Validity is tested after the action because the action may have changed it, for instance by
  // moving the ball. The precondition is not tested again; it matters only when choosing.
  if (!row.valid(*this, pitch)) AskForChoice(*this);
  return 1;
}

int32_t Villager::FootballWalk() { return HugStep(); }

// Match state 1 is the one Kickoff sets, so players waiting here join as attackers once the ball
// has been put in play.
int32_t Villager::WaitForMatch() {
  if (stateThing[4] != nullptr && Sites().MatchState(stateThing[4]) == 1) SetState(kFootballAttacker);
  return 1;
}

int32_t Villager::FetchBall() {
  Object* ball = BallOf(stateThing[4]);
  if (ball == nullptr) return 0;
  MoveToObject(ball, kFacePitch);
  return 1;
}

// Repeats each turn until TurnTowards reports 1, and only then goes on to the kick-off.
int32_t Villager::FacePitch() {
  if (TurnTowards(PlaceOf(stateThing[4]), 0) == 1) SetState(kPrepareKickoff);
  return 1;
}

int32_t Villager::PrepareKickoff() {
  TryPlayAnimation(kKickoff);
  return 1;
}

// Sends the ball towards the pitch's own position at a fixed speed with no error added, then walks
// after it to face the pitch again.
int32_t Villager::Kickoff() {
  GameThing* pitch = stateThing[4];
  Object* ball = BallOf(pitch);
  if (ball == nullptr) return 0;
  if (BallWithinReach(*this, pitch)) Sites().KickBall(ball, PlaceOf(pitch), 10.0f, false, this);
  MoveToObject(ball, kFacePitch);
  Sites().SetMatchState(pitch, 1);
  return 1;
}

int32_t Villager::WaitKickoff() {
  if (Object* ball = BallOf(stateThing[4])) TurnTowards(ball->position, 0);
  return 1;
}

int32_t Villager::WatchFootball() {
  GameThing* pitch = stateThing[4];
  Object* ball = BallOf(pitch);
  if (town == nullptr || ball == nullptr) return Decide();
  switch (Sites().MatchState(pitch)) {
    case 0:
      TurnTowards(PlaceOf(pitch), 0);
      break;
    case 1:
      TurnTowards(ball->position, 0);
      break;
    case 4:
      // In match state 4 the watcher is released: the footballer flag is cleared before Decide
      // runs, and going home is the fallback when Decide finds nothing.
      villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerFootballer);
      if (Decide() == 0) SetState(kVillagerStateGoHome);
      break;
    default:
      break;
  }
  return 1;
}

int32_t Villager::GatherForFootball() {
  if (town == nullptr) return Decide();
  TurnTowards(PlaceOf(stateThing[4]), 0);
  TryPlayAnimation(kWatch);
  return 1;
}

int32_t Villager::ChaseBall() {
  Object* ball = BallOf(stateThing[4]);
  if (ball == nullptr || ball->IsActive() == 0) return Decide();
  const MapCoords landing = Sites().BallLandingPoint(ball);
  // The route is set again only when the landing point has shifted more than 1 unit from the
  // current destination, so a steady flight does not restart the walk each turn.
  if (MapDistance(landing, destination) > 1.0f) SetRouteDestination(landing, 12);
  const int32_t step = HugStep();
  if (step == kStepArrived) EnterArrival(kVillagerStateIdle);
  return step;
}

// Accepts every state; the work is in the clean-up. A state sharing this handler, or state 1 or 2,
// keeps the player on its side with its pitch, while another state takes it out of the match.
int32_t Villager::FootballAccepts(int32_t wanted) {
  ClearRoute();
  if (StatesShareHandler(wanted) != 0 || wanted == 1 || wanted == 2) return 1;
  // LeaveSide needs the pitch, so it must run before the pointer is cleared.
  if (stateThing[4] != nullptr) Sites().LeaveSide(stateThing[4], this);
  stateThing[4] = nullptr;
  villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerFootballer);
  return 1;
}
