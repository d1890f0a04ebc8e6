// The body's fight: the fight states 22-29 and 32-34 of its physical-action
// machine, the move queue the players and the computer fill, the strike's
// sweep through the opponent's pose, the blow's damage and reaction, the
// arena's rules and the gestures shown to the controlling player.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/gdata.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefight.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/maths/fixed_trig.h"

namespace {

// Fight animations.
constexpr int32_t kReadyToStrike = 108;
// The release clip of a spell move, with its neighbours used by offset: kSpellMove - 1 (110) plays
// the start and kSpellMove + 1 (112) the finish, so the three numbers have to stay consecutive.
constexpr int32_t kSpellMove = 111;
constexpr int32_t kFightStart = 122;
constexpr int32_t kReadyStance = 123;
constexpr int32_t kFightEnd = 124;
// Strikes run from 125 to 136 without a gap, because anim - kFirstStrike is the index into the
// per-strike tables (reach, strike time, strike bone, mark kind, strike direction). The special
// strike, 130, sits inside the range at index 5.
constexpr int32_t kFirstStrike = 125;
constexpr int32_t kSpecialStrike = 130;
constexpr int32_t kLastStrike = 136;
constexpr int32_t kStepForward = 137;
constexpr int32_t kStepBack = 138;
constexpr int32_t kSideStepA = 139;
constexpr int32_t kSideStepB = 140;
constexpr int32_t kBlockStart = 142;
constexpr int32_t kBlockHold = 143;
constexpr int32_t kBlockEnd = 144;
// Three groups of five reactions: 179 to 183 for high blows, 184 to 188 for middle ones and 189 to
// 193 for low ones. StrikeHit picks the group and adds 0 to 4 for the direction, and IsHitImmune
// treats the whole range as time in which no further blow lands.
constexpr int32_t kFirstHitReaction = 179;
constexpr int32_t kLastHitReaction = 193;
constexpr int32_t kHitWhileBlocking = 198;
constexpr int32_t kCatchAnimation = 225;
// The share of the arena's radius the fighters keep within.
constexpr float kArenaInner = 0.8f;
// The help events of the player's moves.
constexpr int32_t kHelpBlock = 36;
constexpr int32_t kHelpAttack = 37;
constexpr int32_t kHelpSpell = 38;
constexpr int32_t kHelpDirect = 39;
// The sweep's sub-steps, and the stand-in's bone radius in body heights.
constexpr int32_t kSweepSteps = 30;
constexpr float kBoneRadiusPerSize = 3.0f;

// Heading 0 looks along -z and a quarter turn looks along +x, which matches the facing vector
// (sin, 0, -cos) built elsewhere in these methods. A change of sign here has to be made there and
// in BodyFrame too.
float HeadingTo(const TW3DVector& from, const TW3DVector& to) { return TWFixedAtan2(to.x - from.x, -(to.z - from.z)); }

float GroundDistance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Mul(const TW3DVector& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Length(const TW3DVector& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A zero vector stays zero instead of dividing by its length. The strike's sweep relies on this
// when the striking bone has not moved between two sub-steps: its probes then end at the bone
// itself.
TW3DVector WithLength(const TW3DVector& a, float length) {
  const float l = Length(a);
  return l > 0.0f ? Mul(a, length / l) : TW3DVector{0.0f, 0.0f, 0.0f};
}

// LOCAL: an engine line from a point along a vector (drawn only).
void Line(const TW3DVector& from, const TW3DVector& along, uint32_t colour, float width) {
  CurrentGame().Display().AddLine(from, Add(from, along), colour, width);
}

// The strike state alone does not tell a strike, since steps, arena steps and hit reactions also
// play in kBodyStateFightStrike. Only the animation number separates them.
bool IsStrike(int32_t anim) { return anim >= kFirstStrike && anim <= kLastStrike; }

// The body's frame offsets (X across, Z along the body's z axis, whose
// negative is forward) of a ground offset.
void BodyFrame(float heading, float dx, float dz, float* x, float* z) {
  // Turns a world offset back by the heading. With heading 0 the offset passes through unchanged;
  // with a quarter turn an offset of (5, 0) gives x = 0 and z = -5, five units straight ahead.
  // DrawFightGestures holds the inverse, so the two must change together.
  float s = 0.0f, c = 0.0f;
  TWFixedSinCos(heading, &s, &c);
  *x = c * dx + s * dz;
  *z = c * dz - s * dx;
}

// Stand-in: the opponent's posed mesh is a sphere about each bone of its pose (3 world units at size 1).
// Replaced by: the ray test against the creature's posed mesh. The nearest hit along the segment from `from`
// by `along` (its fraction 0..1 of the segment), false when none lies between the ends.
bool SegmentHitsPose(const CreatureBody& target, const TW3DVector& from, const TW3DVector& along, float* fraction) {
  // Solves a*t*t + 2*b*t + c = 0 for each bone's sphere and takes the nearer root. With size 1
  // (radius 3), a segment from the origin to (10, 0, 0) and a bone at (5, 0, 0): a = 100, b = -50,
  // c = 16, disc = 900, so t = 0.2, two units along, where the sphere begins.
  const float radius = kBoneRadiusPerSize * target.userSize;
  const float a = along.Dot(along);
  // A segment without length has no direction to solve for and would divide by zero below. The
  // negated test turns away a NaN as well.
  if (!(a > 0.0f)) return false;
  bool hit = false;
  // Any value above 1 serves as "nothing yet", because accepted fractions end at 1.
  float best = 2.0f;
  for (const TW3DMatrix& m : target.GetBoneMatrices()) {
    const TW3DVector centre{m.m[9], m.m[10], m.m[11]};
    const TW3DVector f = Sub(from, centre);
    const float b = f.Dot(along), c = f.Dot(f) - radius * radius;
    const float disc = b * b - a * c;
    if (disc < 0.0f) continue;
    float t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0f) t = c <= 0.0f ? 0.0f : t;  // starting inside the sphere
    if (t < 0.0f || t > 1.0f) continue;
    if (t < best) {
      best = t;
      hit = true;
    }
  }
  // The output is written only on a hit, so callers must look at the return value before they use
  // the fraction.
  if (hit) *fraction = best;
  return hit;
}

}  // namespace

// ---- starting, queuing and performing moves ----

int CreatureBody::StartFight(CreatureBody* opponent, const TW3DVector& centre, float radius) {
  // The engine's StartFight has to accept before anything here changes, so a refused fight leaves
  // the spell energy, the queue and the gestures as they were. A body that is being carried cannot
  // enter a fight at all.
  if (isCarried != 0 || (creature_ != nullptr && creature_->carriedBy != nullptr)) return 0;
  if (TW3DBodyCore::StartFight(opponent, centre, radius) == 0) return 0;
  // Each fight starts with its spell energy whole: nothing else refills it,
  // and what one fight spent would otherwise leave every later fight short.
  if (creature_ != nullptr) creature_->casting.fightSpellEnergy = 1.0f;
  fight.queueCount = 0;
  fight.gestures.clear();
  fight.plainMoveQueued = 0;
  return 1;
}

// The clip time a fight move advances in this frame, its fraction dropped. AdvanceFightState tests
// a move's end with this value and the animating side moves most fight clips by it; if the two
// used different steps, a state could change before or after its clip is really done.
int32_t CreatureBody::FightStep() const {
  return static_cast<int32_t>(GetFightPaceFactor() * static_cast<float>(intTimeInc));
}

void CreatureBody::QueueFightMove(int32_t code, bool clearFirst) {
  // A queued order takes the fight back from the computer. This comes before the queue is touched
  // because PopFightMove does nothing under computer control, and the order would then never leave
  // the queue.
  if (fight.control == kFightControlComputer) fight.control = kFightControlPlayer;
  fightMoveTimer = kFightMoveTimerMs;
  if (!clearFirst) {
    // A full queue drops the new order. The flag is cleared as well, or a following
    // SetLastMoveHold would write its hold time onto an older move that is not the one being held.
    if (fight.queueCount >= fight.queueCapacity) {
      fight.plainMoveQueued = 0;
      return;
    }
  } else {
    fight.queueCount = 0;
    // The newest gesture stays when the queue is cleared, so that it stands first in the list
    // beside the new move in slot 0. PopFightMove later takes the front of both lists together.
    if (fight.gestures.size() > 1) fight.gestures.erase(fight.gestures.begin(), fight.gestures.end() - 1);
  }
  const auto at = static_cast<std::size_t>(fight.queueCount);
  fight.queue[at] = code;
  fight.queueHold[at] = kFightHoldNone;
  ++fight.queueCount;
  // Three kinds of hold. A special or spell gets the full hold, and a block or direct step gets 0;
  // these can be performed as soon as the body is ready. A plain attack keeps kFightHoldNone and
  // raises plainMoveQueued: it waits in the queue until SetLastMoveHold tells how long it was
  // held.
  if (code == kFightMoveSpecial || (code & kFightMoveSpell) != 0) {
    fight.queueHold[at] = kFightHoldMost;
    fight.plainMoveQueued = 0;
  } else if (code == kFightMoveBlock || (code & kFightMoveDirect) != 0) {
    fight.queueHold[at] = 0;
    fight.plainMoveQueued = 0;
  } else {
    fight.plainMoveQueued = 1;
  }
  PerformNextQueuedMove();
}

int CreatureBody::QueueFightMoveTowards(const TW3DVector& point, bool clearFirst) {
  float x = 0.0f, z = 0.0f;
  // The larger of the two body-frame offsets picks the step, with negative z ahead. An offset of x
  // = 1, z = -5 steps forward, and x = -5, z = 1 gives side step A. Exact diagonals and a point at
  // the body's own place fall through to side step B.
  BodyFrame(heading, point.x - position.x, point.z - position.z, &x, &z);
  int32_t step = kSideStepB;
  if (std::fabs(x) < -z)
    step = kStepForward;
  else if (std::fabs(x) < z)
    step = kStepBack;
  else if (std::fabs(z) < -x)
    step = kSideStepA;
  QueueFightMove(kFightMoveDirect + step, clearFirst);
  return 1;
}

// Starts the move at the front of the queue if the body's state allows it, and otherwise leaves it
// there. It may therefore be called freely: on queuing, when a move ends, and in each frame of the
// ready stance or a held block.
void CreatureBody::PerformNextQueuedMove() {
  CreatureBody* opponent = Opponent();
  // Nothing starts while the opponent is beyond the inner ring; KeepInArena first brings the
  // fighters back. The queue is kept for afterwards.
  if (opponent != nullptr && GroundDistance(opponent->position, arenaCentre) > kArenaInner * arenaRadius) return;
  // A fight asked to end starts no move (a block's or spell move's start would forget the request).
  if (fight.queueCount == 0 || finishRequested != 0) return;
  fightMoveTimer = kFightMoveTimerMs;
  const int32_t c = fight.queue[0];
  Creature* me = creature_;
  // LOCAL: the help events count only this machine's player's moves. The
  // preference is game state: it follows every player's own moves alike on
  // every machine.
  const bool local = me != nullptr && CreatureIsLocalPlayers(*me);
  const bool players = me != nullptr && me->Owner() != nullptr && CreatureOwnerIsHuman(*me);
  auto prefer = [&](float delta) {
    // The old preference fades by 2% with each call before the new share is added. From 0, two
    // attacks give 0.02 and then 0.0396, and a long run of attacks approaches 1, because 0.02 / (1
    // - 0.98) = 1.
    if (me != nullptr) me->fightPreference = std::clamp(me->fightPreference * 0.98f + delta, -1.0f, 1.0f);
  };
  // From a held block, any order lowers the guard first. A block order is used up by that, so a
  // second one acts as the release; any other order stays at the front and is performed when the
  // block's end returns the body to the ready stance.
  if (moveState == kBodyStateBlockHold) {
    if (c == kFightMoveBlock) PopFightMove();
    SetMoveState(kBodyStateBlockEnd);
    return;
  }
  if (moveState != kBodyStateFightReady) return;
  if ((c & kFightMoveDirect) != 0) {
    StartFightMove(c & kFightMoveLowBits, 0.0f);
    if (local) CreatureRecordHelpEvent(kHelpDirect);
    PopFightMove();
    prefer(-0.02f);
    return;
  }
  if ((c & kFightMoveSpell) != 0) {
    // The spell's index is stored here because its queue entry is popped now, while the casting
    // happens only at the end of the start clip, in CastSpellMove.
    fight.hitMoveIndex = c & kFightMoveLowBits;
    SetMoveState(kBodyStateSpellMoveStart);
    currentAnim = kSpellMove;
    if (local) CreatureRecordHelpEvent(kHelpSpell);
    PopFightMove();
    return;
  }
  if (players) prefer(c == kFightMoveBlock ? -0.02f : 0.02f);
  if (local) CreatureRecordHelpEvent(c == kFightMoveBlock ? kHelpBlock : kHelpAttack);
  if (c == kFightMoveBlock) {
    // Neither of these two calls is followed by a pop: StartFightMoveOfKind pops the order itself
    // once a block or strike really starts. An attack that first needs a step stays queued and is
    // weighed afresh when the step ends.
    StartFightMoveOfKind(kFightMoveBlock, 0.0f);
  } else if (fight.queueHold[0] != kFightHoldNone) {
    // The strength grows with the hold time from a base of 0.5, so a hold of 600 ms gives 600 /
    // 1200 + 0.5 = 1.0. An attack still being held has kFightHoldNone and is not started.
    StartFightMoveOfKind(c, static_cast<float>(fight.queueHold[0]) * (1.0f / 1200.0f) + 0.5f);
  }
}

// Removes the front order and its hold, and the front gesture with it, so that the lists stay in
// step. It does nothing under computer control, whose moves never came from the queue; that is why
// StartFightMoveOfKind can call it for both sides.
void CreatureBody::PopFightMove() {
  if (fight.control == kFightControlComputer || fight.queueCount == 0) return;
  for (int32_t i = 1; i < fight.queueCount; ++i) {
    fight.queue[static_cast<std::size_t>(i - 1)] = fight.queue[static_cast<std::size_t>(i)];
    fight.queueHold[static_cast<std::size_t>(i - 1)] = fight.queueHold[static_cast<std::size_t>(i)];
  }
  --fight.queueCount;
  if (!fight.gestures.empty()) fight.gestures.erase(fight.gestures.begin());
}

// Picks a strike for the wanted height band by probing from each strike's reach point towards the
// opponent, then asks how many steps would bring it into contact. Either the strike starts now or
// a single step towards that place does. Without an opponent, or when no strike fits, nothing
// starts and the order stays queued.
void CreatureBody::StartFightMoveOfKind(int32_t code, float strength) {
  if (moveState != kBodyStateFightReady && moveState != kBodyStateBlockHold && moveState != kBodyStateFainted) return;
  if (finishRequested != 0) return;
  CreatureBody* opponent = Opponent();
  if (opponent == nullptr) return;
  const float head = opponent->GetHeadHeight();
  if (code == kFightMoveBlock) {
    if (moveState == kBodyStateFightReady) {
      currentAnim = kBlockHold;
      SetMoveState(kBodyStateBlockStart);
      PopFightMove();
    } else if (moveState == kBodyStateBlockHold) {
      SetMoveState(kBodyStateBlockEnd);
      PopFightMove();
    }
    return;
  }
  if (code == kFightMoveSpecial) {
    fightMove = kSpecialStrike;
    StartFightMove(kSpecialStrike, 1.5f);
    PopFightMove();
    return;
  }
  // The height band as shares of the opponent's head height. With a head at 12, a high attack
  // wants reach heights from 7.92 to 12, a middle one 3.96 to 7.92, and a low one 0 to 3.96.
  float low = 0.0f, high = head;
  if (code == kFightMoveHigh) {
    low = 0.66f * head;
  } else if (code == kFightMoveMiddle) {
    low = 0.33f * head;
    high = 0.66f * head;
  } else {
    high = 0.33f * head;
  }
  TW3DVector u = Sub(opponent->position, position);
  u.Normalise();
  // The horizontal perpendicular of u.
  TW3DVector side{u.z, 0.0f, -u.x};
  side.Normalise();
  const TW3DMatrix matrix = GetBodyMatrix();
  // Probes start this far behind the reach point (2.25 units at size 1), so that an opponent
  // already overlapping the reach is still met from outside. The same length is taken off the
  // measured distance below, which then goes negative for such an overlap.
  const float back = 0.15f * 15.0f * opponent->userSize;
  struct Candidate {
    int32_t mark = 0;
    float distance = 1000.0f;
  };
  Candidate candidates[kBodyFightMoves];
  bool any = false;
  for (int32_t i = kFirstStrike; i <= kLastStrike; ++i) {
    if (i == kSpecialStrike || Animation(i) == nullptr) continue;
    const auto m = static_cast<std::size_t>(i - kFirstStrike);
    TW3DVector reach = fightMoveReach[m];
    matrix.TransformPoint(reach);
    const float l = worldScale * fightMoveReach[m].y;
    if (l > head) continue;
    // The probes point along u as far as a distance can be told (1000 for
    // none), so that an opponent standing a few steps off is found and the
    // step search below walks up to it; probes only a strike long found no
    // one beyond the strike's reach, and fighters who came to the two sides
    // of their ring stood there for good.
    constexpr float kProbeLength = 1000.0f;
    const TW3DVector along = Mul(u, kProbeLength);
    float nearest = 1000.0f;
    bool hit = false;
    for (int k = 0; k < 11; ++k) {
      const TW3DVector start =
          Add(Sub(reach, Mul(u, back)), Mul(side, static_cast<float>(k) * 0.1f * 2.0f * back));
      float f = 0.0f;
      if (SegmentHitsPose(*opponent, start, along, &f)) {
        hit = true;
        nearest = std::min(nearest, f * kProbeLength - back);
      }
    }
    if (!hit) continue;
    candidates[m].distance = nearest;
    // Mark 2 is a strike whose reach height lies in the wanted band, mark 1 one that reaches the
    // opponent at another height, and 0, the default, one that is out of the choice.
    candidates[m].mark = l >= low && l <= high ? 2 : 1;
    any = true;
  }
  if (!any) return;
  // Step lengths from the clips' own travel, both positive for clips that move the way they are
  // named, since ahead is negative z. A missing clip counts as a step of no length.
  const float forward = Animation(kStepForward) != nullptr ? Animation(kStepForward)->travel.z * -worldScale : 0.0f;
  const float backward = Animation(kStepBack) != nullptr ? Animation(kStepBack)->travel.z * worldScale : 0.0f;
  int32_t winner = -1, winnerStep = 0, bestScore = 0;
  float bestMargin = 0.0f;
  // j is a number of steps, negative for back. A strike fits when, after those steps, its reach
  // lies inside the opponent by less than 7.5 x size. At size 1 with a distance of 10 and forward
  // steps of 4, j = 3 leaves -2 and j = 4 leaves -6; both fit, and 3 wins as the fewer steps.
  for (int32_t j = -10; j <= 10; ++j) {
    const float offset = j < 0 ? static_cast<float>(j) * backward : static_cast<float>(j) * forward;
    for (int32_t m = 0; m < kBodyFightMoves; ++m) {
      const Candidate& c = candidates[m];
      if (c.mark == 0) continue;
      const float margin = c.distance - offset;
      if (!(margin < 0.0f && margin > -7.5f * userSize)) continue;
      // Strikes in the wanted band are ranked by the number of steps, at most 10, so they beat
      // every strike of another height with its flat 999. Equal scores go to the margin nearest 0,
      // the reach that just touches.
      const int32_t score = c.mark == 1 ? 999 : std::abs(j);
      if (winner < 0 || score < bestScore || (score == bestScore && margin > bestMargin)) {
        winner = m;
        winnerStep = j;
        bestScore = score;
        bestMargin = margin;
      }
    }
  }
  if (winner < 0) return;
  // However many steps the search found, only one is taken. The order is not popped and fightMove
  // is not set, so the search runs again from the new place, where the opponent may have moved
  // too.
  if (winnerStep < 0) {
    StartFightMove(kStepBack, 0.0f);
  } else if (winnerStep == 0) {
    fightMove = kFirstStrike + winner;
    StartFightMove(fightMove, strength);
    PopFightMove();
  } else {
    StartFightMove(kStepForward, 0.0f);
  }
}

int CreatureBody::StartHitReaction(int32_t animation) {
  // Immunity is tested before blocking, so a reaction under way is not restarted by another blow.
  // A return of 0 means that no reaction began and the state is unchanged.
  if (IsHitImmune()) return 0;
  if (IsBlocking()) {
    if (Animation(kHitWhileBlocking) == nullptr) return 0;
    currentAnim = kHitWhileBlocking;
    SetMoveState(kBodyStateBlockHit);
    return 1;
  }
  switch (moveState) {
    case kBodyStateFightReady:
    case kBodyStateFightStrike:
    case kBodyStateSpellMoveStart:
    case kBodyStateSpellMoveRelease:
    case kBodyStateSpellMoveFinish:
      if (Animation(animation) == nullptr) return 0;
      currentAnim = animation;
      SetMoveState(kBodyStateFightStrike);
      return 1;
    default:
      return 0;
  }
}

bool CreatureBody::IsHitImmune() const {
  return (currentAnim >= kFirstHitReaction && currentAnim <= kLastHitReaction) || moveState == kBodyStateBlockHit ||
         moveState == kBodyStateFaint;
}

// The guard counts from the second half of raising it to the first half of lowering it. With a 400
// ms raising clip it starts after 200 ms, and it ends once the lowering clip reaches 200 ms; the
// raising clip's half serves for both.
bool CreatureBody::IsBlocking() const {
  const int32_t half = AnimationLength(kBlockStart) / 2;
  return (moveState == kBodyStateBlockStart && cycleTime[0] > half) || moveState == kBodyStateBlockHold ||
         (moveState == kBodyStateBlockEnd && cycleTime[0] < half);
}

void CreatureBody::OnFightHit(int32_t heightClass, float amount, Creature* attacker) {
  if (creature_ != nullptr) creature_->TakeFightHit(heightClass, amount * 0.5f, attacker);
  // A blow breaks off the attack the player is still holding. With plainMoveQueued set, that
  // attack is the last entry, so lowering the count removes it and leaves the earlier orders
  // alone.
  if (fight.plainMoveQueued != 0 && fight.queueCount > 0) {
    --fight.queueCount;
    fight.plainMoveQueued = 0;
  }
  // LOCAL: the gestures are only the controlling player's.
  if (creature_ != nullptr && CreatureIsLocalPlayers(*creature_) && !fight.gestures.empty()) {
    fight.gestures.pop_back();
    CreatureClearGestureAdded();
  }
}

// Returns 1 as long as either fighter is beyond the inner ring, whether or not a step could start.
// A held block is lowered first, since a step begins only from the ready stance. A fighter who is
// inside also walks towards the centre, until it is within half its length of it.
int CreatureBody::KeepInArena() {
  CreatureBody* opponent = Opponent();
  const float inner = kArenaInner * arenaRadius;
  const bool meIn = GroundDistance(position, arenaCentre) <= inner;
  const bool opponentIn = opponent == nullptr || GroundDistance(opponent->position, arenaCentre) <= inner;
  if (meIn && opponentIn) return 0;
  if (moveState == kBodyStateBlockHold) {
    SetMoveState(kBodyStateBlockEnd);
  } else if (moveState == kBodyStateFightReady && Length(Sub(position, arenaCentre)) > GetWorldHalfLength()) {
    float x = 0.0f, z = 0.0f;
    BodyFrame(heading, arenaCentre.x - position.x, arenaCentre.z - position.z, &x, &z);
    int32_t step = x >= 0.0f ? kSideStepB : kSideStepA;
    // Forward or back wins only when the centre is at least 1.5 times further along the body than
    // across it. For x = 2, z = -4 the body steps forward (4 >= 3); for x = 3, z = -4 it takes
    // side step B (4 < 4.5).
    if (std::fabs(z) >= 1.5f * std::fabs(x)) step = z >= 0.0f ? kStepBack : kStepForward;
    // An arena step: the step's own restriction does not hold it back.
    if (Animation(step) != nullptr) {
      moveStrength = 0.5f;
      currentAnim = step;
      SetMoveState(kBodyStateFightStrike);
    }
  }
  return 1;
}

// Pushes both bodies apart along this body's facing, so the heading must already point at the
// opponent; both callers set it just before. Nothing is moved while the opponent is in the middle
// of a strike.
void CreatureBody::SeparateFighters() {
  CreatureBody* opponent = Opponent();
  if (opponent == nullptr || (IsStrike(opponent->currentAnim) && opponent->moveState == kBodyStateFightStrike)) return;
  const float r = opponent->GetFrontExtent() + GetFrontExtent();
  const float d = GroundDistance(position, opponent->position);
  if (!(d < r)) return;
  float s = 0.0f, c = 0.0f;
  TWFixedSinCos(heading, &s, &c);
  const TW3DVector facing{s, 0.0f, -c};
  // Each body takes half of the overlap: with r = 10 and d = 6 both move 2. The arena is tested
  // for each one separately, so a fighter at the edge stays while the other still gives way, and
  // the rest closes over later frames.
  const float move = (r - d) * 0.5f;
  const float inner = kArenaInner * arenaRadius;
  const TW3DVector mine = Sub(position, Mul(facing, move));
  if (GroundDistance(mine, arenaCentre) <= inner) {
    position = mine;
    position.y = GroundHeight(position.x, position.z);
  }
  const TW3DVector theirs = Add(opponent->position, Mul(facing, move));
  if (GroundDistance(theirs, arenaCentre) <= inner) {
    opponent->position = theirs;
    opponent->position.y = opponent->GroundHeight(theirs.x, theirs.z);
  }
}

// The furthest bone ahead of the body's position, measured along its facing in the current pose.
// It starts from 0, so a pose that lies wholly behind the position gives 0 and not a negative
// extent.
float CreatureBody::GetFrontExtent() const {
  float s = 0.0f, c = 0.0f;
  TWFixedSinCos(heading, &s, &c);
  float most = 0.0f;
  for (const TW3DMatrix& m : GetBoneMatrices())
    most = std::max(most, (m.m[9] - position.x) * s - (m.m[11] - position.z) * c);
  return most;
}

float CreatureBody::GetHeadHeight() const {
  const TW3DVector head = GetHeadPosition();
  return head.y - GroundHeight(head.x, head.z);
}

int32_t CreatureBody::FightZoneOfHit(const TW3DVector& point) const {
  const float head = GetHeadHeight();
  // A body with no height to speak of is struck in the middle.
  if (!(head > 0.0f)) return 1;
  const float r = (point.y - GroundHeight(position.x, position.z)) / head;
  if (r > 0.66f) return 0;
  return r >= 0.33f ? 1 : 2;
}

// Gives the waiting attack its hold time, which lets PerformNextQueuedMove start it. The flag
// drops at once, so a second call does not change the time, and a call with no attack waiting does
// nothing.
void CreatureBody::SetLastMoveHold(int32_t ms) {
  if (fight.plainMoveQueued == 0 || fight.queueCount == 0) return;
  fight.queueHold[static_cast<std::size_t>(fight.queueCount - 1)] = std::min(ms, kFightHoldMost);
  fight.plainMoveQueued = 0;
}

void CreatureBody::AddFightGesture(int32_t kind, const TW3DVector& point) {
  if (static_cast<int32_t>(fight.gestures.size()) >= kFightGesturesMost) return;
  CreatureFightGesture g;
  g.kind = kind;
  g.a = point;
  fight.gestures.push_back(g);
  CreatureSetGestureAdded();
}

void CreatureBody::AddFightGestureLine(const TW3DVector& a, const TW3DVector& b) {
  if (static_cast<int32_t>(fight.gestures.size()) >= kFightGesturesMost) return;
  CreatureFightGesture g;
  g.kind = 2;
  g.a = a;
  g.b = b;
  fight.gestures.push_back(g);
}

bool CreatureBody::AddFightGestureAtOpponent() {
  CreatureBody* opponent = Opponent();
  // The key bone's index may be absent or beyond the pose, and the position taken from it below
  // needs a real bone, so both bodies are checked first.
  const auto hasRear = [](const CreatureBody& b) {
    return b.keys.anus >= 0 && b.keys.anus < static_cast<int32_t>(b.GetBoneMatrices().size());
  };
  if (opponent == nullptr || !hasRear(*this) || !hasRear(*opponent)) return false;
  // Each end across, up and along the body's z axis from its position, as
  // the list's drawing turns it back into the world.
  const auto inFrame = [this](const TW3DVector& world) {
    TW3DVector v{0.0f, world.y - position.y, 0.0f};
    BodyFrame(heading, world.x - position.x, world.z - position.z, &v.x, &v.z);
    return v;
  };
  AddFightGestureLine(inFrame(GetArsePosition()), inFrame(opponent->GetArsePosition()));
  return true;
}

bool CreatureBody::AddFightGestureTowards(const TW3DVector& point) {
  if (Opponent() == nullptr || GroundDistance(point, arenaCentre) > arenaRadius) return false;
  TW3DVector to{0.0f, point.y - position.y, 0.0f};
  BodyFrame(heading, point.x - position.x, point.z - position.z, &to.x, &to.z);
  AddFightGestureLine(TW3DVector{}, to);
  return true;
}

// The colour runs from white for the first gesture to dark red for the last. With a capacity of 4,
// index 0 gives q = 1 and all channels full; index 2 gives q = 0.5, red 255 and green 131; index 3
// gives q = 0.25 and red 193 alone. The factor 3.0303 stretches each third of the range to a whole
// channel.
uint32_t CreatureFightGestureColour(int32_t index, int32_t capacity) {
  const float q = capacity > 0 ? static_cast<float>(capacity - index) / static_cast<float>(capacity) : 0.0f;
  auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v * 3.0303f * 255.0f, 0.0f, 255.0f)); };
  uint32_t r = 255, g = 255, b = 0;
  if (q < 0.33f) {
    r = channel(q);
    g = 0;
  } else if (q < 0.66f) {
    g = channel(q - 0.33f);
  } else {
    b = channel(q - 0.66f);
  }
  return 160u << 24 | r << 16 | g << 8 | b;
}

