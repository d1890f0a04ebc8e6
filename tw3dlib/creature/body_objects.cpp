// The body's actions with things: pointing, the held-object animations,
// dropping, eating and throwing what it holds, the four-way reaches of
// picking up and stomping, taking from the hand, kissing, kicking and
// catching. The contacts reach the world through the owner's operations.
#include <cmath>

#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/maths/fixed_trig.h"

namespace {

// Angles in radians. A point 27 degrees or more off the heading makes the body turn before it
// points, the pointing blend spans 30 degrees to either side, and a catch starts without a turn up
// to 15 degrees off.
constexpr float kPointTurnLimit = 0.47123894F;
constexpr float kPointAngleLimit = 0.5235988F;
constexpr float kCatchTurnLimit = 0.2617994F;
constexpr float kGravity = 9.81F;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The heading that faces a ground direction (sin h, -cos h).
float HeadingOf(float dx, float dz) { return TWFixedAtan2(dx, -dz); }

// A body-frame vector turned by the heading into the world.
TW3DVector Turned(const TW3DVector& v, float h) {
  // Forward in the body's frame is (0, 0, -1), which comes out as (sin h, 0, -cos h), the same
  // convention as HeadingOf. Passing -heading goes the other way and brings a world offset into
  // the body's frame.
  float s = 0.0F, c = 0.0F;
  TWFixedSinCos(h, &s, &c);
  return {c * v.x - s * v.z, v.y, c * v.z + s * v.x};
}

float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// The mirrored flag says which hand holds, so a released object starts from the side it was
// carried on.
TW3DVector TW3DBodyCore::HandPoint() {
  const std::int32_t hand = mirrored != 0 ? GetMirrorBone(keys.rightHand) : keys.rightHand;
  return GetBonePosition(hand);
}

// ---- Pointing (8, 9) ----

int TW3DBodyCore::StartPointing(const TW3DVector& point, bool withinWalk) {
  if (IsInPhysicalAction() && !withinWalk) return 0;
  for (int id = 208; id <= 211; ++id)
    if (Animation(id) == nullptr) return 0;
  reachPoint = point;
  const TW3DVector head = GetHeadPosition();
  const float h = HeadingOf(point.x - head.x, point.z - head.z);
  const float d = TWWrapAngle(h - heading);
  // The side to point with is settled here only when no turn is needed. Otherwise AnimatePointing
  // picks it after the turn, when the angle to the point is known.
  if (std::fabs(d) >= kPointTurnLimit) {
    SetTurnTarget(h);
    turnDone = 0;
  } else {
    turnDone = 1;
    // A body that holds something points with the other side, the opposite of mirrored. With free
    // hands the sign of the angle decides.
    reverseAnim = hasHeldObject != 0 ? (mirrored != 0 ? 0 : 1) : (d > 0.0F ? 1 : 0);
  }
  if (withinWalk) {
    walkState = 2;
    cycleTime[0] = 0;
  } else {
    SetMoveState(kBodyStatePointing);
  }
  return 1;
}

int TW3DBodyCore::ReleasePoint() {
  if (moveState != kBodyStatePointing) return 0;
  moveState = kBodyStateFinishPointing;
  return 1;
}

// Finishes the turn first, then blends four pointing clips by the direction of reachPoint. That
// direction is worked out again on each call, so the arm follows later changes of position or
// heading.
void TW3DBodyCore::AnimatePointing(bool releasing) {
  if (turnDone == 0) {
    if (AdvanceTurn() == 0) return;
    turnDone = 1;
    cycleTime[0] = 0;
    const TW3DVector head = GetHeadPosition();
    const float d = TWWrapAngle(HeadingOf(reachPoint.x - head.x, reachPoint.z - head.z) - heading);
    reverseAnim = hasHeldObject != 0 ? (mirrored != 0 ? 0 : 1) : (d > 0.0F ? 1 : 0);
  }
  const TW3DVector d{reachPoint.x - position.x, reachPoint.y - (position.y + kBodyHeightAtSize1 * userSize),
                     reachPoint.z - position.z};
  const float length = Length(d);
  float a = 0.0F, e = 0.0F;
  // Nearer than 0.1 the direction means little, so both angles stay 0. That gives 0.5 on both axes
  // and a weight of 0.25 for each clip.
  if (length >= 0.1F) {
    a = Clamp(TWWrapAngle(heading - HeadingOf(d.x, d.z)), -kPointAngleLimit, kPointAngleLimit);
    e = Clamp(d.y / length, -0.5F, 0.5F);
  }
  // The factor is one over twice the angle limit, so -30 to 30 degrees becomes 0 to 1; a mirrored
  // clip needs the angle's sign flipped. Unmirrored, 15 degrees gives 0.75, and at level height
  // the weights are 0.125, 0.375, 0.125 and 0.375.
  reachLR = ((reverseAnim != 0 ? -a : a) + kPointAngleLimit) * 0.95492965F;
  reachBF = e + 0.5F;
  const float w[4] = {(1.0F - reachBF) * (1.0F - reachLR), (1.0F - reachBF) * reachLR, reachBF * (1.0F - reachLR),
                      reachBF * reachLR};
  for (std::size_t l = 0; l < 4; ++l) {
    layerUsed[l] = 1;
    layerAnim[l] = 208 + static_cast<std::int32_t>(l);
    layerWeight[l] = w[l];
  }
  std::int32_t to = cycleTime[0] + animTimeInc;
  // Until released, the clock stops at the hold time and the arm stays out: with a hold at 600 and
  // a step of 50, 580 goes to 600. A clock already past the hold stays where it is instead of
  // jumping back.
  if (!releasing && to > keys.reachHoldTime) to = cycleTime[0] > keys.reachHoldTime ? cycleTime[0] : keys.reachHoldTime;
  FireEvents(208, cycleTime[0], to);
  cycleTime[0] = to;
  for (std::size_t l = 1; l < 4; ++l) cycleTime[l] = to;
}

// Returns false and leaves out untouched until the turn is over, because the pointing side may
// still change before then.
bool TW3DBodyCore::GetPointingGraspPoint(TW3DVector* out) {
  if (moveState != kBodyStatePointing || turnDone == 0) return false;
  *out = GetGraspPoint(reverseAnim == 0, heading);
  return true;
}

TW3DVector TW3DBodyCore::GetHandsMidpoint() {
  const TW3DVector a = GetGraspPoint(true, heading), b = GetGraspPoint(false, heading);
  return {(a.x + b.x) * 0.5F, (a.y + b.y) * 0.5F, (a.z + b.z) * 0.5F};
}

// ---- Held things (11, 12) ----

int TW3DBodyCore::StartHeldObjectAction(std::int32_t a) {
  if (hasHeldObject == 0 || IsInPhysicalAction() || Animation(a) == nullptr) return 0;
  currentAnim = a;
  SetMoveState(kBodyStateHeldObjectAction);
  reverseAnim = mirrored;
  return 1;
}

int TW3DBodyCore::StartUseHeldObject(std::int32_t a) {
  if (IsInPhysicalAction() || Animation(a) == nullptr || hasHeldObject == 0) return 0;
  UpdateDiscardPoints();
  currentAnim = a;
  SetMoveState(kBodyStateUseHeldObject);
  reverseAnim = mirrored;
  return 1;
}

// Plays the clip and lets the object go at its release time. The test uses the clock before this
// call's advance, so the release comes on the first call that starts at or past that time.
void TW3DBodyCore::AnimateUseHeld() {
  layerUsed[0] = 1;
  layerAnim[0] = currentAnim;
  layerWeight[0] = 1.0F;
  // A clip other than 95, 96 and 97 gets -1, which the test below rejects, so the object stays in
  // the hand.
  const std::int32_t release = currentAnim == 95   ? keys.discardTime
                               : currentAnim == 96 ? keys.eatTime
                               : currentAnim == 97 ? keys.putDownTime
                                                   : -1;
  if (hasHeldObject != 0 && release >= 0 && cycleTime[0] >= release) {
    const TW3DVector at = HandPoint();
    TW3DVector velocity{0.0F, 0.0F, 0.0F};
    if (currentAnim == 95) {
      UpdateDiscardPoints();
      // Sideways speed changes sign for a mirrored body before the turn into the world; done after
      // the turn, the flip would act on a world axis. Eating and putting down keep a velocity of
      // zero.
      const float k = 0.6F * worldScale;
      velocity = Turned({(mirrored != 0 ? -discardVelocity.x : discardVelocity.x) * k, discardVelocity.y * k,
                         discardVelocity.z * k},
                        heading);
    }
    LetGoHeld(at, velocity, currentAnim == 96);
    // Clearing the flag keeps the release from happening again on later calls, when the clock is
    // still past the release time.
    hasHeldObject = 0;
  }
  cycleTime[0] = AdvanceAnimation(currentAnim, cycleTime[0], animTimeInc);
}

// ---- Throwing (13) ----

int TW3DBodyCore::StartThrowAtPos(const TW3DVector& point, float flightTime) {
  if (hasHeldObject == 0 || IsInPhysicalAction() || HeldRefusesThrow()) return 0;
  const float dx = point.x - position.x, dz = point.z - position.z;
  const float near = 0.66F * kBodyHeightAtSize1 * userSize;
  if (dx * dx + dz * dz < near * near) return 0;
  // A flight that takes no time has no launch speed.
  if (!(flightTime > 0.0F) || Animation(91) == nullptr || Animation(92) == nullptr) return 0;
  throwTarget = point;
  throwFlightTime = flightTime;
  const float h = HeadingOf(dx, dz);
  SetMoveState(kBodyStateThrowAtPos);
  if (std::fabs(TWWrapAngle(heading - h)) > 0.01F) {
    turnDone = 0;
    SetTurnTarget(h);
  } else {
    ComputeThrow();
  }
  return 1;
}

// Mixes the release points of the flat and the high throw by the wanted slope x, height over
// distance. With slopes 0.2 and 1.0, x = 0.6 gives half of each. Equal slopes fall back to the
// flat throw.
TW3DVector TW3DBodyCore::GetThrowReleasePoint(float h, float x) {
  UpdateThrowPoints();
  const float low = throwZL != 0.0F ? throwYL / throwZL : 0.0F;
  const float high = throwZH != 0.0F ? throwYH / throwZH : 0.0F;
  const float k = high != low ? (x - low) / (high - low) : 0.0F;
  TW3DVector p{k * throwPosHigh.x + (1.0F - k) * throwPosFlat.x, k * throwPosHigh.y + (1.0F - k) * throwPosFlat.y,
               k * throwPosHigh.z + (1.0F - k) * throwPosFlat.z};
  if (mirrored != 0) p.x = -p.x;
  const TW3DVector w = Turned({p.x * worldScale, p.y * worldScale, p.z * worldScale}, h);
  return {position.x + w.x, position.y + w.y, position.z + w.z};
}

// Works out the launch for the animation: how steep it looks and how fast the arm moves. The
// release point is estimated at slope 0.5, since the true slope depends on the point itself.
// AnimateThrow solves the object's velocity again at the real release.
void TW3DBodyCore::ComputeThrow() {
  reverseAnim = mirrored;
  turnDone = 1;
  cycleTime[0] = 0;
  const float h = HeadingOf(throwTarget.x - position.x, throwTarget.z - position.z);
  const TW3DVector r = GetThrowReleasePoint(h, 0.5F);
  const float t = throwFlightTime;
  const float vx = (throwTarget.x - r.x) / t, vz = (throwTarget.z - r.z) / t;
  // Ballistics: the rise plus the drop due to gravity, spread over the flight. A level throw of 1
  // second needs 4.905 upwards.
  const float vy = ((throwTarget.y - r.y) + kGravity * t * t * 0.5F) / t;
  throwZR = std::sqrt(vx * vx + vz * vz);
  // Holds the animated slope within 45 degrees up or down. The object's own velocity has no such
  // limit.
  throwYR = Clamp(vy, -throwZR, throwZR);
}

namespace {

// The high throw's share: 0 at the low throw's slope, 1 at the high one's.
float ThrowShare(const TW3DBodyCore& b) {
  const float low = b.throwZL != 0.0F ? b.throwYL / b.throwZL : 0.0F;
  const float high = b.throwZH != 0.0F ? b.throwYH / b.throwZH : 0.0F;
  // With no horizontal speed the slope is undefined, so the low throw's is used and the share is
  // 0. The result isn't clamped: a steeper want than the high throw gives more than 1 and a
  // negative low weight.
  const float want = b.throwZR != 0.0F ? b.throwYR / b.throwZR : low;
  return high != low ? (want - low) / (high - low) : 0.0F;
}

}  // namespace

// Gives the clock step of a throw. At the release the arm moves at a rate matched to the launch
// speed; 400 or more away from it the normal step applies, with a linear mix between.
std::int32_t TW3DBodyCore::ThrowStep() const {
  const float f = ThrowShare(*this);
  const float speed = (f * throwZH + (1.0F - f) * throwZL) * worldScale;
  const float u =
      speed > 0.0F ? std::trunc(static_cast<float>(intTimeInc) * throwZR * 1.6F / speed) : static_cast<float>(animTimeInc);
  const float away = std::fabs(static_cast<float>(cycleTime[0] - keys.throwTime));
  const float d = away < 400.0F ? away : 400.0F;
  // With a matched step of 80, a normal step of 40 and the release 200 away, the step is 80 - 40 *
  // 0.5 = 60. The minimum of 1 below keeps the clock from standing still.
  const auto step = static_cast<std::int32_t>(u + (static_cast<float>(animTimeInc) - u) * d * 0.0025F);
  return step > 0 ? step : 1;
}

void TW3DBodyCore::AnimateThrow() {
  if (turnDone == 0) {
    if (AdvanceTurn() != 0) ComputeThrow();
    // The call that ends the turn only prepares the throw; the layers are set from the next call
    // on.
    return;
  }
  const float f = ThrowShare(*this);
  layerUsed[0] = layerUsed[1] = 1;
  layerAnim[0] = 91;
  layerAnim[1] = 92;
  layerWeight[0] = 1.0F - f;
  layerWeight[1] = f;
  const std::int32_t step = ThrowStep();
  // Looks ahead with the same step that advances the clock below, so the release falls in the step
  // that crosses throwTime: at 480 with a step of 30 and a release at 500, it is now.
  if (hasHeldObject != 0 && cycleTime[0] < keys.throwTime && cycleTime[0] + step >= keys.throwTime) {
    const TW3DVector at = HandPoint();
    const float t = throwFlightTime;
    // Solved from the hand's actual position, so under gravity alone the object meets the target
    // after the flight time even if the estimated release point was off.
    const TW3DVector v{(throwTarget.x - at.x) / t, ((throwTarget.y - at.y) + kGravity * t * t * 0.5F) / t,
                       (throwTarget.z - at.z) / t};
    ThrowHeld(at, v);
    hasHeldObject = 0;
  }
  cycleTime[0] = AdvanceAnimation(91, cycleTime[0], step);
  cycleTime[1] = cycleTime[0];
}

// ---- Reaching: picking up (14) and stomping (16) ----

int TW3DBodyCore::ChooseReachSide(const TW3DVector& target, std::int32_t state, float* turn) {
  const std::array<TW3DVector, 4>& points = state == kBodyStatePickUp ? pickUpPoint : stompPoint;
  // Everything below is compared in the body's frame, so the target's offset is turned back by the
  // heading.
  const TW3DVector local = Turned({target.x - position.x, target.y - position.y, target.z - position.z}, -heading);
  TW3DVector mean{0.0F, 0.0F, 0.0F};
  for (const TW3DVector& p : points) {
    mean.x += p.x * worldScale * 0.25F;
    mean.z += p.z * worldScale * 0.25F;
  }
  const float same = (mean.x - local.x) * (mean.x - local.x) + (mean.z - local.z) * (mean.z - local.z);
  const float other = (-mean.x - local.x) * (-mean.x - local.x) + (mean.z - local.z) * (mean.z - local.z);
  // The target is measured against the centre of the four points and its mirror image; a tie keeps
  // the unmirrored side.
  const std::int32_t side = other < same ? 1 : 0;
  // For picking up, the side becomes the hand that will hold. Stomping has its own flag, so an
  // object already held doesn't change hands.
  if (state == kBodyStatePickUp)
    mirrored = side;
  else
    mirrorStomp = side;
  if (side != 0) mean.x = -mean.x;
  if (turn != nullptr)
    *turn = TWWrapAngle(HeadingOf(target.x - position.x, target.z - position.z) - HeadingOf(mean.x, mean.z));
  TW3DVector p[4];
  for (std::size_t i = 0; i < 4; ++i)
    p[i] = {(side != 0 ? -points[i].x : points[i].x) * worldScale, points[i].y * worldScale, points[i].z * worldScale};
  const auto ratio = [](float n, float d) { return d != 0.0F ? n / d : 0.5F; };
  // Fractions between two points: with x at -0.1 and 0.3, a target at 0.1 gives 0.5. A row of no
  // width also gives 0.5 and avoids a division by zero.
  reachLR = ratio(local.x - p[0].x, p[1].x - p[0].x);
  reachLRFar = ratio(local.x - p[2].x, p[3].x - p[2].x);
  const float nearZ = reachLR * p[1].z + (1.0F - reachLR) * p[0].z;
  reachBF = ratio(local.z - nearZ, (1.0F - reachLRFar) * p[2].z + reachLRFar * p[3].z - nearZ);
  // The blend may be stretched past its corners, by half a width sideways and 0.8 of the depth
  // forward or back.
  return reachLR > -0.5F && reachLR < 1.5F && reachLRFar > -0.5F && reachLRFar < 1.5F && reachBF > -0.8F &&
                 reachBF < 1.8F
             ? 1
             : 0;
}

// The points must be brought up to date before ChooseReachSide measures against them. A pick-up is
// refused while something is held, since choosing a side would overwrite mirrored.
int TW3DBodyCore::StartReach(std::int32_t state) {
  if (IsInPhysicalAction()) return 0;
  if (state == kBodyStatePickUp && hasHeldObject != 0) return 0;
  const int first = state == kBodyStatePickUp ? 81 : 113;
  for (int id = first; id < first + 4; ++id)
    if (Animation(id) == nullptr) return 0;
  if (state == kBodyStatePickUp)
    UpdatePickUpPoints();
  else
    UpdateStompPoints();
  TW3DVector at{};
  float speed = 0.0F, walk = 0.0F;
  if (!ActionTargetPoint(&at, &speed, &walk)) return 0;
  cycleTime[0] = 0;
  if (speed > 0.1F) {
    const float contact = static_cast<float>(state == kBodyStatePickUp ? keys.pickUpTime : keys.destroyTime);
    // A moving target is aimed at where it will be at contact. At userSize 0.5 the root is 1, so a
    // contact time of 800 means 0.8 seconds, and a speed of 2 puts the aim 1.6 ahead along its
    // walk.
    const float t = std::sqrt(2.0F * userSize) * 0.001F * contact;
    float s = 0.0F, c = 0.0F;
    TWFixedSinCos(walk, &s, &c);
    at.x += speed * t * s;
    at.z -= speed * t * c;
  }
  float turn = 0.0F;
  turnDone = ChooseReachSide(at, state, &turn);
  if (turnDone == 0) SetTurnTarget(turn);
  SetMoveState(state);
  return 1;
}

// Runs on objectActionStatus: 1 reaches out, 2 draws back, 3 has made contact and plays on. While
// reaching, the blend follows the target, on the side chosen at the start.
void TW3DBodyCore::AnimateReach() {
  const bool pickUp = moveState == kBodyStatePickUp;
  if (turnDone == 0) {
    if (AdvanceTurn() == 0) return;
    turnDone = 1;
    cycleTime[0] = 0;
  }
  const int first = pickUp ? 84 : 116;  // the four reaches run down from here
  const std::int32_t contact = pickUp ? keys.pickUpTime : keys.destroyTime;
  TW3DVector at{};
  float speed = 0.0F, walk = 0.0F;
  const bool target = ActionTargetPoint(&at, &speed, &walk);
  // A lost target makes the limb draw back. Status 3 is exempt because contact clears the target
  // itself, and the clip must still run to its end.
  if (!target && hasHeldObject == 0 && objectActionStatus != 3) objectActionStatus = 2;
  if (objectActionStatus == 1 && target) {
    if (speed > 0.1F) {
      // Uses the time left until contact, so the lead shrinks to nothing as the clock gets there.
      const float t = std::sqrt(2.0F * userSize) * 0.001F * static_cast<float>(contact - cycleTime[0]);
      float s = 0.0F, c = 0.0F;
      TWFixedSinCos(walk, &s, &c);
      at.x += speed * t * s;
      at.z -= speed * t * c;
    }
    // The geometry of the side chosen at the start.
    const std::int32_t keepSide = pickUp ? mirrored : mirrorStomp;
    const std::array<TW3DVector, 4>& points = pickUp ? pickUpPoint : stompPoint;
    const TW3DVector local = Turned({at.x - position.x, at.y - position.y, at.z - position.z}, -heading);
    TW3DVector p[4];
    for (std::size_t i = 0; i < 4; ++i)
      p[i] = {(keepSide != 0 ? -points[i].x : points[i].x) * worldScale, 0.0F, points[i].z * worldScale};
    const auto ratio = [](float n, float d) { return d != 0.0F ? n / d : 0.5F; };
    const float lrb = ratio(local.x - p[0].x, p[1].x - p[0].x);
    const float lrf = ratio(local.x - p[2].x, p[3].x - p[2].x);
    const float nearZ = lrb * p[1].z + (1.0F - lrb) * p[0].z;
    const float bf = ratio(local.z - nearZ, (1.0F - lrf) * p[2].z + lrf * p[3].z - nearZ);
    if (lrb >= -0.5F && lrb <= 1.5F && lrf >= -0.5F && lrf <= 1.5F && bf >= -0.8F && bf <= 1.8F) {
      reachLR = lrb;
      reachLRFar = lrf;
      reachBF = bf;
    } else {
      // Out of range, the last good fractions stay, so the limb draws back along the pose it had.
      objectActionStatus = 2;
      ClearActionTarget();
    }
  }
  reverseAnim = pickUp ? mirrored : mirrorStomp;
  // The near row uses reachLR and the far row reachLRFar, as the rows can differ in width. The
  // weights add up to 1.
  const float w[4] = {(1.0F - reachBF) * (1.0F - reachLR), (1.0F - reachBF) * reachLR, reachBF * (1.0F - reachLRFar),
                      reachBF * reachLRFar};
  for (std::size_t l = 0; l < 4; ++l) {
    layerUsed[l] = 1;
    layerAnim[l] = first - static_cast<std::int32_t>(l);
    layerWeight[l] = w[l];
  }
  const std::int32_t before = cycleTime[0];
  if (objectActionStatus == 2) {
    // Drawing back runs the same clips backwards, stops at 0 and fires no events.
    cycleTime[0] = cycleTime[0] > animTimeInc ? cycleTime[0] - animTimeInc : 0;
  } else {
    cycleTime[0] += animTimeInc;
    FireEvents(first, before, cycleTime[0]);
  }
  for (std::size_t l = 1; l < 4; ++l) cycleTime[l] = cycleTime[0];
  if (objectActionStatus == 1 && cycleTime[0] >= contact) {
    // Set before the attempt so that contact is tried once. A failed pick-up goes to 2 and draws
    // back; a stomp stays at 3. The target is cleared last because the attempt works on it.
    objectActionStatus = 3;
    if (pickUp) {
      if (PickUpTarget() != 0)
        hasHeldObject = 1;
      else
        objectActionStatus = 2;
    } else {
      StompTarget();
    }
    ClearActionTarget();
  }
}

// ---- Taking from the hand (15), kissing (17), kicking (18) ----

int TW3DBodyCore::StartTakeFromHand(bool withObject) {
  if (IsInPhysicalAction() || hasHeldObject != 0 || Animation(86) == nullptr || !withObject) return 0;
  UpdateGraspPoint();
  cycleTime[0] = 0;
  reverseAnim = 0;
  SetMoveState(kBodyStateTakeFromHand);
  return 1;
}

void TW3DBodyCore::AnimateTakeFromHand() {
  layerUsed[0] = 1;
  layerAnim[0] = 86;
  layerWeight[0] = 1.0F;
  const std::int32_t before = cycleTime[0];
  cycleTime[0] = AdvanceAnimation(86, cycleTime[0], animTimeInc);
  // The grasp is the step that crosses graspTime. A clock that comes back lower than before also
  // counts, so a grasp near the clip's end isn't skipped when the time starts over.
  if (before < keys.graspTime && (cycleTime[0] >= keys.graspTime || cycleTime[0] < before)) {
    // The object ends up in the hand that played the clip. If the take fails, the body goes back
    // to standing at once; the target is cleared in both cases.
    mirrored = reverseAnim;
    if (TakeTargetFromHand()) {
      hasHeldObject = 1;
    } else {
      SetMoveState(kBodyStateStanding);
      CancelToStanding();
    }
    ClearActionTarget();
  }
}

// A kiss without a partner: a blend of 0 gives clip 213 the full weight.
int TW3DBodyCore::StartSingleKiss() {
  if (IsInPhysicalAction() || Animation(212) == nullptr || Animation(213) == nullptr) return 0;
  kissBlend = 0.0F;
  SetMoveState(kBodyStateKiss);
  return 1;
}

int TW3DBodyCore::StartKiss(TW3DBodyCore& partner) {
  if (IsInPhysicalAction() || Animation(212) == nullptr || Animation(213) == nullptr) return 0;
  if (CanReachForKiss(partner) == 0) return 0;
  SetMoveState(kBodyStateKiss);
  return 1;
}

// The clock advances by intTimeInc rather than animTimeInc and is not wrapped here, so
// releasePassed is set on the one step that crosses kissTime.
void TW3DBodyCore::AnimateKiss() {
  layerUsed[0] = layerUsed[1] = 1;
  layerAnim[0] = 212;
  layerAnim[1] = 213;
  layerWeight[0] = kissBlend;
  layerWeight[1] = 1.0F - kissBlend;
  const std::int32_t before = cycleTime[0];
  cycleTime[0] += intTimeInc;
  FireEvents(212, before, cycleTime[0]);
  cycleTime[1] = cycleTime[0];
  if (before < keys.kissTime && cycleTime[0] >= keys.kissTime) releasePassed = 1;
}

int TW3DBodyCore::StartKick() {
  if (Animation(117) == nullptr || IsInPhysicalAction()) return 0;
  UpdateKickPoint();
  SetMoveState(kBodyStateKick);
  return 1;
}

void TW3DBodyCore::AnimateKick() {
  layerUsed[0] = 1;
  layerAnim[0] = 117;
  layerWeight[0] = 1.0F;
  const std::int32_t before = cycleTime[0];
  cycleTime[0] = AdvanceAnimation(117, cycleTime[0], animTimeInc);
  cycleTime[1] = cycleTime[0];
  // The same crossing test as in AnimateTakeFromHand, including a clock that started over.
  if (before < keys.kickTime && (cycleTime[0] >= keys.kickTime || cycleTime[0] < before)) {
    const TW3DMatrix body = GetBodyMatrix();
    TW3DVector point = kickPoint;
    body.TransformPoint(point);
    // Up and forward at 45 degrees in the body's frame (forward is -z).
    TW3DVector dir{body.m[3] - body.m[6], body.m[4] - body.m[7], body.m[5] - body.m[8]};
    const float length = Length(dir);
    // The body matrix carries worldScale, so the sum must be brought to length 1. Upright at
    // heading 0 it becomes (0, 0.707, -0.707).
    if (length > 0.0F) dir = {dir.x / length, dir.y / length, dir.z / length};
    KickTarget(point, dir);
    ClearActionTarget();
  }
}

// ---- Catching (19, 20, 21) ----

int TW3DBodyCore::StartCatch() {
  for (int id = 228; id <= 231; ++id)
    if (Animation(id) == nullptr) return 0;
  if (isCarried != 0 || IsInPhysicalAction()) return 0;
  TW3DVector p{}, v{};
  if (!FlyingTarget(&p, &v) || v.x * v.x + v.z * v.z < 1.0F) return 0;
  const float c = HeadingOf(v.x, v.z) + 3.14159265F;
  if (std::fabs(TWWrapAngle(c - heading)) > kCatchTurnLimit) {
    turnDone = 0;
    SetTurnTarget(TWWrapAngle(c));
  } else {
    turnDone = 1;
  }
  UpdateCatchPoints();
  finishRequested = 0;
  SetMoveState(kBodyStateCatchTurn);
  return 1;
}

// Once the body has turned, each call decides afresh: wait, grab, step sideways or give up. It
// gives up if the object is gone, behind the body, not closing in or already too near to grab in
// time.
void TW3DBodyCore::AnimateCatchTurn() {
  if (turnDone == 0) {
    if (AdvanceTurn() == 0) return;
    turnDone = 1;
    cycleTime[0] = 0;
  }
  auto giveUp = [this]() {
    SetMoveState(kBodyStateStanding);
    CancelToStanding();
  };
  TW3DVector p{}, v{};
  if (!FlyingTarget(&p, &v)) {
    giveUp();
    return;
  }
  SetLookPoint(p);
  float s = 0.0F, c = 0.0F;
  TWFixedSinCos(heading, &s, &c);
  const float dx = p.x - position.x, dz = p.z - position.z;
  const float ahead = dx * s - dz * c;
  if (ahead < 0.0F) {
    giveUp();
    return;
  }
  // Sideways: the direction of heading - pi/2, (-cos h, -sin h).
  const float side = -dx * c - dz * s;
  const float x2 = catchPoint[2].x, x3 = catchPoint[3].x;
  // The farthest sideways reach, 1.2 of the way from point 2 to point 3, matching the limit in
  // AnimateCatchGrab. With x at -0.1 and -0.5 it is 0.58 times worldScale.
  if (std::fabs(side) < -(x2 + 1.2F * (x3 - x2)) * worldScale) {
    // Seconds from the start of the grab to the catch; larger bodies play slower. At size 1 the
    // rate is 1.175, so a catch time of 470 takes 0.4 seconds.
    const float t = static_cast<float>(keys.catchTime) / ((1.6F - 0.85F * 0.5F * userSize) * 1000.0F);
    const float closing = -(v.x * s - v.z * c);
    if (!(closing > 0.0F)) {
      giveUp();
      return;
    }
    const float o = ahead / closing;
    // With t = 0.4 the body waits while the object is 0.5 seconds or more away, gives up at 0.39
    // or less, and grabs in between.
    if (o >= t + 0.1F) {
      AnimateStanding();
      return;
    }
    if (o <= t - 0.01F) {
      giveUp();
      return;
    }
    reverseAnim = side < 0.0F ? 1 : 0;
    SetMoveState(kBodyStateCatchGrab);
    // Run in the same call so that the grab's layers are set without losing a turn.
    AnimateCatchGrab();
    return;
  }
  reverseAnim = side <= 0.0F ? 1 : 0;
  const TW3DJointAnim* step = Animation(225);
  if (step == nullptr) {
    giveUp();
    return;
  }
  currentAnim = 225;
  TW3DVector end{reverseAnim != 0 ? -step->travel.x : step->travel.x, step->travel.y, step->travel.z};
  GetBodyMatrix().TransformPoint(end);
  // The end of the whole step is tested before it begins; a blocked step gives up the catch.
  if (!IsStepFree(end)) {
    giveUp();
    return;
  }
  SetMoveState(kBodyStateCatchStep);
  AnimateCatchStep();
}

void TW3DBodyCore::AnimateCatchStep() {
  layerUsed[0] = 1;
  layerAnim[0] = 225;
  layerWeight[0] = 1.0F;
  const TW3DJointAnim* step = Animation(225);
  if (step != nullptr && step->duration > 0) {
    // Moves by this call's share of the clip's travel: a step of 40 in a duration of 800 covers a
    // twentieth, times worldScale. The duration check above prevents a division by zero.
    const float k = static_cast<float>(animTimeInc) * worldScale / static_cast<float>(step->duration);
    const TW3DVector move = Turned({step->travel.x * k, 0.0F, step->travel.z * k}, heading);
    const float sign = reverseAnim != 0 ? -1.0F : 1.0F;
    position.x += sign * move.x;
    position.z += sign * move.z;
    if (!IsOwnPlaceValid(position)) MoveToNearestValidPlace();
  }
  cycleTime[0] = AdvanceAnimation(225, cycleTime[0], animTimeInc);
}

// Aims the hands at the object on each call: reachBF is its height between points 1 and 3, reachLR
// its sideways place between points 2 and 3. If the object is gone, the clip runs backwards to 0.
void TW3DBodyCore::AnimateCatchGrab() {
  reachLR = reachLRFar = 0.5F;
  const float x1y = catchPoint[1].y, x3y = catchPoint[3].y, x2 = catchPoint[2].x, x3 = catchPoint[3].x;
  TW3DVector p{}, v{};
  bool out = false;
  if (FlyingTarget(&p, &v)) {
    const float span = (x3y - x1y) * worldScale;
    if (span != 0.0F) reachBF = (p.y - (x1y * worldScale + position.y)) / span;
    float s = 0.0F, c = 0.0F;
    TWFixedSinCos(heading, &s, &c);
    float side = -(p.x - position.x) * c - (p.z - position.z) * s;
    if (reverseAnim != 0) side = -side;
    const float width = (x2 - x3) * worldScale;
    if (width != 0.0F) reachLR = reachLRFar = (side + x2 * worldScale) / width;
  } else {
    objectActionStatus = 2;
  }
  // The blend may overshoot by 0.2 at either end. Beyond that the hands stop at the limit and out
  // marks the object as unreachable.
  const auto limit = [&out](float* x) {
    if (*x < -0.2F || *x > 1.2F) {
      *x = Clamp(*x, -0.2F, 1.2F);
      out = true;
    }
  };
  limit(&reachBF);
  limit(&reachLR);
  reachLRFar = reachLR;
  const float w[4] = {(1.0F - reachLR) * (1.0F - reachBF), reachLR * (1.0F - reachBF), (1.0F - reachLRFar) * reachBF,
                      reachLRFar * reachBF};
  for (std::size_t l = 0; l < 4; ++l) {
    layerUsed[l] = 1;
    layerAnim[l] = 231 - static_cast<std::int32_t>(l);
    layerWeight[l] = w[l];
  }
  if (objectActionStatus == 1 || objectActionStatus == 3)
    cycleTime[0] = AdvanceAnimation(231, cycleTime[0], animTimeInc);
  else
    cycleTime[0] = cycleTime[0] > animTimeInc ? cycleTime[0] - animTimeInc : 0;
  for (std::size_t l = 1; l < 4; ++l) cycleTime[l] = cycleTime[0];
  if (objectActionStatus == 1 && cycleTime[0] >= keys.catchTime) {
    lookPoint = {0.0F, 0.0F, 0.0F};
    // If the object is out of reach, CatchTarget isn't called at all and the hands draw back.
    objectActionStatus = !out && CatchTarget() != 0 ? 3 : 2;
    if (objectActionStatus == 3) hasHeldObject = 1;
  }
}

// ---- Fights (22 on) ----

int TW3DBodyCore::StartFight(TW3DBodyCore* opponent, const TW3DVector& centre, float radius) {
  if (IsInPhysicalAction() || isCarried != 0) return 0;
  for (int id = 122; id <= 124; ++id)
    if (Animation(id) == nullptr) return 0;
  UpdateFightMovePoints();
  SetUpLimbSpheres();
  fightOpponent = opponent;
  fightMove = 0;
  if (opponent != nullptr) {
    turnDone = 0;
    SetTurnTarget(HeadingOf(opponent->position.x - position.x, opponent->position.z - position.z));
  } else {
    turnDone = 1;
  }
  SetMoveState(kBodyStateFightStart);
  fightMoveTimer = 3000;
  arenaCentre = centre;
  arenaRadius = radius;
  return 1;
}

int TW3DBodyCore::StartFightMove(std::int32_t a, float strength) {
  moveStrength = strength + 0.5F;
  // A NaN differs from itself and is replaced by 0.5. Negative results become 0, while the top is
  // left open: 0.3 gives 0.8 and -0.8 gives 0.
  if (moveStrength != moveStrength) moveStrength = 0.5F;
  if (moveStrength < 0.0F) moveStrength = 0.0F;
  if (moveState != kBodyStateFightReady || Animation(a) == nullptr) return 0;
  const float dx = position.x - arenaCentre.x, dz = position.z - arenaCentre.z;
  const float inner = 0.8F * arenaRadius;
  // Moves 138 to 140 are refused in the outer fifth of the arena unless WideMovesAllowed says
  // otherwise. With a radius of 10 the border is 8 from the centre, compared in squares to save a
  // root.
  if (a >= 138 && a <= 140 && dx * dx + dz * dz > inner * inner && !WideMovesAllowed()) return 0;
  currentAnim = a;
  SetMoveState(kBodyStateFightStrike);
  return 1;
}

// Works in the listed fight states and returns 0 in others. It asks for the finish and leaves
// moveState as it is here.
int TW3DBodyCore::EndFight() {
  switch (moveState) {
    case kBodyStateFightStart:
    case kBodyStateFightReady:
    case kBodyStateFightStrike:
    case kBodyStateBlockStart:
    case kBodyStateBlockHold:
    case kBodyStateBlockEnd:
    case kBodyStateSpellMoveStart:
    case kBodyStateSpellMoveRelease:
    case kBodyStateSpellMoveFinish:
      break;
    default:
      return 0;
  }
  FightEnded();
  finishRequested = 1;
  return 1;
}
