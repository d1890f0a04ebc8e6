// Animation key points measured from the body's own animations at the key
// times of its body file, and the body's mass, pushes and fight pace.
#include <cmath>

#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/maths/fixed_trig.h"

namespace {

// Bits of keyPointsValid, one for each group of cached points. An Update method returns at once
// when its bit is set, so after changing animations or key times the bit must be cleared for new
// values to appear. kFightMoves is a bit here; the number of moves is kBodyFightMoves.
enum KeySet : std::uint32_t {
  kThrow = 1u << 0,
  kKiss = 1u << 1,
  kGrasp = 1u << 2,
  kPickUp = 1u << 3,
  kDiscard = 1u << 4,
  kStomp = 1u << 5,
  kCatch = 1u << 6,
  kKick = 1u << 7,
  kFightMoves = 1u << 8,
};

TW3DVector Minus(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Times(const TW3DVector& a, float s) { return {a.x * s, a.y * s, a.z * s}; }

}  // namespace

// Poses the skeleton with one animation under an identity root, so the points taken from it are in
// the body's own space, without position, heading or worldScale. On false *out is left alone and
// may still hold the previous pose, so callers test the result before using it.
bool TW3DBodyCore::PoseAt(int id, int time, std::vector<TW3DMatrix>* out) const {
  const TW3DJointAnim* anim = Animation(id);
  if (anim == nullptr || bones_.empty()) return false;
  out->assign(bones_.size(), TW3DMatrix{});
  anim->GetLocalMatrices(out->data(), Skeleton(), rest_.data(), invRest_.data(), time, restFrame_.Frame(), nullptr,
                         true);
  TW3DMatrix root;
  root.SetIdentity();
  // Turns the local matrices into body space in place; reading points before this would give them
  // relative to the parent bone.
  Skeleton().Compose(out->data(), root);
  return true;
}

// Takes the centre that GroupCentre works out for the bone, where BonePoint takes the bone's own
// origin. Both give zero for a number outside the pose, including -1 and any number on an empty
// pose.
TW3DVector TW3DBodyCore::GroupPoint(const std::vector<TW3DMatrix>& pose, std::int32_t bone) const {
  TW3DVector out{0.0F, 0.0F, 0.0F};
  if (bone >= 0 && bone < static_cast<std::int32_t>(pose.size())) Skeleton().GroupCentre(pose.data(), &out, bone);
  return out;
}

TW3DVector TW3DBodyCore::BonePoint(const std::vector<TW3DMatrix>& pose, std::int32_t bone) const {
  if (bone < 0 || bone >= static_cast<std::int32_t>(pose.size())) return {0.0F, 0.0F, 0.0F};
  const TW3DMatrix& m = pose[static_cast<std::size_t>(bone)];
  return {m.m[9], m.m[10], m.m[11]};
}

// Measures how fast the right hand moves just before the release and makes a throw velocity from
// it, for a high throw (92) and a flat one (91).
void TW3DBodyCore::UpdateThrowPoints() {
  if ((keyPointsValid & kThrow) != 0) return;
  const int t = keys.throwTime;
  const int before = t > 100 ? t - 100 : 0;
  std::vector<TW3DMatrix> now, earlier;
  for (int id : {92, 91}) {
    if (!PoseAt(id, t, &now) || !PoseAt(id, before, &earlier)) continue;
    const TW3DVector p = GroupPoint(now, keys.rightHand);
    const TW3DVector d = Minus(p, GroupPoint(earlier, keys.rightHand));
    // Times 10 turns the distance covered in 100 ms into a speed per second, and 0.707, about
    // 1/√2, splits it evenly between y and z. A hand moving 0.3 up and 0.4 along z covers 0.5, so
    // u = 0.5 * 10 * 0.707 = 3.535. Sideways motion is left out.
    const float u = std::sqrt(d.y * d.y + d.z * d.z) * 10.0F * 0.707F;
    if (id == 92) {
      throwPosHigh = p;
      throwZH = throwYH = u;
    } else {
      throwPosFlat = p;
      throwZL = u;
      // The flat throw gets the same share downwards.
      throwYL = -u;
    }
  }
  // Set even when an animation was missing; its fields keep their former values and are not tried
  // again.
  keyPointsValid |= kThrow;
}

void TW3DBodyCore::UpdateKissPoints() {
  if ((keyPointsValid & kKiss) != 0) return;
  std::vector<TW3DMatrix> pose;
  for (int id : {212, 213}) {
    // Starts at zero for each id, so a missing animation gives a zero point, not the other one's.
    TW3DVector p{0.0F, 0.0F, 0.0F};
    if (PoseAt(id, keys.kissTime, &pose)) p = BonePoint(pose, keys.headBone);
    (id == 212 ? kissHigh : kissLow) = p;
  }
  keyPointsValid |= kKiss;
}

void TW3DBodyCore::UpdateGraspPoint() {
  if ((keyPointsValid & kGrasp) != 0) return;
  std::vector<TW3DMatrix> pose;
  graspPoint = PoseAt(86, keys.graspTime, &pose) ? GroupPoint(pose, keys.rightHand) : TW3DVector{0.0F, 0.0F, 0.0F};
  keyPointsValid |= kGrasp;
}

void TW3DBodyCore::UpdatePickUpPoints() {
  if ((keyPointsValid & kPickUp) != 0) return;
  std::vector<TW3DMatrix> pose;
  const int ids[4] = {84, 83, 82, 81};
  for (int i = 0; i < 4; ++i)
    if (PoseAt(ids[i], keys.pickUpTime, &pose))
      pickUpPoint[static_cast<std::size_t>(i)] = GroupPoint(pose, keys.rightHand);
  keyPointsValid |= kPickUp;
}

void TW3DBodyCore::UpdateDiscardPoints() {
  if ((keyPointsValid & kDiscard) != 0) return;
  // Nothing is cached while either animation is missing.
  if (Animation(95) == nullptr || Animation(97) == nullptr) return;
  std::vector<TW3DMatrix> now, earlier;
  // The results can go unchecked: both animations exist, and without bones the poses stay empty
  // and GroupPoint gives zero.
  PoseAt(95, keys.discardTime, &now);
  PoseAt(95, keys.discardTime - 100, &earlier);
  discardPosition = GroupPoint(now, keys.rightHand);
  // Distance over 100 ms times 10 is a velocity per second: 0.2 becomes 2.0.
  discardVelocity = Times(Minus(discardPosition, GroupPoint(earlier, keys.rightHand)), 10.0F);
  PoseAt(97, keys.putDownTime, &now);
  putDownPoint = GroupPoint(now, keys.rightHand);
  keyPointsValid |= kDiscard;
}

void TW3DBodyCore::UpdateStompPoints() {
  if ((keyPointsValid & kStomp) != 0) return;
  std::vector<TW3DMatrix> pose;
  const int ids[4] = {116, 115, 114, 113};
  for (int i = 0; i < 4; ++i)
    if (PoseAt(ids[i], keys.destroyTime, &pose))
      stompPoint[static_cast<std::size_t>(i)] = BonePoint(pose, keys.rightFoot);
  keyPointsValid |= kStomp;
}

void TW3DBodyCore::UpdateCatchPoints() {
  if ((keyPointsValid & kCatch) != 0) return;
  std::vector<TW3DMatrix> pose;
  const int ids[4] = {231, 230, 229, 228};
  for (int i = 0; i < 4; ++i)
    if (PoseAt(ids[i], keys.catchTime, &pose))
      catchPoint[static_cast<std::size_t>(i)] = GroupPoint(pose, keys.rightHand);
  keyPointsValid |= kCatch;
}

void TW3DBodyCore::UpdateKickPoint() {
  if ((keyPointsValid & kKick) != 0) return;
  std::vector<TW3DMatrix> pose;
  kickPoint = PoseAt(117, keys.graspTime, &pose) ? GroupPoint(pose, keys.rightFoot) : TW3DVector{0.0F, 0.0F, 0.0F};
  keyPointsValid |= kKick;
}

void TW3DBodyCore::UpdateFightMovePoints() {
  if ((keyPointsValid & kFightMoves) != 0) return;
  std::vector<TW3DMatrix> now, earlier;
  for (int m = 0; m < kBodyFightMoves; ++m) {
    const auto i = static_cast<std::size_t>(m);
    const int t = keys.strikeTime[i];
    const TW3DJointAnim* anim = Animation(125 + m);
    // Below 50 the earlier sample would fall before the animation's start, so such a move keeps
    // its former values.
    if (anim == nullptr || t < 50 || !PoseAt(125 + m, t, &now) || !PoseAt(125 + m, t - 50, &earlier)) continue;
    const TW3DVector p = BonePoint(now, keys.strikeBone[i]);
    const float forward =
        anim->duration > 0 ? static_cast<float>(t) * anim->travel.z / static_cast<float>(anim->duration) : 0.0F;
    fightMoveReach[i] = {0.0F, p.y, p.z + forward};
    // The samples lie 50 ms apart, so times 20 gives units per second. A strike bone of -1 yields
    // a zero direction.
    fightMoveStrikeDir[i] = Times(Minus(p, BonePoint(earlier, keys.strikeBone[i])), 20.0F);
  }
  keyPointsValid |= kFightMoves;
}

// Fraction 0 gives the low point and 1 the high one. The cache is unscaled and worldScale is
// applied on each call, so a change of scale needs no new measuring.
TW3DVector TW3DBodyCore::GetKissPoint(float fraction) {
  UpdateKissPoints();
  return Times({kissLow.x + (kissHigh.x - kissLow.x) * fraction, kissLow.y + (kissHigh.y - kissLow.y) * fraction,
                kissLow.z + (kissHigh.z - kissLow.z) * fraction},
               worldScale);
}

// Mirrors the point across the body for the other side, scales it, turns it about the vertical
// axis by h and moves it to the world position. With s = 1 and c = 0 the point (1, 2, 3) turns to
// (-3, 2, 1).
TW3DVector TW3DBodyCore::GetGraspPoint(bool sameSide, float h) {
  UpdateGraspPoint();
  TW3DVector p = Times({sameSide ? graspPoint.x : -graspPoint.x, graspPoint.y, graspPoint.z}, worldScale);
  float s = 0.0F, c = 0.0F;
  TWFixedSinCos(h, &s, &c);
  return {c * p.x - s * p.z + position.x, p.y + position.y, c * p.z + s * p.x + position.z};
}

int TW3DBodyCore::CanReachForKiss(TW3DBodyCore& partner) {
  const TW3DVector myHigh = GetKissPoint(1.0F), myLow = GetKissPoint(0.0F);
  const TW3DVector otherHigh = partner.GetKissPoint(1.0F), otherLow = partner.GetKissPoint(0.0F);
  const bool iAmTaller = myHigh.y > otherHigh.y;
  const TW3DVector& tallLow = iAmTaller ? myLow : otherLow;
  const TW3DVector& shortHigh = iAmTaller ? otherHigh : myHigh;
  // The taller body must be able to bend down at least to the shorter one's high point. Returning
  // here leaves kissBlend unchanged.
  if (tallLow.y > shortHigh.y) return 0;
  // Picks the height at which the taller body meets the other's high point: from low 6 to high 10
  // against 9 gives (9 - 6) / 4 = 0.75. The shorter body, or either at equal height, uses its high
  // point. Only this body's blend is set, not the partner's.
  kissBlend = iAmTaller && myHigh.y != myLow.y ? (otherHigh.y - myLow.y) / (myHigh.y - myLow.y) : 1.0F;
  return 1;
}

float TW3DBodyCore::GetKissReach(TW3DBodyCore& partner) {
  // Has to run first, as it sets the kissBlend used below. A result of 0 also stands for out of
  // reach.
  if (CanReachForKiss(partner) == 0) return 0.0F;
  return -GetKissPoint(kissBlend).z;
}

float TW3DBodyCore::GetMass() const {
  const float m = 8.333334F * userSize;
  // Mass grows with the cube of the size: userSize 0.12 gives about 100, and 0.24 about 800. The
  // two morph weights add 15 percent for each unit of their sum.
  return m * m * m * 100.0F * (1.0F + 0.15F * (morphWeightB + morphWeightC));
}

// Adds a push to one of two wobble velocities, chosen by the height of the contact point above the
// ground. Several pushes add up until the cap.
void TW3DBodyCore::ApplyPush(const TW3DVector& point, const TW3DVector& impulse) {
  switch (moveState) {
    case kBodyStateStartStatic:
    case kBodyStateDoStatic:
    case kBodyStateFinishStatic:
    case kBodyStateFaint:
    case kBodyStateGettingUp:
    case kBodyStateTurnInPlace:
    case kBodyStateFainted:
      return;
    case kBodyStateMoving:
      if (walkState == 4 || walkState == 5) return;
      break;
    default:
      break;
  }
  const bool high = point.y - GroundHeight(point.x, point.z) > 9.0F * userSize;
  TW3DVector& v = wobble[high ? 1 : 0].velocity;
  // A heavier body gains less speed from the same impulse.
  const float c = floatTimeInc / (0.5F * GetMass());
  v.y = 0.0F;
  v.x += c * impulse.x;
  v.z += c * impulse.z;
  const float length = std::sqrt(v.x * v.x + v.z * v.z);
  // Caps the speed but keeps the direction: (6, 8) has length 10 and becomes (4.8, 6.4).
  if (length > 8.0F) v = Times(v, 8.0F / length);
  wobbleActive = 1;
}

float TW3DBodyCore::GetFightPaceFactor() const {
  return fightPace * (currentAnim >= 137 && currentAnim <= 140 ? 0.9F : 0.6F);
}

float TW3DBodyCore::GetPutDownReach() {
  UpdateDiscardPoints();
  // The sign is turned because forward is negative z, so a point in front gives a positive reach.
  return -putDownPoint.z * worldScale;
}
