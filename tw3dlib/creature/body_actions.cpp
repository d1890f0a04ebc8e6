// The body's physical-action machine: entering a state, the transition and
// animate steps of each frame, the static, dance, faint, appear and turn
// actions, the individual overlay, finishing and resetting.
#include <cmath>

#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/maths/angles.h"

namespace {

constexpr float kPi = 3.14159265F;
constexpr float kHalfPi = 1.5707964F;
// Entering the dance draws from all seven loops, 147 to 153, while later changes draw from the
// first five, 147 to 151.
constexpr int kDanceStart = 145, kDanceFinish = 146, kDanceFirstLoop = 147, kDanceLoops = 7, kDanceChangeLoops = 5;
constexpr int kGetUpAnim = 107, kAppearAnim = 109;
constexpr int kDroppingLoop = 32, kDustLoop = 35, kRestLoop = 29;

constexpr const char* kStateNames[21] = {"Standing",   "Moving",       "StartStatic", "DoStatic",   "FinishStatic",
                                         "StartDance", "DoDance",      "FinishDance", "Individual", "ObjectKeep",
                                         "ObjectRemove", "Throwing",   "PickingUp",   "Destruction", "StartFight",
                                         "FightMain",  "Fight",        "FinishFight", "Death",      "Turning",
                                         "Dead"};

}  // namespace

// Numbers outside the state range give "Invalid!", and valid states past the table's 21 names give
// an empty string.
const char* TW3DBodyCore::StateName(std::int32_t state) {
  if (state < 0 || state >= kBodyStateCount) return "Invalid!";
  return state < 21 ? kStateNames[state] : "";
}

// A missing animation counts as length 0, so one-shot states waiting for its end move on at the
// next step.
std::int32_t TW3DBodyCore::AnimationLength(int id) const {
  const TW3DJointAnim* anim = Animation(id);
  return anim != nullptr ? anim->duration : 0;
}

// The interval includes `from` and excludes `to`, so consecutive steps that share a boundary fire
// an event on it once.
void TW3DBodyCore::FireEvents(int id, std::int32_t from, std::int32_t to) {
  if (from >= to || id < 0 || id >= kBodyAnimIds) return;
  const std::vector<TW3DBodyEvent>* list = events_[static_cast<std::size_t>(id)];
  if (list == nullptr) return;
  // Each cue carries its place within the step: for a step from 100 to 140, an event at 110 is
  // queued at 0.25. The 64-bit difference cannot overflow.
  const auto span = static_cast<float>(static_cast<std::int64_t>(to) - from);
  for (const TW3DBodyEvent& e : *list)
    if (e.position >= from && e.position < to && (e.kind == 0 || e.kind == 2))
      QueueCue(static_cast<float>(static_cast<std::int64_t>(e.position) - from) / span, e.a, e.b, e.kind == 2);
}

// Looping advance. With length 1000, time 980 and step 50, it fires the events of 980 to 999, then
// those of 0 to 29, and returns 30.
std::int32_t TW3DBodyCore::AdvanceAnimation(int id, std::int32_t time, std::int32_t step) {
  const std::int32_t length = AnimationLength(id);
  if (length <= 0) return 0;
  std::int64_t to = static_cast<std::int64_t>(time) + step;
  if (to < length) {
    FireEvents(id, time, static_cast<std::int32_t>(to));
    return static_cast<std::int32_t>(to);
  }
  FireEvents(id, time, length);
  to %= length;
  FireEvents(id, 0, static_cast<std::int32_t>(to));
  return to < length - 1 ? static_cast<std::int32_t>(to) : length - 1;
}

// One-shot advance: it stops at the end instead of wrapping. The result can equal the length,
// which the looping version does not return.
std::int32_t TW3DBodyCore::AdvanceAnimationClamped(int id, std::int32_t time, std::int32_t step) {
  const std::int32_t length = AnimationLength(id);
  const std::int64_t to = static_cast<std::int64_t>(time) + step;
  const std::int32_t end = to < length ? static_cast<std::int32_t>(to) : length;
  FireEvents(id, time, end);
  return end;
}