std::vector<CreatureFightMarker> CreatureBody::DrawFightGestures(const TW3DVector& eye, float dragFraction) {
  std::vector<CreatureFightMarker> out;
  if (Opponent() == nullptr || creature_ == nullptr) return out;
  float s = 0.0f, c = 0.0f;
  TWFixedSinCos(heading, &s, &c);
  for (std::size_t i = 0; i < fight.gestures.size(); ++i) {
    CreatureFightGesture& g = fight.gestures[i];
    TW3DVector point = g.a;
    if (g.kind == 0) {
      g.phase = (g.phase + g.timer * 8 / kFightHoldMost) % 16;
    } else if (g.kind == 2) {
      // A line's ends are kept in the body's frame and turned into the world by its present
      // heading and position, so the marker follows the body. The other gestures use their point
      // as it is.
      const TW3DVector from{position.x + g.a.x * c - g.a.z * s, position.y + g.a.y, position.z + g.a.z * c + g.a.x * s};
      const TW3DVector to{position.x + g.b.x * c - g.b.z * s, position.y + g.b.y, position.z + g.b.z * c + g.b.x * s};
      point = Add(from, Mul(Sub(to, from), dragFraction));
    }
    CreatureFightMarker m;
    // The marker is placed halfway between its point and the eye.
    m.at = Mul(Add(point, eye), 0.5f);
    m.size = userSize;
    m.phase = g.phase;
    m.colour = CreatureFightGestureColour(static_cast<int32_t>(i), fight.queueCapacity);
    out.push_back(m);
  }
  return out;
}

