// The body's skeleton, size and speeds, look and head aim, face, marks and
// the small queries of the body object.
#include "tw3dlib/creature/body_core.h"

#include <cmath>

#include "tw3dlib/maths/angles.h"
#include "tw3dlib/maths/fixed_trig.h"

namespace {

constexpr float kPi = 3.1415927F;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// The rate carries over between calls, so each value needs its own rate variable. From rest with a
// gap of 4, an acceleration of 2 and dt 0.5, the rate becomes 1, below the cap of 4, and the value
// moves by 0.5.
void TW3DSpringApproach(float* value, float target, float* rate, float acceleration, float dt, float limit) {
  const float gap = target - *value;
  // A tiny gap snaps to the target and clears the rate even when no time has passed. With a larger
  // gap and no time nothing changes, which also keeps dt from dividing by zero below.
  if (std::fabs(gap) < 0.0001F || dt <= 0.0F) {
    if (std::fabs(gap) < 0.0001F) {
      *value = target;
      *rate = 0.0F;
    }
    return;
  }
  const float distance = std::fabs(gap);
  // The square root is the highest speed that this acceleration can still brake to nothing within
  // the distance left. The second bound stops one step from passing the target.
  const float cap = std::fmin(std::sqrt(2.0F * acceleration * distance), distance / dt);
  *rate += (gap > 0.0F ? 1.0F : -1.0F) * acceleration * dt;
  *rate = Clamp(*rate, -cap, cap);
  *value = Clamp(*value + *rate * dt, -limit, limit);
}

// The first pass never reads the destination, so it may hold old data; later passes add to it. The
// weights are used as given, not normalised.
void TW3DBlendPoses(float* destination, const float* source, float x, int count, bool first) {
  for (int i = 0; i < count; ++i) destination[i] = x * source[i] + (first ? 0.0F : destination[i]);
}

TW3DBodyCore::TW3DBodyCore() {
  // The common set-up: size 1, required speed 0.6, no key points cached.
  SetScale(1.0F);
  // This comes after SetScale because the planner limit is taken from runSpeed. At size 1 runSpeed
  // is 22.5, so the limit is 0.6 * 22.5 * 1.1 = 14.85.
  SetRequiredSpeed(0.6F);
  idlePeriod = idlePeriodTarget;
}

const TW3DJointAnim* TW3DBodyCore::Animation(int id) const {
  // The blend's id equals kBodyAnimIds, one past the last slot of the table, so it is answered
  // from blend_ instead.
  if (id == kBodyBlendAnim) return blend_.get();
  return id >= 0 && id < kBodyAnimIds ? anims_[static_cast<std::size_t>(id)] : nullptr;
}

void TW3DBodyCore::SetAnimationEvents(int id, const std::vector<TW3DBodyEvent>* events) {
  if (id >= 0 && id < kBodyAnimIds) events_[static_cast<std::size_t>(id)] = events;
}

float TW3DBodyCore::GroundHeight(float /*x*/, float /*z*/) const { return 0.0F; }

void TW3DBodyCore::SetSkeleton(const std::vector<TW3DBone>& bones) {
  bones_ = bones;
  const std::size_t n = bones_.size();
  rest_.assign(n, TW3DMatrix{});
  invRest_.assign(n, TW3DMatrix{});
  TW3DMatrix root;
  root.SetIdentity();
  float top = 0.0F, bottom = 0.0F;
  Skeleton().ComputeRest(rest_.data(), root, &top, &bottom);
  for (std::size_t i = 0; i < n; ++i) TW3DMatrix::Invert(invRest_[i], rest_[i]);
  // Every pose array gets one identity matrix per bone, so all of them match the new skeleton in
  // length.
  for (auto* pose : {&previousPose, &currentPose, &workPose, &frozenPose, &scratch_}) pose->assign(n, root);
  mirrorBone.assign(n, -1);
  poseStarted = 0;
  // The cached sphere and key points were worked out from the old bones.
  boundsValid = 0;
  keyPointsValid = 0;
  // The rest frame is sized by the bone count, so animation 0 is set again whenever the skeleton
  // changes.
  SetAnimation(0, Animation(0));
}

void TW3DBodyCore::SetAnimation(int id, const TW3DJointAnim* anim) {
  if (id < 0 || id >= kBodyAnimIds) return;
  // Only the pointer is kept; the animation must stay alive as long as the table holds it.
  anims_[static_cast<std::size_t>(id)] = anim;
  if (id != 0) return;
  // The rest frame: frame 0 of animation 0 by channel.
  const auto channels = bones_.size();
  restFrame_.rotations.assign(channels, TW3DJointTriple{{0, 0, 0}});
  restFrame_.translations.assign(channels, TW3DJointTriple{{0, 0, 0}});
  // Without a usable frame the rest frame stays all zero.
  if (anim == nullptr || anim->frameCount < 1) return;
  const TW3DJointFrame frame = anim->Frame(0);
  // The lists map a frame's packed entries to channels: with a rotationList of {0, 3},
  // frame.rotations[1] goes to channel 3. Entries beyond the skeleton are skipped, and a negative
  // one becomes huge in the cast and is skipped too.
  for (std::size_t i = 0; i < anim->rotationList.size(); ++i)
    if (static_cast<std::size_t>(anim->rotationList[i]) < channels)
      restFrame_.rotations[static_cast<std::size_t>(anim->rotationList[i])] = frame.rotations[i];
  for (std::size_t i = 0; i < anim->translationList.size(); ++i)
    if (static_cast<std::size_t>(anim->translationList[i]) < channels)
      restFrame_.translations[static_cast<std::size_t>(anim->translationList[i])] = frame.translations[i];
}

std::int32_t TW3DBodyCore::GetMirrorBone(std::int32_t bone) const {
  if (bone < 0 || bone >= static_cast<std::int32_t>(mirrorBone.size())) return -1;
  return mirrorBone[static_cast<std::size_t>(bone)];
}

void TW3DBodyCore::SetScale(float size) {
  // The speeds follow the asked size; only the stored size is limited. A
  // size that is no finite number takes the limit it lies beyond (or the
  // smallest), speeds included, so nothing downstream turns into one.
  if (!std::isfinite(size)) size = size > 0.0F ? 4.0F : 0.05F;
  const float h = size * 0.5F;
  const float t = 1.6F - 0.85F * h;
  const float e = 1.75F * h + 0.25F;
  const float c = !(size >= 0.05F) ? 0.05F : (size > 4.0F ? 4.0F : size);
  userSize = c;
  // restSize and, further down, halfLength are read here, so a change to either takes effect only
  // at the next SetScale.
  worldScale = c * kBodyHeightAtSize1 / restSize;
  walkSpeed = 8.0F * e;
  runSpeed = 20.0F * e;
  currentSpeed = std::fmin(currentSpeed, runSpeed);
  acceleration = 12.0F;
  lookTurnAccel = t * baseLookTurnAccel;
  bodyTurnAccel = t * kPi;
  // Both values are set, so a new size takes its idle period at once: 5 at size 1, 10 at size 4.
  idlePeriod = idlePeriodTarget = 5.0F * std::sqrt(c);
  worldHalfLength = worldScale * halfLength;
  // runSpeed has just changed, and the planner limit depends on it.
  SetRequiredSpeed(requiredSpeed);
}

void TW3DBodyCore::SetRequiredSpeed(float fraction) {
  // The negated comparison also turns a NaN into 0.
  requiredSpeed = !(fraction >= 0.0F) ? 0.0F : (fraction > 1.0F ? 1.0F : fraction);
  plannerSpeedLimit = requiredSpeed * runSpeed * 1.1F;
}

TW3DVector TW3DBodyCore::GetBonePosition(std::int32_t bone) const {
  const auto& pose = GetBoneMatrices();
  // A bone outside the pose, such as the -1 of an absent one, gives the body's own position.
  if (bone < 0 || bone >= static_cast<std::int32_t>(pose.size())) return position;
  const TW3DMatrix& m = pose[static_cast<std::size_t>(bone)];
  return {m.m[9], m.m[10], m.m[11]};
}

void TW3DBodyCore::GetBoundingSphere(TW3DVector* centre, float* radius) {
  // The sphere is worked out on demand and reused until boundsValid is cleared, so whoever changes
  // the pose must clear it.
  if (boundsValid == 0) {
    const auto& pose = GetBoneMatrices();
    TW3DVector sum{0.0F, 0.0F, 0.0F};
    for (const TW3DMatrix& m : pose) sum.AddInPlace({m.m[9], m.m[10], m.m[11]});
    const float n = pose.empty() ? 1.0F : static_cast<float>(pose.size());
    // The centre is the mean of the bone origins, not that of the smallest enclosing sphere. An
    // empty pose gives the body's position and radius 0.
    boundsCentre = pose.empty() ? position : TW3DVector{sum.x / n, sum.y / n, sum.z / n};
    float largest = 0.0F;
    for (const TW3DMatrix& m : pose) {
      const float dx = m.m[9] - boundsCentre.x, dy = m.m[10] - boundsCentre.y, dz = m.m[11] - boundsCentre.z;
      largest = std::fmax(largest, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    boundsRadius = largest;
    boundsValid = 1;
  }
  *centre = boundsCentre;
  *radius = boundsRadius;
}

int TW3DBodyCore::SetFaceExpression(std::int32_t id, std::int32_t milliseconds) {
  wantedFaceExpression = id;
  // A time of 0 means an hour, not an instant end.
  faceTimeLeft = milliseconds != 0 ? milliseconds : 3600000;
  return 1;
}

// A shown expression must rewind to its start before another begins. Going from 3 to 5, the
// position runs back to 0 and 3 is dropped, the next call takes up 5 at position 0, and the one
// after starts playing it.
void TW3DBodyCore::UpdateFace() {
  if (faceTimeLeft > 0) {
    faceTimeLeft = faceTimeLeft > intTimeInc ? faceTimeLeft - intTimeInc : 0;
    if (faceTimeLeft == 0) wantedFaceExpression = 0;
  }
  if (wantedFaceExpression == faceExpression) {
    if (faceExpression == 0) return;
    // Through the expression's animation, stopping at its end.
    const TW3DJointAnim* anim = Animation(faceExpression);
    if (anim == nullptr) return;
    facePosition = facePosition + intTimeInc < anim->duration ? facePosition + intTimeInc : anim->duration;
    return;
  }
  if (faceExpression != 0) {
    // Relaxing to no expression runs at a quarter of the speed used when making way for another
    // one.
    const std::int32_t back = wantedFaceExpression == 0 ? intTimeInc / 4 : intTimeInc;
    facePosition = facePosition > back ? facePosition - back : 0;
    if (facePosition == 0) faceExpression = 0;
    return;
  }
  faceExpression = wantedFaceExpression;
  facePosition = 0;
}

void TW3DBodyCore::SetLookPoint(const TW3DVector& point) {
  if (inHandInteraction != 0) return;
  lookPoint = point;
}

float TW3DBodyCore::GetLookHeading() const {
  if (!HasLookPoint()) return heading;
  const float dx = lookPoint.x - position.x, dz = lookPoint.z - position.z;
  // With the point straight above or below there is no ground direction, so the present heading
  // stands.
  if (dx == 0.0F && dz == 0.0F) return heading;
  // Forward is (sin h, -cos h) on the ground.
  return TWAtan2(-dz, dx);
}

bool TW3DBodyCore::CanLookNow() const {
  switch (moveState) {
    case kBodyStateMoving:
      return walkState != 5;
    case kBodyStateDoStatic:
      return currentAnim == 38;
    case kBodyStatePointing:
    case kBodyStateFinishPointing: {
      const TW3DJointAnim* point = Animation(210);
      const float length = point != nullptr ? static_cast<float>(point->duration) : 0.0F;
      const float t = static_cast<float>(cycleTime[0]);
      // The middle of the pointing animation bars looking: at a length of 1000 ms, time 300 is
      // barred and 800 is not. Without the animation the length is 0 and looking is allowed.
      return !(t > length * 0.2F && t < length * 0.7F);
    }
    case kBodyStateStanding:
    case kBodyStateCatchTurn:
    case kBodyStateCatchStep:
    case kBodyStateTurnInPlace:
      return true;
    default:
      return false;
  }
}

float TW3DBodyCore::EffectiveHeading() const { return heading; }

void TW3DBodyCore::UpdateHeadAim(const TW3DVector* aimOverride) {
  // These stay zero when there is nothing to look at, so the springs below bring the head back to
  // straight.
  float wantedHeading = 0.0F, wantedPitch = 0.0F;
  // Only in the fight-ready state is an override enough by itself. Elsewhere it merely replaces
  // the look point, which must still be set and allowed.
  const bool fightAim = moveState == kBodyStateFightReady && aimOverride != nullptr;
  if ((HasLookPoint() && CanLookNow()) || fightAim) {
    const TW3DVector aim = aimOverride != nullptr ? *aimOverride : lookPoint;
    float dx = aim.x - position.x, dy = aim.y - (position.y + kBodyHeightAtSize1 * userSize), dz = aim.z - position.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length > 0.0F) {
      dx /= length;
      dy /= length;
      dz /= length;
    }
    if (std::fabs(dx) > 0.0001F && std::fabs(dz) > 0.0001F) {
      wantedHeading = TWWrapAngle(TWAtan2(-dz, dx) - EffectiveHeading());
      // After the division dy is the sine of the pitch; the clamp catches rounding just beyond 1.
      wantedPitch = TWFixedAsin(Clamp(dy, -1.0F, 1.0F));
    }
  }
  TW3DSpringApproach(&lookRelativeHeading, wantedHeading, &lookHeadingRate, lookTurnAccel, floatTimeInc, kPi);
  TW3DSpringApproach(&lookRelativePitch, wantedPitch, &lookPitchRate, lookTurnAccel, floatTimeInc, kPi * 0.5F);
}

void TW3DBodyCore::FreezePose() {
  poseFrozen = 1;
  // GetBoneMatrices now answers with this copy, so currentPose can change without moving the bones
  // that callers see.
  frozenPose = currentPose;
}

void TW3DBodyCore::UnfreezePose() {
  if (poseFrozen == 0) return;
  // The reset runs while poseFrozen is still set, so GetBoneMatrices gives the frozen pose during
  // it.
  ResetBody();
  poseFrozen = 0;
}

void TW3DBodyCore::AgeMarks(int steps) {
  // Lifetimes, in ages, of the other marks' kinds.
  static constexpr std::uint32_t kLifetime[8] = {32, 64, 64, 64, 64, 64, 64, 1};
  bool aged = false;
  for (int s = 0; s < steps; ++s) {
    // 600 steps make one age, and the remainder carries over to the next call.
    if (++marksClock < 600) continue;
    marksClock = 0;
    aged = true;
    for (std::uint32_t i = 0; i < marks.bloodCount;) {
      std::uint32_t& mark = marks.blood[i];
      const std::uint32_t age = mark >> 16 & 63u;
      if (age == 63) {
        // The last mark fills the gap and i stays put, so the moved mark is aged in this same
        // pass. The order of marks is not kept.
        mark = marks.blood[--marks.bloodCount];
        continue;
      }
      // Only the age bits change: 0x00051234, age 5 at position 0x1234, becomes 0x00061234.
      mark = (mark & ~(63u << 16)) | (age + 1) << 16;
      ++i;
    }
    for (std::uint32_t i = 0; i < marks.otherCount;) {
      std::uint32_t& mark = marks.other[i];
      const std::uint32_t age = mark >> 16 & 63u;
      const std::uint32_t kind = mark >> 24 & 7u;
      if (age < 63) {
        mark = (mark & ~(63u << 16)) | (age + 1) << 16;
        // A lifetime of 64 is never met, because the age stops at 63, so those kinds stay. Kind 0
        // goes on reaching 32, and kind 7 at its first ageing from 0.
        if (age + 1 == kLifetime[kind]) {
          mark = marks.other[--marks.otherCount];
          continue;
        }
      }
      ++i;
    }
  }
  // One notice covers all the ages of this call, sent once both lists are settled.
  if (aged) MarksAged();
}

int TW3DBodyCore::StopRoute() {
  // The idle target is renewed even when the body was not walking. idlePeriod itself is left
  // alone.
  idlePeriodTarget = 5.0F * std::sqrt(userSize);
  if (moveState != kBodyStateMoving) return 0;
  // moveState stays at moving here; only the walk's own state is cleared.
  walkState = 0;
  return 1;
}