bool TW3DBodyCore::MakeBlend(std::int32_t first, std::int32_t second, float x) {
  // The old blend goes first, so a failure below leaves the body with no blend and not with a
  // stale one.
  FreeBlend();
  const TW3DJointAnim* a = Animation(first);
  const TW3DJointAnim* b = Animation(second);
  if (a == nullptr || b == nullptr) return false;
  auto made = std::make_shared<TW3DJointAnim>();
  const TW3DJointFrame rest = restFrame_.Frame();
  // The shorter animation first: the blend runs over the first's frames.
  const bool swap = b->frameCount < a->frameCount;
  // x is the share of `second`, so exchanging the inputs turns it into 1 - x: 0.25 becomes 0.75.
  // The blend fields below keep the caller's order.
  if (!TW3DJointAnim::Blend(made.get(), swap ? *b : *a, rest, swap ? *a : *b, rest, swap ? 1.0F - x : x)) return false;
  blend_ = std::move(made);
  blendFirst = first;
  blendSecond = second;
  blendFraction = x;
  blendLength = blend_->duration;
  return true;
}

// -1 marks that no pair is blended; the length and fraction go back to zero with it.
void TW3DBodyCore::FreeBlend() {
  blend_.reset();
  blendFirst = blendSecond = -1;
  blendLength = 0;
  blendFraction = 0.0F;
}

// ---- Entering a state ----

void TW3DBodyCore::SetMoveState(std::int32_t state) {
  // Stored before the entry work because a case can enter another state itself, as standing does
  // for a pending turn. Starters set currentAnim and reverseAnim before calling, since several
  // cases read them.
  moveState = state;
  switch (state) {
    case kBodyStateStanding:
      for (std::size_t l = 0; l < 4; ++l) {
        layerUsed[l] = 0;
        layerAnim[l] = 0;
        layerWeight[l] = 0.0F;
      }
      doubleSpeed = 0;
      currentSpeed = 0.0F;
      // The flag is cleared before StartTurn, which can re-enter this method. If the turn is
      // accepted, the body leaves this call turning and not standing.
      if (pendingTurn != 0) {
        pendingTurn = 0;
        StartTurn(pendingTurnHeading);
      }
      currentAnim = 0;
      LimbSpheresOff();
      return;
    case kBodyStateMoving:
      // Moving restarts the second timer and leaves cycleTime[0] alone.
      cycleTime[1] = 0;
      return;
    case kBodyStateStartStatic:
    case kBodyStateStartDance:
      if (currentAnim == kRestLoop) {
        SetUpLimbSpheres();
        LimbSpheresOn();
      }
      // A finish asked for while the opening clip plays sets this again, and AdvanceMoveState then
      // skips the loop.
      finishRequested = 0;
      break;
    case kBodyStateDoStatic:
      if (currentAnim == kRestLoop) {
        eyelidState = 1;
        LimbSpheresOff();
      }
      break;
    case kBodyStateFinishStatic:
      if (currentAnim == kRestLoop) {
        eyelidState = 2;
        SetUpLimbSpheres();
        LimbSpheresOn();
      }
      break;
    case kBodyStateDoDance: {
      // Among the loops the body has (a draw over those only, so a body
      // with few loops never keeps drawing).
      std::int32_t have[kDanceLoops] = {};
      std::uint32_t count = 0;
      for (int i = 0; i < kDanceLoops; ++i)
        if (Animation(kDanceFirstLoop + i) != nullptr) have[count++] = kDanceFirstLoop + i;
      // A body with loops 147 and 149 draws between those two. With none at all, currentAnim stays
      // as it was.
      if (count > 0) currentAnim = have[ActionRandom(count) % count];
      break;
    }
    case kBodyStateFinishPointing:
      // Returns without clearing cycleTime[0], so the time reached while pointing carries on into
      // this state.
      return;
    case kBodyStatePickUp:
    case kBodyStateStomp:
      // AdvanceMoveState treats a status of 2 differently when it decides that the reach is over,
      // so each reach begins at 1.
      objectActionStatus = 1;
      break;
    case kBodyStateCatchGrab:
      // Takes over the side its starter chose, so reverseAnim has to be set before this state is
      // entered.
      mirrored = reverseAnim;
      objectActionStatus = 1;
      break;
    case kBodyStateFightStart:
    case kBodyStateSpellMoveStart:
      LimbSpheresOn();
      fightMove = 0;
      finishRequested = 0;
      break;
    case kBodyStateFightReady:
      currentAnim = 0;
      LimbSpheresOff();
      break;
    case kBodyStateFightStrike:
      LimbSpheresOn();
      break;
    case kBodyStateBlockStart:
      fightMove = 0;
      finishRequested = 0;
      break;
    case kBodyStateFaint:
      SetUpLimbSpheres();
      LimbSpheresOn();
      break;
    case kBodyStateGettingUp:
      eyelidState = 2;
      break;
    case kBodyStateFainted:
      LimbSpheresOff();
      eyelidState = 1;
      // Skips the time reset below, so the body stays on the faint's last pose.
      return;
    default:
      if (state < 0 || state >= kBodyStateCount) return;
      break;
  }
  // States that leave the switch by break start their clip from time 0.
  cycleTime[0] = 0;
}