void CreatureBody::FightQueueLonger() {
  fight.queueCapacity = std::min(fight.queueCapacity + 1, kFightQueueMost);
  CreatureShowFightQueue(fight.queueCapacity);
}

void CreatureBody::FightQueueShorter() {
  // The length never falls below 1, so there is always room for an order; ArchiveFight holds a
  // loaded fight to the same range.
  fight.queueCapacity = std::max(fight.queueCapacity - 1, 1);
  CreatureShowFightQueue(fight.queueCapacity);
}

void CreatureBody::FightEnded() {
  // The fight's toll on the creature's own life (not a blow of the fight).
  if (creature_ != nullptr) creature_->Living::ReduceLife((1.0f - fight.health) * 0.25f, nullptr);
}

// ---- the states ----

bool CreatureBody::AdvanceFightState() {
  // Decides the changes of state; AnimateFightState plays the clips. A request to finish is taken
  // up only at points where the state can be left cleanly, so a guard is lowered and a spell move
  // finished before the closing clip. False tells the caller that the state is not one of the
  // fight's.
  const int32_t step = FightStep();
  // True when this frame's step would bring the clip to its end, so the state changes in that
  // frame and not one later.
  auto ends = [&](int32_t anim, int32_t by) { return cycleTime[0] + by >= AnimationLength(anim); };
  auto toReady = [&]() {
    currentAnim = 0;
    SetMoveState(kBodyStateFightReady);
    // Queued orders go on at once, without a frame in the ready stance between them. The computer
    // is left out, because it chooses its moves in AnimateReady.
    if (fight.control != kFightControlComputer) PerformNextQueuedMove();
  };
  switch (moveState) {
    case kBodyStateFightStart:
      // The opening clip's time counts only after the body has turned to its opponent; until then
      // cycleTime does not belong to that clip.
      if (turnDone != 0 && ends(kFightStart, animTimeInc))
        SetMoveState(finishRequested != 0 ? kBodyStateFightEnd : kBodyStateFightReady);
      return true;
    case kBodyStateFightReady:
      if (finishRequested != 0) SetMoveState(kBodyStateFightEnd);
      return true;
    case kBodyStateFightStrike:
      if (ends(currentAnim, step)) {
        SetMoveState(kBodyStateFightReady);
        if (fight.control != kFightControlComputer) PerformNextQueuedMove();
      }
      return true;
    case kBodyStateFightEnd:
      if (ends(kFightEnd, animTimeInc)) {
        fightOpponent = nullptr;
        fight.control = kFightControlNone;
        SetMoveState(kBodyStateStanding);
      }
      return true;
    case kBodyStateBlockStart:
      if (ends(kBlockStart, step)) SetMoveState(finishRequested != 0 ? kBodyStateBlockEnd : kBodyStateBlockHold);
      return true;
    case kBodyStateBlockHold:
      if (finishRequested != 0) SetMoveState(kBodyStateBlockEnd);
      return true;
    case kBodyStateBlockHit:
      if (ends(kHitWhileBlocking, step)) SetMoveState(kBodyStateBlockHold);
      return true;
    case kBodyStateBlockEnd:
      if (ends(kBlockEnd, step)) toReady();
      return true;
    case kBodyStateSpellMoveStart:
      if (ends(kSpellMove - 1, step)) {
        // A fight asked to end during the start clip goes straight to the finish, and the spell is
        // not cast.
        if (finishRequested != 0) {
          SetMoveState(kBodyStateSpellMoveFinish);
        } else {
          CastSpellMove();
          fight.hitHoldMs = 0;
          SetMoveState(kBodyStateSpellMoveRelease);
        }
      }
      return true;
    case kBodyStateSpellMoveRelease:
      fight.hitHoldMs += intTimeInc;
      if (finishRequested != 0 || static_cast<float>(fight.hitHoldMs) > 2.0f) {
        if (creature_ != nullptr) creature_->ReleaseHeldThings();
        SetMoveState(kBodyStateSpellMoveFinish);
      }
      return true;
    case kBodyStateSpellMoveFinish:
      if (ends(kSpellMove + 1, step)) toReady();
      return true;
    default:
      return false;
  }
}

