// The device-free steps of the body's frame update: time steps, idle
// easing, marks, blinking, shake and the wobble springs, the face, the
// layers, the head aim and the pose; and the limb spheres' set-up.
#include <cmath>

#include "tw3dlib/creature/body_core.h"

namespace {

float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The vector keeps its direction and only its length shrinks: {0, 8, 0} capped at 6 becomes {0, 6,
// 0}. With a cap of zero or more, a zero vector never reaches the division.
void CapLength(TW3DVector& v, float most) {
  const float l = Length(v);
  if (l > most) v = {v.x * most / l, v.y * most / l, v.z * most / l};
}

}  // namespace

void TW3DBodyCore::EaseIdlePeriod() {
  // Ten turns a second: the natural period eases over 100 steps, another
  // over 5.
  const float k = idlePeriodTarget == 5.0F * std::sqrt(userSize) ? 10.0F : 0.5F;
  // Each call closes 1/n of the gap that is left, so the period nears its target without
  // overshooting: with n = 5, a gap of 1.0 becomes 0.8, then 0.64. The slow rate needs the target
  // to equal 5 * sqrt(userSize) exactly, so a target worked out differently may get the fast one.
  const int n = static_cast<int>(k * 10.0F);
  idlePeriod += (idlePeriodTarget - idlePeriod) / static_cast<float>(n);
}

void TW3DBodyCore::SetTimeSteps(std::int32_t ms) {
  floatTimeInc = static_cast<float>(ms) * 0.001F;
  intTimeInc = ms;
  // Larger bodies animate more slowly. At size 1 the factor is 1.175, so 20 ms gives 23.5, cut to
  // 23; at size 2 it is 0.75, giving 15. The doubling comes after the cut, so 23 becomes 46.
  animTimeInc =
      noVariance != 0 ? ms : static_cast<std::int32_t>(static_cast<float>(ms) * (1.6F - 0.85F * 0.5F * userSize));
  if (doubleSpeed != 0) animTimeInc *= 2;
}

// The phases run 0, 1, 2 and back to 0, at most one change a call. The timer is set afresh at a
// change, so time overrun in one phase is not taken off the next.
void TW3DBodyCore::StepBlink() {
  blinkTimer -= intTimeInc;
  if (blinkTimer >= 1) return;
  if (blinkPhase == 0) {
    blinkPhase = 1;
    blinkTimer = 200;
  } else if (blinkPhase == 1) {
    blinkPhase = 2;
    blinkTimer = 200;
  } else {
    blinkPhase = 0;
    // The floor of 1 keeps Random from being given a range of zero or a negative number turned
    // into a huge unsigned one.
    const auto interval = static_cast<std::uint32_t>(blinkInterval > 0 ? blinkInterval : 1);
    blinkTimer = static_cast<std::int32_t>(Random(interval)) + blinkInterval / 2;
  }
}

TW3DVector TW3DBodyCore::StepShake(const TW3DVector& target) {
  if (!(shakeIntensity > 0.05F)) return {0.0F, 0.0F, 0.0F};
  TW3DVector v{target.x - position.x, target.y - position.y, target.z - position.z};
  const float l = Length(v);
  // When the target lies on the body's own position there is no direction to scale, and both the
  // push and the returned vector stay zero.
  if (l > 0.0F) {
    const float want = GetMass() * shakeIntensity * 15.0F;
    v = {v.x * want / l, v.y * want / l, v.z * want / l};
  }
  ApplyPush(GetHeadPosition(), v);
  // The fade counts calls, not milliseconds: from 1.0 it takes 24 calls to fall below 0.3, where
  // it is cut to zero.
  shakeIntensity *= 0.95F;
  if (shakeIntensity < 0.3F) shakeIntensity = 0.0F;
  return {-0.9F * v.x, -0.9F * v.y, -0.9F * v.z};
}

void TW3DBodyCore::StepWobble(const TW3DVector& newTarget) {
  if (wobbleActive == 0) return;
  wobbleTarget = {wobbleTarget.x + (newTarget.x - wobbleTarget.x) * 0.15F,
                  wobbleTarget.y + (newTarget.y - wobbleTarget.y) * 0.15F,
                  wobbleTarget.z + (newTarget.z - wobbleTarget.z) * 0.15F};
  const float dt = floatTimeInc * 0.1F;
  const float k = GetMass() * 0.5F;
  // Both factors carry k and the step below divides by k, so mass cancels out of the spring's pull
  // and damping. It only weakens the effect of wobbleTarget.
  const float stiffness = -30.0F * k, damping = 5.0F * k;
  bool still = true;
  for (TW3DBodySpring& s : wobble) {
    // Ten steps of a tenth of the frame keep the stiff spring steadier than one long step.
    // Velocity is updated first and the position then uses the new value; swapping the two changes
    // how the spring behaves.
    for (int step = 0; step < 10; ++step) {
      CapLength(s.velocity, 6.0F);
      s.velocity = {s.velocity.x + (wobbleTarget.x + stiffness * s.position.x - damping * s.velocity.x) * dt / k,
                    s.velocity.y + (wobbleTarget.y + stiffness * s.position.y - damping * s.velocity.y) * dt / k,
                    s.velocity.z + (wobbleTarget.z + stiffness * s.position.z - damping * s.velocity.z) * dt / k};
      s.position = {s.position.x + s.velocity.x * dt, s.position.y + s.velocity.y * dt,
                    s.position.z + s.velocity.z * dt};
    }
    // One spring still moving keeps the whole set active, since the flag is shared.
    still = still && Length(s.position) <= 0.05F && Length(s.velocity) <= 0.05F;
  }
  if (still) wobbleActive = 0;
}

void TW3DBodyCore::SetUpLimbSpheres() {
  const float s = kBodyHeightAtSize1 * userSize;
  // Only the limb factor uses the clamped size; s still grows with the real one. At size 1 a hand
  // or foot gets 1.25 * 0.125 = 0.156 of s.
  const float size = userSize < 0.0F ? 0.0F : (userSize > 2.0F ? 2.0F : userSize);
  const float limb = (1.5F - 0.25F * size) * s * 0.125F;
  // The head's radius follows the drawn head scale, which at these sizes is
  // the limb factor.
  const float head = LimbFactor() * s * 0.125F;
  const std::int32_t bones[kBodyLimbSpheres] = {keys.headBone,    keys.anus,
                                                keys.rightHand,   GetMirrorBone(keys.rightHand),
                                                keys.rightFoot,   GetMirrorBone(keys.rightFoot),
                                                keys.rightArmpit, GetMirrorBone(keys.rightArmpit)};
  // Entries pair by index with the bones above, so both lists must change together.
  const float radii[kBodyLimbSpheres] = {head, s / 6.0F, limb, limb, limb, limb, s * 0.125F, s * 0.125F};
  for (int i = 0; i < kBodyLimbSpheres; ++i) {
    limbSphere[static_cast<std::size_t>(i)].bone = bones[i];
    limbSphere[static_cast<std::size_t>(i)].radius = radii[i];
  }
}

void TW3DBodyCore::LimbSpheresOn() {
  limbSpheresOn = 1;
  // Centres start from the bones' present positions, so SetUpLimbSpheres must have named the bones
  // before this runs.
  for (TW3DLimbSphere& sphere : limbSphere) sphere.centre = GetBonePosition(sphere.bone);
}

// SetTimeSteps has to precede StepBlink and StepWobble, which read the increments it stores.
void TW3DBodyCore::StepFrame(std::int32_t ms, const TW3DVector& shakeTarget) {
  EaseIdlePeriod();
  SetTimeSteps(ms);
  AgeMarks(fastAgeing != 0 ? 50 : 1);
  // The morph: a change of A or B re-shapes the skeleton and the key points
  // measured on it go stale; C changes only the drawn vertices.
  if (std::fabs(morphWeightA - builtWeightA) >= 0.03F || std::fabs(morphWeightB - builtWeightB) >= 0.03F) {
    // The built weights move only when the threshold is crossed, so small changes add up: from 0,
    // a weight of 0.02 does nothing, but 0.04 on a later frame triggers this.
    MarkKeyPointsStale();
    builtWeightA = morphWeightA;
    builtWeightB = morphWeightB;
  }
  releasePassed = 0;
  StepBlink();
  StepWobble(StepShake(shakeTarget));
  // A posed body still blinks, shakes and wobbles, but its face, layers, actions and head aim are
  // left as they were.
  if (posed != 0) {
    ComposePose();
    return;
  }
  UpdateFace();
  // Cleared before AdvanceActions, so that a layer not filled this frame carries no weight over
  // from the last one.
  for (std::size_t l = 0; l < 4; ++l) {
    layerUsed[l] = 0;
    layerAnim[l] = 0;
    layerWeight[l] = 0.0F;
  }
  AdvanceActions();
  UpdateHeadAim(HeadAimOverride());
  ComposePose();
}