// ---- The frame's two steps ----

void TW3DBodyCore::AdvanceActions() {
  if (individualAnim != 0) {
    const std::int32_t length = AnimationLength(individualAnim);
    // The overlay runs at half the increment while doubleSpeed is set.
    std::int32_t step = doubleSpeed != 0 ? animTimeInc / 2 : animTimeInc;
    const bool ends = individualTime + step >= length;
    // Trimming the step to land exactly on the end fires the last events without wrapping into
    // those at the start.
    if (ends) step = length - individualTime;
    individualTime = AdvanceAnimation(individualAnim, individualTime, step);
    // Clearing the id is what lets SetNextIndividualAnimation accept another overlay.
    if (ends) individualAnim = individualTime = 0;
  }
  // Ends are tested before time moves on, so a state entered here gets its first animate step in
  // the same frame.
  AdvanceMoveState();
  AnimateMoveState();
}

void TW3DBodyCore::AdvanceMoveState() {
  const std::int32_t step = animTimeInc;
  // The generic one-shot: at the end of `anim`, its last events and `next`.
  auto oneShot = [&](int anim, std::int32_t next, bool clearAction) {
    // Looks one step ahead. With length 500, time 480 and step 33, the sum of 513 ends the clip:
    // events from 480 on are fired and the next state starts at 0, without the 13 left over.
    if (cycleTime[0] + step < AnimationLength(anim)) return;
    AdvanceAnimationClamped(anim, cycleTime[0], step);
    if (clearAction) currentAnim = 0;
    SetMoveState(next);
  };
  switch (moveState) {
    case kBodyStateStartStatic:
      // A static action is three clips in a row: currentAnim - 1 opens it, currentAnim loops, and
      // currentAnim + 1 closes it.
      oneShot(currentAnim - 1, finishRequested != 0 ? kBodyStateFinishStatic : kBodyStateDoStatic, false);
      return;
    case kBodyStateFinishStatic:
      oneShot(currentAnim + 1, kBodyStateStanding, true);
      return;
    case kBodyStateStartDance:
      oneShot(kDanceStart, finishRequested != 0 ? kBodyStateFinishDance : kBodyStateDoDance, false);
      return;
    case kBodyStateDoDance: {
      const std::int32_t length = AnimationLength(currentAnim);
      // Tested with intTimeInc, the same step AnimateMoveState uses for this loop, so the change
      // falls on the frame that would wrap.
      if (cycleTime[0] + intTimeInc < length) return;
      std::int32_t have[kDanceChangeLoops] = {};
      std::uint32_t count = 0;
      for (int i = 0; i < kDanceChangeLoops; ++i)
        if (Animation(kDanceFirstLoop + i) != nullptr) have[count++] = kDanceFirstLoop + i;
      // With none of these loops present, the current one goes on repeating.
      if (count == 0) return;
      currentAnim = have[ActionRandom(count) % count];
      // Keeps the time left before the end. At 990 of 1000 with a step of 30, changing to a loop
      // of 800 gives 790, and the animate step then wraps to 20 in the new loop.
      cycleTime[0] += AnimationLength(currentAnim) - length;
      // A new loop shorter than the time left would give a negative time.
      if (cycleTime[0] < 0) cycleTime[0] = 0;
      return;
    }
    case kBodyStateFinishDance:
      oneShot(kDanceFinish, kBodyStateStanding, false);
      return;
    case kBodyStatePointing:
    case kBodyStateFinishPointing:
      // The turn has to be done as well as the clip; a clip that ends first waits for turnDone.
      if (turnDone != 0 && cycleTime[0] + step >= AnimationLength(210)) SetMoveState(kBodyStateStanding);
      return;
    case kBodyStateObjectRemove:
    case kBodyStateHeldObjectAction:
    case kBodyStateUseHeldObject:
      oneShot(currentAnim, kBodyStateStanding, true);
      return;
    case kBodyStateThrowAtPos:
      // Uses ThrowStep() in place of the common step.
      if (turnDone != 0 && cycleTime[0] + ThrowStep() >= AnimationLength(91)) SetMoveState(kBodyStateStanding);
      return;
    case kBodyStatePickUp:
    case kBodyStateStomp:
    case kBodyStateCatchGrab: {
      if (turnDone == 0) return;
      const int last = moveState == kBodyStatePickUp ? 81 : (moveState == kBodyStateStomp ? 113 : 231);
      // With status 2 the state ends once the time is within one step of 0; otherwise it ends
      // within one step of the clip's end.
      if (objectActionStatus == 2 ? cycleTime[0] < step : cycleTime[0] + step >= AnimationLength(last))
        SetMoveState(kBodyStateStanding);
      return;
    }
    case kBodyStateTakeFromHand:
      oneShot(86, kBodyStateStanding, true);
      return;
    case kBodyStateKiss:
      if (cycleTime[0] + intTimeInc >= AnimationLength(212)) SetMoveState(kBodyStateStanding);
      return;
    case kBodyStateKick:
      if (cycleTime[0] + step >= AnimationLength(117)) SetMoveState(kBodyStateStanding);
      return;
    case kBodyStateCatchTurn:
      // Has no clip length of its own: it lasts until a finish is requested and the turn is done.
      if (finishRequested != 0 && turnDone != 0) SetMoveState(kBodyStateStanding);
      return;
    case kBodyStateCatchStep:
      if (cycleTime[0] + step >= AnimationLength(225)) SetMoveState(kBodyStateCatchTurn);
      return;
    case kBodyStateFaint:
      // Held at its end: the time is not moved on.
      if (cycleTime[0] + step >= AnimationLength(currentAnim)) {
        // Called for the events left in the clip; the returned time is dropped.
        AdvanceAnimationClamped(currentAnim, cycleTime[0], step);
        SetMoveState(kBodyStateFainted);
      }
      return;
    case kBodyStateGettingUp:
      oneShot(kGetUpAnim, kBodyStateStanding, false);
      return;
    case kBodyStateTurnInPlace:
      // AdvanceTurn sets the heading to the required one when the turn ends, so this test succeeds
      // on the following frame. It also ends at once a turn that asks for the current heading.
      if (std::fabs(heading - requiredHeading) < 0.0001F) {
        heading = requiredHeading;
        SetMoveState(kBodyStateStanding);
        FreeBlend();
      }
      return;
    case kBodyStateAppear:
      oneShot(kAppearAnim, kBodyStateStanding, false);
      return;
    default:
      // The fight's states are the owner's fight; a body without one holds
      // them until the fight is asked to end, then stands.
      if (moveState >= kBodyStateFightStart && moveState <= kBodyStateSpellMoveFinish && AdvanceFightState()) return;
      if (moveState >= kBodyStateFightStart && moveState <= kBodyStateSpellMoveFinish && moveState != kBodyStateFaint &&
          moveState != kBodyStateGettingUp && finishRequested != 0)
        SetMoveState(kBodyStateStanding);
      return;
  }
}