bool CreatureBody::AnimateFightState() {
  const int32_t step = FightStep();
  CreatureBody* opponent = Opponent();
  // A fight clip is the only layer and has full weight; the other layers are switched off so that
  // nothing of an earlier blend stays in the pose.
  auto play = [&](int32_t anim, int32_t by) {
    layerUsed[0] = 1;
    layerAnim[0] = anim;
    layerWeight[0] = 1.0f;
    for (std::size_t i = 1; i < layerUsed.size(); ++i) layerUsed[i] = 0;
    cycleTime[0] = AdvanceAnimationClamped(anim, cycleTime[0], by);
  };
  auto face = [&]() {
    if (opponent != nullptr) heading = TWWrapAngle(HeadingTo(position, opponent->position));
  };
  // Hands the fight to the computer when the player has given no order for the length of the
  // timer. The hand-over happens only in the ready stance and the held block; during a strike or a
  // block hit the time runs but control stays, so a move ends under the side that began it.
  auto playerTimer = [&](bool handOver) {
    if (fight.control != kFightControlPlayer) return;
    fightMoveTimer -= intTimeInc;
    if (handOver && fightMoveTimer < 0) fight.control = kFightControlComputer;
  };
  switch (moveState) {
    case kBodyStateFightStart:
      if (turnDone == 0) {
        if (AdvanceTurn() != 0) {
          turnDone = 1;
          cycleTime[0] = 0;
        }
        return true;
      }
      play(kFightStart, animTimeInc);
      face();
      return true;
    case kBodyStateFightReady:
      playerTimer(true);
      AnimateReady();
      return true;
    case kBodyStateFightStrike:
      playerTimer(false);
      AnimateStrike();
      return true;
    case kBodyStateFightEnd:
      play(kFightEnd, step);
      return true;
    case kBodyStateBlockStart:
      play(kBlockStart, step);
      return true;
    case kBodyStateBlockHold:
      playerTimer(true);
      play(kBlockHold, step);
      if (opponent != nullptr) {
        face();
        if (KeepInArena() == 0) {
          if (fight.control == kFightControlComputer) {
            // The computer lowers its guard on one draw in eight per frame. ActionRandom takes
            // part in game state, so its draws must come in the same number and order on every
            // machine.
            if (ActionRandom(8) == 1) SetMoveState(kBodyStateBlockEnd);
          } else {
            PerformNextQueuedMove();
          }
        }
      }
      return true;
    case kBodyStateBlockHit: {
      playerTimer(false);
      const TW3DJointAnim* anim = Animation(kHitWhileBlocking);
      const int32_t length = AnimationLength(kHitWhileBlocking);
      if (anim != nullptr && length > 0) {
        float s = 0.0f, c = 0.0f;
        TWFixedSinCos(heading, &s, &c);
        const TW3DVector d =
            Mul(anim->travel, static_cast<float>(animTimeInc) * worldScale / static_cast<float>(length));
        const TW3DVector next{position.x + d.x * c - d.z * s, position.y, position.z + d.x * s + d.z * c};
        // The blow pushes a blocking body back by its clip's travel, but only as far as the inner
        // ring. At the edge the clip still plays, on the spot.
        if (GroundDistance(next, arenaCentre) <= kArenaInner * arenaRadius) {
          position = next;
          position.y = GroundHeight(next.x, next.z);
        }
      }
      play(kHitWhileBlocking, step);
      return true;
    }
    case kBodyStateBlockEnd:
      play(kBlockEnd, step);
      return true;
    case kBodyStateSpellMoveStart:
      play(kSpellMove - 1, step);
      return true;
    case kBodyStateSpellMoveRelease:
      play(kSpellMove, step);
      return true;
    case kBodyStateSpellMoveFinish:
      play(kSpellMove + 1, step);
      return true;
    default:
      return false;
  }
}