// The time comes from idlePhase and is not accumulated: length 2000 at phase 0.25 gives 500. No
// events are fired for the standing clip.
void TW3DBodyCore::AnimateStanding() {
  const std::int32_t length = AnimationLength(0);
  layerUsed[0] = 1;
  layerAnim[0] = 0;
  layerWeight[0] = 1.0F;
  std::int32_t t = static_cast<std::int32_t>(static_cast<float>(length) * idlePhase);
  // Rounding could land on the length itself, one past the last valid time. A missing clip gives
  // 0.
  if (t > length - 1) t = length > 0 ? length - 1 : 0;
  cycleTime[0] = t;
}

void TW3DBodyCore::AnimateMoveState() {
  // Runs in each state, so the idle is picked up where the phase has got to when the body stands
  // again. A period of 0 or less freezes it.
  idlePhase += idlePeriod > 0.0F ? floatTimeInc / idlePeriod : 0.0F;
  // Keeps the phase from 0 up to but not including 1.
  idlePhase -= std::floor(idlePhase);
  auto single = [&](int anim) {
    layerUsed[0] = 1;
    layerAnim[0] = anim;
    layerWeight[0] = 1.0F;
  };
  auto oneShot = [&](int anim) {
    single(anim);
    cycleTime[0] = AdvanceAnimation(anim, cycleTime[0], animTimeInc);
  };
  switch (moveState) {
    case kBodyStateStanding:
      AnimateStanding();
      return;
    case kBodyStateMoving:
      AnimateMoving();
      return;
    case kBodyStateStartStatic:
      oneShot(currentAnim - 1);
      return;
    case kBodyStateDoStatic:
      oneShot(currentAnim);
      // The counter calls MakeDropping on each fifth frame of this loop, while the dust loop below
      // makes its dust every frame.
      if (currentAnim == kDroppingLoop && ++dropCounter >= 5) {
        dropCounter = 0;
        MakeDropping();
      }
      if (currentAnim == kDustLoop) MakeDust();
      return;
    case kBodyStateFinishStatic:
      oneShot(currentAnim + 1);
      return;
    case kBodyStateStartDance:
      oneShot(kDanceStart);
      return;
    case kBodyStateDoDance:
      // In the world no tempo is heard: the loop runs at the turn's time.
      single(currentAnim);
      cycleTime[0] = AdvanceAnimation(currentAnim, cycleTime[0], intTimeInc);
      return;
    case kBodyStateFinishDance:
      oneShot(kDanceFinish);
      return;
    case kBodyStatePointing:
    case kBodyStateFinishPointing:
      AnimatePointing(moveState == kBodyStateFinishPointing);
      return;
    case kBodyStateObjectRemove:
    case kBodyStateHeldObjectAction: {
      // Read before oneShot moves the time, so the crossing of the midpoint can be detected.
      const std::int32_t before = cycleTime[0];
      oneShot(currentAnim);
      const std::int32_t half = AnimationLength(currentAnim) / 2;
      // The second test catches a step that wraps past the end: with length 1000, going from 400
      // by 700 gives 100, which is below half although the midpoint was passed.
      if (before < half && (cycleTime[0] >= half || cycleTime[0] < before)) releasePassed = 1;
      return;
    }
    case kBodyStateUseHeldObject:
      AnimateUseHeld();
      return;
    case kBodyStateThrowAtPos:
      AnimateThrow();
      return;
    case kBodyStatePickUp:
    case kBodyStateStomp:
      AnimateReach();
      return;
    case kBodyStateTakeFromHand:
      AnimateTakeFromHand();
      return;
    case kBodyStateKiss:
      AnimateKiss();
      return;
    case kBodyStateKick:
      AnimateKick();
      return;
    case kBodyStateCatchTurn:
      AnimateCatchTurn();
      return;
    case kBodyStateCatchStep:
      AnimateCatchStep();
      return;
    case kBodyStateCatchGrab:
      AnimateCatchGrab();
      return;
    case kBodyStateFaint:
    case kBodyStateGettingUp:
      // Obstacles are still resolved while the body falls or gets up, before the clip advances.
      PushOutOfObstacles();
      single(currentAnim);
      // Clamped and not looping, so a late frame cannot throw the body back to the clip's start.
      cycleTime[0] = AdvanceAnimationClamped(currentAnim, cycleTime[0], animTimeInc);
      return;
    case kBodyStateFainted:
      // The time is left untouched, which holds the pose.
      single(currentAnim);
      return;
    case kBodyStateTurnInPlace:
      AdvanceTurn();
      return;
    case kBodyStateAppear:
      oneShot(kAppearAnim);
      return;
    default:
      // The fight states are played by the owner's fight; above 37 nothing.
      if (moveState >= kBodyStateFightStart && moveState <= kBodyStateSpellMoveFinish) AnimateFightState();
      return;
  }
}