void CreatureBody::AnimateReady() {
  const int32_t step = FightStep();
  int32_t anim = kReadyStance;
  // While an attack waits for its hold time the body shows the drawn-back pose, if it has that
  // clip, and otherwise the plain stance. The clock restarts when the clip changes, since the old
  // time belongs to the other clip.
  if (fight.plainMoveQueued != 0 && Animation(kReadyToStrike) != nullptr) {
    anim = kReadyToStrike;
    if (layerAnim[0] == kReadyToStrike && cycleTime[0] > AnimationLength(kReadyToStrike)) cycleTime[0] = 0;
  }
  if (layerAnim[0] != anim) cycleTime[0] = 0;
  layerUsed[0] = 1;
  layerAnim[0] = anim;
  layerWeight[0] = 1.0f;
  for (std::size_t i = 1; i < layerUsed.size(); ++i) layerUsed[i] = 0;
  cycleTime[0] = AdvanceAnimation(anim, cycleTime[0], step);
  CreatureBody* opponent = Opponent();
  if (opponent == nullptr) return;
  heading = TWWrapAngle(HeadingTo(position, opponent->position));
  if (KeepInArena() == 0) SeparateFighters();
  // KeepInArena may just have started a step towards the centre. Choosing a move now would replace
  // it.
  if (moveState != kBodyStateFightReady) return;
  if (fight.control != kFightControlComputer)
    PerformNextQueuedMove();
  else
    ChooseComputerMove();
}