// Moving shows the standing idle here.
void TW3DBodyCore::AnimateMoving() { AnimateStanding(); }

// ---- Starters of this machine ----

int TW3DBodyCore::StartStaticAnimation(std::int32_t a) {
  // With noVariance set, the variant is 0 and no random number is drawn.
  const std::int32_t variant = noVariance != 0 ? 0 : static_cast<std::int32_t>(ActionRandom(2));
  return StartStaticAnimationMirrored(a, variant);
}

int TW3DBodyCore::StartStaticAnimationMirrored(std::int32_t a, std::int32_t variant) {
  if (IsInPhysicalAction()) return 0;
  // All three clips are required up front, because the later states play the neighbours without
  // checking again.
  if (Animation(a - 1) == nullptr || Animation(a) == nullptr || Animation(a + 1) == nullptr) return 0;
  // Set before SetMoveState, which compares currentAnim with the rest loop to prepare the limb
  // spheres.
  currentAnim = a;
  reverseAnim = variant;
  SetMoveState(kBodyStateStartStatic);
  return 1;
}

// A running loop is cut short at once, while an opening clip plays to its end first. Returns 0
// when no static action can be finished.
int TW3DBodyCore::FinishStaticAnimation() {
  if (moveState == kBodyStateDoStatic) {
    SetMoveState(kBodyStateFinishStatic);
    return 1;
  }
  if (moveState == kBodyStateStartStatic) {
    finishRequested = 1;
    return 1;
  }
  return 0;
}