// Reacts to what the opponent is doing, with one choice per frame of the ready stance. Its moves
// start directly and do not pass through the queue.
void CreatureBody::ChooseComputerMove() {
  CreatureBody* opponent = Opponent();
  if (opponent == nullptr || moveState != kBodyStateFightReady || finishRequested != 0) return;
  // The stance picks the level: 2 from 0.33 up, 1 from -0.33 down, 0 between. Against a ready
  // opponent, level 0 attacks on one draw in 16, level 1 on one in 8 and level 2 on its draw from
  // a range of one.
  const int32_t level = fight.stance >= 0.33f ? 2 : (fight.stance <= -0.33f ? 1 : 0);
  auto attack = [&]() { StartFightMoveOfKind(static_cast<int32_t>(ActionRandom(3)), fight.aiStrength); };
  auto block = [&]() { StartFightMoveOfKind(kFightMoveBlock, 0.0f); };
  auto stepAside = [&]() {
    static constexpr int32_t kSteps[3] = {kSideStepB, kSideStepA, kStepBack};
    StartFightMove(kSteps[ActionRandom(3) % 3], 0.0f);
  };
  switch (opponent->moveState) {
    case kBodyStateFightReady:
    case kBodyStateSpellMoveFinish: {
      const uint32_t n = level == 0 ? 16 : (level == 1 ? 8 : 1);
      if (ActionRandom(n) == 0) attack();
      return;
    }
    case kBodyStateBlockHit:
      attack();
      return;
    case kBodyStateFightStrike:
    case kBodyStateSpellMoveStart:
    case kBodyStateSpellMoveRelease:
      if (IsStrike(opponent->currentAnim)) {
        // Against a strike, level 2 attacks four times in five; the rest splits into a quarter
        // blocks and three quarters steps, so 5% and 15% overall. The other levels skip the first
        // draw and block 25% of the time or step aside 75%.
        if (level == 2 && ActionRandom(5) != 0)
          attack();
        else if (ActionRandom(4) == 0)
          block();
        else
          stepAside();
      } else if (opponent->currentAnim == kStepForward) {
        if (level == 2 && ActionRandom(5) != 0) {
          attack();
        } else {
          const uint32_t r = ActionRandom(4);
          if (r == 0)
            block();
          else if (r == 3)
            attack();
          else
            stepAside();
        }
      } else {
        attack();
      }
      return;
    case kBodyStateBlockStart:
    case kBodyStateBlockHold:
    case kBodyStateBlockEnd:
      if (level == 2 && ActionRandom(5) != 0) {
        attack();
      } else if (ActionRandom(10) == 1) {
        if (ActionRandom(2) == 0)
          stepAside();
        else
          attack();
      }
      return;
    default:
      return;
  }
}

// Runs everything that plays in the strike state: strikes, steps, arena steps and hit reactions.
// All of them move the body by their clip, but only a strike goes on to the sweep; the others turn
// to the opponent, while a strike keeps the heading it has.
void CreatureBody::AnimateStrike() {
  const int32_t a = currentAnim;
  const int32_t step = FightStep();
  const int32_t length = AnimationLength(a);
  layerUsed[0] = 1;
  layerAnim[0] = a;
  layerWeight[0] = 1.0f;
  for (std::size_t i = 1; i < layerUsed.size(); ++i) layerUsed[i] = 0;
  // Root motion.
  if (const TW3DJointAnim* anim = Animation(a); anim != nullptr && length > 0) {
    float s = 0.0f, c = 0.0f;
    TWFixedSinCos(heading, &s, &c);
    // The share of the clip's travel that belongs to this step, so motion and clip stay together.
    // At scale 1, a step of 60 ms in a 600 ms clip with travel z = -10 moves the body one unit
    // forward.
    const TW3DVector d = Mul(anim->travel, static_cast<float>(step) * worldScale / static_cast<float>(length));
    position.x += d.x * c - d.z * s;
    position.z += d.x * s + d.z * c;
    position.y = GroundHeight(position.x, position.z);
  }
  // Kept before the clock advances, because the sweep below starts from the pose the frame began
  // with.
  const int32_t before = cycleTime[0];
  cycleTime[0] = AdvanceAnimation(a, cycleTime[0], step);
  CreatureBody* opponent = Opponent();
  if (opponent == nullptr) return;
  if (!IsStrike(a)) {
    heading = TWWrapAngle(HeadingTo(position, opponent->position));
    SeparateFighters();
    return;
  }
  const auto m = static_cast<std::size_t>(a - kFirstStrike);
  const float k = a == kSpecialStrike ? 2.0f : 1.0f;
  // Only instants near the strike's key time can hit. With a 100 ms frame the window is 60 ms to
  // each side; starting at 300 with the key at 380, the sub-steps from 320 to 400 are tested and
  // the earlier ones skipped.
  const int32_t window = static_cast<int32_t>(0.6f * static_cast<float>(animTimeInc));
  const int32_t strikeAt = keys.strikeTime[m];
  const int32_t bone = keys.strikeBone[m];
  const TW3DMatrix matrix = GetBodyMatrix();
  std::vector<TW3DMatrix> pose;
  // Gives the striking bone's place in the world at a clip time, or false when the pose or the
  // bone is not there, in which case the strike cannot land. All sub-steps use the body's place
  // after this frame's motion.
  auto boneAt = [&](int32_t t, TW3DVector* out) {
    if (!PoseAt(a, t, &pose) || bone < 0 || bone >= static_cast<int32_t>(pose.size())) return false;
    const TW3DMatrix& b = pose[static_cast<std::size_t>(bone)];
    *out = {b.m[9], b.m[10], b.m[11]};
    matrix.TransformPoint(*out);
    return true;
  };
  TW3DVector p0{};
  bool found = false;
  TW3DVector hitPoint{}, blow{};
  if (boneAt(before, &p0)) {
    const TW3DVector anus = GetArsePosition();
    for (int32_t i = 1; i <= kSweepSteps; ++i) {
      const int32_t t = before + animTimeInc * i / kSweepSteps;
      if (t < strikeAt - window || t > strikeAt + window) continue;
      TW3DVector p1{};
      if (!boneAt(t, &p1)) break;
      const TW3DVector mv = Sub(p1, p0);
      Line(p1, mv, 0x30ffffffu, 2.0f * k * userSize);
      // Only the first contact counts; after it the loop goes on for the drawn trail alone. The
      // reaction started by a hit makes the opponent immune, which keeps the next frame's
      // overlapping window from landing the same strike again.
      if (!found && !opponent->IsHitImmune()) {
        const TW3DVector across{mv.z, 0.0f, -mv.x};
        TW3DVector up{};
        mv.Cross(up, across);
        const float reach = 3.0f * k * userSize;
        // Five ends about the bone: on along its movement, and to both sides and up and down
        // across it. Each is tested as a segment from the striker's rear bone, so a limb that has
        // already passed into or through the opponent still finds it.
        const TW3DVector probes[5] = {WithLength(mv, reach), WithLength(across, reach), WithLength(up, reach),
                                      Mul(WithLength(across, reach), -1.0f), Mul(WithLength(up, reach), -1.0f)};
        for (const TW3DVector& v : probes) {
          const TW3DVector end = Add(p1, v);
          float f = 0.0f;
          if (SegmentHitsPose(*opponent, anus, Sub(end, anus), &f)) {
            found = true;
            hitPoint = Add(anus, Mul(Sub(end, anus), f));
            blow = mv;
            break;
          }
        }
      }
      p0 = p1;
    }
  }
  if (found) StrikeHit(hitPoint, blow);
  // Pushing apart.
  const float d = GroundDistance(position, opponent->position);
  // During a strike only half of the opponent's extent counts, which lets the two come closer than
  // SeparateFighters would.
  const float r = opponent->GetFrontExtent() * 0.5f + GetFrontExtent();
  if (d < r) {
    float s = 0.0f, c = 0.0f;
    TWFixedSinCos(heading, &s, &c);
    const TW3DVector facing{s, 0.0f, -c};
    const float move = (r - d) * 0.5f;
    position = Sub(position, Mul(facing, move));
    position.y = GroundHeight(position.x, position.z);
    opponent->position = Add(opponent->position, Mul(facing, move));
    opponent->position.y = opponent->GroundHeight(opponent->position.x, opponent->position.z);
  }
}