int TW3DBodyCore::StartDancing(std::int32_t beatMs) {
  if (IsInPhysicalAction()) return 0;
  // The first loop is required because its length is set just below; the others are optional and
  // checked when one is drawn.
  if (Animation(kDanceStart) == nullptr || Animation(kDanceFirstLoop) == nullptr ||
      Animation(kDanceFinish) == nullptr)
    return 0;
  SetAnimationLength(kDanceFirstLoop, beatMs);
  SetMoveState(kBodyStateStartDance);
  return 1;
}

int TW3DBodyCore::FinishDancing() {
  if (moveState == kBodyStateDoDance) {
    SetMoveState(kBodyStateFinishDance);
    return 1;
  }
  if (moveState == kBodyStateStartDance) {
    // Takes effect when the opening clip ends, which then leads straight to the finish clip.
    finishRequested = 1;
    return 1;
  }
  return 0;
}

int TW3DBodyCore::StartObjectRemoveAnimation(std::int32_t a) {
  if (IsInPhysicalAction()) return 0;
  return PlayObjectRemoveAnimation(a);
}

// Skips the physical-action test that StartObjectRemoveAnimation makes, so it can replace an
// action in progress.
int TW3DBodyCore::PlayObjectRemoveAnimation(std::int32_t a) {
  if (Animation(a) == nullptr) return 0;
  // A held object fixes the side without a draw: mirrored 1 gives variant 0, and mirrored 0 gives
  // variant 1.
  const std::int32_t variant =
      hasHeldObject != 0 ? (mirrored != 0 ? 0 : 1) : static_cast<std::int32_t>(ActionRandom(2));
  currentAnim = a;
  reverseAnim = variant;
  SetMoveState(kBodyStateObjectRemove);
  return 1;
}

float TW3DBodyCore::GetActionProgress() const {
  // Measured against currentAnim, so the fraction fits states that play that clip itself and not
  // the opening or closing clip beside it.
  const std::int32_t length = AnimationLength(currentAnim);
  return length > 0 ? static_cast<float>(cycleTime[0]) / static_cast<float>(length) : 0.0F;
}

int TW3DBodyCore::StartFaint(std::int32_t a) {
  // Other physical actions do not prevent a faint; it interrupts them.
  if (Animation(a) == nullptr || moveState == kBodyStateFaint || moveState == kBodyStateFainted) return 0;
  const auto variant = static_cast<std::int32_t>(ActionRandom(2));
  // The route, walk state and turn blend are dropped before the state changes, so none of them
  // carries on under the faint.
  DropRoute();
  walkState = 0;
  FreeBlend();
  reverseAnim = variant;
  currentAnim = a;
  SetMoveState(kBodyStateFaint);
  return 1;
}

int TW3DBodyCore::GetUp() {
  if (moveState != kBodyStateFaint && moveState != kBodyStateFainted) return 0;
  currentAnim = kGetUpAnim;
  SetMoveState(kBodyStateGettingUp);
  return 1;
}

int TW3DBodyCore::StartTurn(float h) {
  if (IsInPhysicalAction()) return 0;
  // Chooses the clips and restarts the time before the state is entered.
  SetTurnTarget(h);
  SetMoveState(kBodyStateTurnInPlace);
  return 1;
}

void TW3DBodyCore::TurnToHeading(float h) {
  if (IsInPhysicalAction()) {
    // Asks the current action to end and keeps the heading; SetMoveState starts the turn when the
    // body reaches standing. A second request replaces the stored heading.
    Reset(1, 1);
    pendingTurn = 1;
    pendingTurnHeading = h;
    return;
  }
  StartTurn(h);
}

void TW3DBodyCore::SetTurnTarget(float h) {
  requiredHeading = h;
  reverseAnim = 0;
  // The wrapped difference picks the shorter way round. Positive turns use clips 6 to 8 and side
  // 1, the others clips 3 to 5 and side 2.
  const float d = TWWrapAngle(h - heading);
  const int first = d > 0.0F ? 6 : 3;
  turnSide = d > 0.0F ? 1 : 2;
  cycleTime[0] = 0;
  FreeBlend();
  // Without all three clips no blend is made, and AdvanceTurn turns the heading itself instead.
  if (Animation(first) == nullptr || Animation(first + 1) == nullptr || Animation(first + 2) == nullptr) return;
  const float size = turnSide == 1 ? d : -d;
  // The three clips stand for turns of 0, a quarter and a half circle. A turn of 3 pi / 4 lies
  // midway between the last two, giving 0.5; one of pi / 4 gives 0.5 between the first two.
  if (size >= kHalfPi)
    MakeBlend(first + 1, first + 2, (size - kHalfPi) * 2.0F / kPi);
  else
    MakeBlend(first, first + 1, size * 2.0F / kPi);
}

// Returns 1 on the step that completes the turn. With a blend the heading stays at its old value
// until then, and without one it moves a little each step.
int TW3DBodyCore::AdvanceTurn() {
  layerUsed[0] = 1;
  layerWeight[0] = 1.0F;
  if (blend_) {
    layerAnim[0] = kBodyBlendAnim;
    const std::int32_t from = cycleTime[0];
    cycleTime[0] += animTimeInc;
    // The blend's events are the middle turn's, over the same share.
    const std::int32_t length = blend_->duration, middle = AnimationLength(4);
    // A step from 400 to 440 in a blend of 800 becomes 500 to 550 in a clip of 1000. The 64-bit
    // products keep the multiplication from overflowing.
    if (length > 0 && middle > 0)
      FireEvents(4, static_cast<std::int32_t>(static_cast<std::int64_t>(from) * middle / length),
                 static_cast<std::int32_t>(static_cast<std::int64_t>(cycleTime[0]) * middle / length));
  } else {
    layerAnim[0] = 0;
    const std::int32_t length = AnimationLength(0);
    // Turns by a growing share of what is left: at 250 of 1000, a quarter of the remaining
    // difference. A zero length is skipped to avoid the division.
    if (length > 0)
      heading = TWWrapAngle(heading + TWWrapAngle(requiredHeading - heading) * static_cast<float>(cycleTime[0]) /
                                          static_cast<float>(length));
    cycleTime[0] += animTimeInc;
  }
  if (cycleTime[0] < AnimationLength(layerAnim[0])) return 0;
  // The layer goes back to the idle before the blend is freed, so it does not refer to a blend
  // that is gone.
  layerAnim[0] = 0;
  cycleTime[0] = 0;
  heading = requiredHeading;
  FreeBlend();
  return 1;
}

// Plays one animate step for standing or turning in place; other states are left alone.
void TW3DBodyCore::CancelToStanding() {
  if (moveState == kBodyStateStanding)
    AnimateStanding();
  else if (moveState == kBodyStateTurnInPlace)
    AdvanceTurn();
}

int TW3DBodyCore::SetNextIndividualAnimation(std::int32_t a) {
  // There is no queue: a request made while an overlay plays is refused.
  if (individualAnim != 0 || Animation(a) == nullptr) return 0;
  individualAnim = a;
  individualTime = 0;
  return 1;
}

// Does not end the action itself: it sets doubleSpeed, which stays set until the body enters
// standing. The result is the state number less 2 and not a success flag.
int TW3DBodyCore::ForceFinish() {
  const std::int32_t s = moveState;
  if ((s >= kBodyStateStartStatic && s <= kBodyStateUseHeldObject) || s == kBodyStatePickUp || s == kBodyStateStomp ||
      (s >= kBodyStateFightStart && s <= kBodyStateFightEnd) || s == kBodyStateAppear)
    doubleSpeed = 1;
  return s - 2;
}

void TW3DBodyCore::Reset(int stopWalking, int finishActions) {
  if (finishActions != 0) {
    // These are requests, and the dance and static ones do nothing outside their own states, so
    // both can be asked in turn without checking the state first.
    FinishDancing();
    EndFight();
    FinishStaticAnimation();
    ReleasePoint();
  }
  // The route is dropped here when StopRoute returns a nonzero value.
  if (stopWalking != 0 && StopRoute() != 0) DropRoute();
}