// Works out the damage and the reaction of a landed strike. currentAnim must be a strike, since it
// indexes the strike tables.
void CreatureBody::StrikeHit(const TW3DVector& point, const TW3DVector& blow) {
  CreatureBody* opponent = Opponent();
  if (opponent == nullptr) return;
  const int32_t a = currentAnim;
  const auto m = static_cast<std::size_t>(a - kFirstStrike);
  const float head = opponent->GetHeadHeight();
  // The height class comes from the strike's reach against the opponent's head, not from the point
  // that was touched. A head at or below the ground gives 0.5, the middle class.
  const float ratio = head > 0.0f ? fightMoveReach[m].y * worldScale / head : 0.5f;
  int32_t heightClass = 1;
  float base = 0.03f;
  int32_t reaction = 184;
  if (ratio > 0.66f) {
    heightClass = 0;
    base = 0.05f;
    reaction = 179;
  } else if (ratio < 0.33f) {
    heightClass = 2;
    reaction = 189;
  }
  // The wound mark.
  const int32_t variant = static_cast<int32_t>(ActionRandom(8));
  int32_t markKind = 0;
  if (ActionRandom(2) == 1) {
    const int32_t kind = keys.markKind[m];
    markKind = kind == 0 ? 1 : (kind == 1 ? 3 + static_cast<int32_t>(ActionRandom(3)) : 2);
  }
  const TW3DVector blow150 = Mul(blow, 150.0f);
  opponent->AddWound(point, blow150, markKind, variant);
  // Read once, before the reaction below can move the opponent out of its block states; the blood
  // and the damage must both go by the state in which the blow arrived.
  const bool blocking = opponent->IsBlocking();
  if (!blocking) {
    // LOCAL: the blood and dust lines are drawn only (the unsynchronised generator).
    const float spread = Length(blow150);
    for (int i = 0; i < 40; ++i) {
      const TW3DVector v{blow150.x + (static_cast<float>(GameQuickRand(51)) - 25.0f) * 0.01f * spread,
                         blow150.y + (static_cast<float>(GameQuickRand(51)) - 25.0f) * 0.01f * spread,
                         blow150.z + (static_cast<float>(GameQuickRand(51)) - 25.0f) * 0.01f * spread};
      Line(point, v, CreatureWoundColour(GameQuickRand(3)), 0.1f * opponent->userSize);
    }
    const TW3DVector dust = Mul(blow150, 0.25f);
    for (int i = 0; i < 8; ++i) {
      const TW3DVector v{dust.x + (static_cast<float>(GameQuickRand(51)) - 25.0f) * 0.006f * spread,
                         dust.y + (static_cast<float>(GameQuickRand(51)) - 25.0f) * 0.006f * spread,
                         dust.z + (static_cast<float>(GameQuickRand(51)) - 25.0f) * 0.006f * spread};
      Line(point, v, 0x30f0c070u, 7.0f * userSize);
    }
  }
  // Build, size and hold multiply. With equal weights, sizes 1.2 and 1.0 and a moveStrength of 1.0
  // the strength is 1.2, so a high strike costs 0.05 x 1.2 = 0.06 health, or 0.006 against a
  // block. The special's doubling comes after the clamp and can reach 4.
  float strength = ((morphWeightC + 3.0f) / (opponent->morphWeightC + 3.0f)) *
                   (opponent->userSize > 0.0f ? userSize / opponent->userSize : 1.0f) * moveStrength;
  strength = std::clamp(strength, 0.04f, 2.0f);
  if (a == kSpecialStrike) strength *= 2.0f;
  float damage = base * strength;
  if (blocking) damage *= 0.1f;
  // The reaction's direction.
  const TW3DVector& d = fightMoveStrikeDir[m];
  int32_t chosen = reaction;
  // A blow that goes more forward than across keeps the group's first reaction: (0.2, 0, -0.9)
  // stays at the base. Otherwise +2 is for +x, +1 for -x, +3 for down and +4 for up, so (0.8, 0.1,
  // -0.3) against a high hit gives 181.
  if (std::sqrt(d.x * d.x + d.y * d.y) > -d.z) {
    if (d.x >= std::fabs(d.y))
      chosen = reaction + 2;
    else if (-d.x >= std::fabs(d.y))
      chosen = reaction + 1;
    else if (std::fabs(d.x) > d.y)
      chosen = reaction + 3;
    else
      chosen = reaction + 4;
    // StartHitReaction refuses a clip the body lacks, so the base reaction stands in for a missing
    // direction.
    if (opponent->Animation(chosen) == nullptr) chosen = reaction;
  }
  // The health must fall before the test below, which chooses between a reaction and the end of
  // the fight. The fightOver check keeps a fight already decided from being decided again.
  opponent->ReduceFightHealth(damage);
  opponent->OnFightHit(heightClass, 1.0f, creature_);
  if (Creature* victim = opponent->GetCreature()) victim->ReleaseHeldThings();
  if (opponent->fight.health > 0.0f) {
    opponent->StartHitReaction(chosen);
  } else if (Creature* victim = opponent->GetCreature(); victim != nullptr && victim->fightOver == 0) {
    CreatureDecideFight(*victim);
    if (creature_ != nullptr && creature_->Owner() != nullptr) CreatureReactAtWinner(*creature_);
  }
  releasePassed = 1;
}

void CreatureBody::CastSpellMove() {
  CreatureBody* opponent = Opponent();
  if (creature_ == nullptr || opponent == nullptr) return;
  CreatureCastFightSpell(*creature_, opponent->GetCreature(), fight.hitMoveIndex);
}

void CreatureBody::AddWound(const TW3DVector& point, const TW3DVector& direction, int32_t kind, int32_t variant) {
  // Stand-in: a wound is counted and its last one kept, not painted on the skin. Replaced by: the skin's
  // wound marks (AddWound).
  ++woundCount;
  lastWound = {point, direction, kind, variant};
}

float CreatureBody::CatchReach() {
  std::vector<TW3DMatrix> pose;
  return PoseAt(kCatchAnimation, keys.catchTime, &pose) ? GroupPoint(pose, keys.rightHand).z : 0.0f;
}

// ---- saved ----

void CreatureBody::ArchiveFight(GameArchive& ar) {
  // The order of the fields is the saved format, and both queue arrays go in at full length
  // whatever the count. The gestures are not among them.
  ar.Field(fight.health);
  ar.Field(fight.second);
  ar.Field(fight.stance);
  ar.Field(fight.control);
  ar.Field(fight.queueCapacity);
  ar.Field(fight.queueCount);
  ar.Fields(fight.queue.data(), kFightQueueMost);
  ar.Fields(fight.queueHold.data(), kFightQueueMost);
  ar.Field(fight.plainMoveQueued);
  ar.Field(fight.aiStrength);
  ar.Field(fight.hitMoveIndex);
  ar.Field(fight.hitHoldMs);
  ar.Field(woundCount);
  if (!ar.Reading()) return;
  // Loaded values are checked before they are used, because the counts index the fixed queue
  // arrays. Comparing health and stance with themselves catches a NaN, which would pass ordinary
  // range tests. On failure the whole fight state goes back to its defaults.
  if (fight.queueCapacity < 1 || fight.queueCapacity > kFightQueueMost || fight.queueCount < 0 ||
      fight.queueCount > fight.queueCapacity || fight.control < kFightControlNone ||
      fight.control > kFightControlComputer || !(fight.health == fight.health) || !(fight.stance == fight.stance)) {
    ar.Fail("creature fight state out of range");
    fight = CreatureFightState{};
  }
}
