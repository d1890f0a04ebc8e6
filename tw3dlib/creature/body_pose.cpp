// The turn's pose: the ground-tilted body matrix, the layers of the action,
// the held-object, look, wobble, face and individual overlays, the size
// scaling of bones; the frame blend of two turns' poses and the cue queue.
#include <cmath>

#include "tw3dlib/creature/body_core.h"
#include "tw3dlib/maths/fixed_trig.h"

namespace {

constexpr float kPi = 3.1415927F;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// The cap keeps the factors below positive for a size outside 0 to 2.
float SizeForFactors(float s) { return Clamp(s, 0.0F, 2.0F); }

// Touches the nine rotation elements and leaves the position in 9 to 11 alone.
void ScaleRotation(TW3DMatrix& m, float f) {
  for (int i = 0; i < 9; ++i) m.m[i] *= f;
}

}  // namespace

// Leans the body with the ground, sampled half a body length away on four sides; a carried body
// stays level. The axes come out with length worldScale, so a caller that wants a direction must
// normalise.
TW3DMatrix TW3DBodyCore::GetBodyMatrix() const {
  const float x = position.x, y = position.y, z = position.z, w = worldHalfLength;
  float tx = 0.0F, tz = 0.0F;
  if (w > 0.0F && isCarried == 0) {
    const float east = GroundHeight(x + w, z), west = GroundHeight(x - w, z);
    const float north = GroundHeight(x, z + w), south = GroundHeight(x, z - w);
    // Takes 0.6 of the slope, at most 0.3. With w = 1 and the east 0.5 higher than the west, the
    // lean is 0.15.
    tx = Clamp((east - west) * 0.6F / (2.0F * w), -0.3F, 0.3F);
    tz = Clamp((north - south) * 0.6F / (2.0F * w), -0.3F, 0.3F);
  }
  TW3DMatrix rotation;
  rotation.SetIdentity();
  rotation.SetEulerAngles(heading, 0.0F, 0.0F);
  TW3DMatrix tilt;
  tilt.SetIdentity();
  // These are the height parts of the x and z axes: a shear that lifts one side while the up axis
  // stays vertical.
  tilt.m[1] = tx;
  tilt.m[7] = tz;
  TW3DMatrix body = rotation;
  body.MultiplyRotation(tilt);
  ScaleRotation(body, worldScale);
  body.m[9] = x;
  body.m[10] = y;
  body.m[11] = z;
  return body;
}

// Smaller bodies get larger parts: sizes 0, 1 and 2 give 1.8, 1.3 and 0.8.
float TW3DBodyCore::LeashFactor() const { return 1.8F - 0.5F * SizeForFactors(userSize); }
float TW3DBodyCore::LimbFactor() const { return 1.5F - 0.25F * SizeForFactors(userSize); }
float TW3DBodyCore::ItchFactor() const { return 1.4F - 0.2F * SizeForFactors(userSize); }
float TW3DBodyCore::DrawFactor() const {
  return (1.1F - 0.1F * SizeForFactors(userSize)) * (0.05F * morphWeightA + 1.0F);
}

// Meant for local matrices, before Compose. A bone index outside the skeleton is skipped, so a
// body may lack any of these bones.
void TW3DBodyCore::ScaleBones(TW3DMatrix* pose, float leash, float limb, float itch) const {
  const auto scale = [&](std::int32_t bone, float f) {
    if (bone >= 0 && bone < BoneCount()) ScaleRotation(pose[bone], f);
  };
  scale(keys.leashBone, leash);
  for (std::int32_t bone : {keys.rightHand, keys.rightFoot}) {
    scale(bone, limb);
    scale(GetMirrorBone(bone), limb);
  }
  scale(keys.itchBone, itch);
  scale(GetMirrorBone(keys.itchBone), itch);
}

// A missing clip leaves out as it was. The caller must size out to the bone count first.
void TW3DBodyCore::PoseLayer(int id, int time, const std::int32_t* map, std::vector<TW3DMatrix>* out) const {
  const TW3DJointAnim* anim = Animation(id);
  if (anim == nullptr) return;
  anim->GetLocalMatrices(out->data(), Skeleton(), rest_.data(), invRest_.data(), time, restFrame_.Frame(), map, true);
}

// Adds how far the clip at this time differs from its neutral frame. Clips that swing both ways
// are neutral in the middle, frame 15 of 31; the others start neutral at frame 0.
void TW3DBodyCore::AddOverlay(int id, float time, bool middle, const std::int32_t* map,
                              std::vector<TW3DMatrix>* pose) const {
  const TW3DJointAnim* anim = Animation(id);
  if (anim == nullptr || anim->frameCount < 1) return;
  const TW3DJointFrame reference = anim->Frame(middle ? (anim->frameCount - 1) / 2 : 0);
  anim->AddDifference(pose->data(), reference, Skeleton(), rest_.data(), invRest_.data(), static_cast<int>(time), map);
}

// Builds the pose in workPose, then makes it the current one and keeps the last as previous for
// BlendFrame. The local variable world tells whether workPose is in world or local space, since
// overlays need local matrices.
void TW3DBodyCore::ComposePose() {
  // This flag is shared by all clips, so it is saved here and put back on the last line. An early
  // return would leave it set for other bodies.
  const bool flip = TW3DJointAnim::MirrorYOnChannel1;
  TW3DJointAnim::MirrorYOnChannel1 = keys.boneOneFlip != 0;
  const TW3DMatrix body = GetBodyMatrix();
  std::swap(previousPose, currentPose);
  const std::size_t n = bones_.size();
  workPose.resize(n);
  scratch_.resize(n);
  const bool hasLayer0 = layerUsed[0] != 0 && Animation(layerAnim[0]) != nullptr;
  bool world = false;
  if (Animation(0) == nullptr || (posed != 0 && !hasLayer0)) {
    // The rest pose under the body matrix.
    for (std::size_t i = 0; i < n; ++i) workPose[i] = bones_[i].rest;
    Skeleton().Compose(workPose.data(), body);
    world = true;
  } else {
    const float leash = LeashFactor(), limb = LimbFactor(), itch = ItchFactor();
    // A mirror table of the wrong size is ignored, and the clip plays unmirrored.
    const std::int32_t* map = reverseAnim != 0 && mirrorBone.size() == n ? mirrorBone.data() : nullptr;
    const bool layer1 = layerUsed[1] != 0 && Animation(layerAnim[1]) != nullptr;
    if (!hasLayer0) {
      PoseLayer(0, 0, nullptr, &workPose);
    } else if (!layer1 || poseFrozen != 0) {
      PoseLayer(layerAnim[0], cycleTime[0], map, &workPose);
      ScaleBones(workPose.data(), leash, limb, itch);
    } else {
      bool first = true;
      for (int l = 0; l < 4; ++l) {
        const auto li = static_cast<std::size_t>(l);
        if (layerUsed[li] == 0 || layerWeight[li] == 0.0F || Animation(layerAnim[li]) == nullptr) continue;
        PoseLayer(layerAnim[li], cycleTime[li], map, &scratch_);
        ScaleBones(scratch_.data(), leash, limb, itch);
        // Layers are blended in world space, so each is composed first. The first one used
        // overwrites workPose and the later ones add to it.
        Skeleton().Compose(scratch_.data(), body);
        TW3DBlendPoses(workPose[0].m, scratch_[0].m, layerWeight[li], static_cast<int>(n * 12), first);
        first = false;
      }
      world = !first;
    }
    // The held object's grip over every state but the picking and throwing ones.
    const bool holdState = moveState == kBodyStateHeldObjectAction || moveState == kBodyStateUseHeldObject ||
                           moveState == kBodyStatePickUp || moveState == kBodyStateTakeFromHand ||
                           moveState == kBodyStateCatchGrab || (moveState == kBodyStateThrowAtPos && turnDone != 0);
    const TW3DJointAnim* grip = Animation(85);
    if (hasHeldObject != 0 && !holdState && grip != nullptr) {
      if (world) Skeleton().Decompose(workPose.data(), body);
      world = false;
      // Mirrored by the holding hand, not by reverseAnim, since the current action may use the
      // other side.
      const std::int32_t* gripMap = mirrored != 0 && mirrorBone.size() == n ? mirrorBone.data() : nullptr;
      grip->GetLocalMatrices(workPose.data(), Skeleton(), rest_.data(), invRest_.data(), grip->duration - 1,
                             restFrame_.Frame(), gripMap, false);
      const std::int32_t hand = mirrored != 0 ? GetMirrorBone(keys.rightHand) : keys.rightHand;
      if (hand >= 0 && hand < BoneCount()) ScaleRotation(workPose[static_cast<std::size_t>(hand)], limb);
    }
    if (posed == 0) {
      if (world) Skeleton().Decompose(workPose.data(), body);
      world = false;
      const TW3DJointAnim* pitch = Animation(currentAnim == 38 ? 78 : 76);
      // Pitch from -90 to 90 degrees runs over the whole clip, so level is the middle: 500 of
      // 1000.
      if (pitch != nullptr && (std::fabs(lookRelativePitch) > 0.0001F || HasLookPoint()))
        AddOverlay(currentAnim == 38 ? 78 : 76,
                   std::trunc((lookRelativePitch + kPi * 0.5F) / kPi * static_cast<float>(pitch->duration)), true, map,
                   &workPose);
      const TW3DJointAnim* turn = Animation(currentAnim == 38 ? 77 : 75);
      if (turn != nullptr && std::fabs(lookRelativeHeading) > 0.0001F) {
        // The overlay goes through the same mirror map, so the angle is negated first to keep the
        // look on its true side. A full circle spans the clip: a quarter turn lands at 750 of
        // 1000.
        const float h = map != nullptr ? -lookRelativeHeading : lookRelativeHeading;
        AddOverlay(currentAnim == 38 ? 77 : 75,
                   std::trunc((h + kPi) / (2.0F * kPi) * static_cast<float>(turn->duration)), true, map, &workPose);
      }
      // The wobble is turned into the body's frame and split into a sideways and a lengthwise
      // part, each with its own clip. -1 to 1 spans the clip, so 0.5 lands at three quarters.
      if (wobbleActive != 0) {
        float s = 0.0F, c = 0.0F;
        TWFixedSinCos(-EffectiveHeading(), &s, &c);
        const int ids[2][2] = {{196, 197}, {194, 195}};
        for (int k = 0; k < 2; ++k) {
          const TW3DVector& p = wobble[static_cast<std::size_t>(k)].position;
          const float side = c * p.x - s * p.z, length = s * p.x + c * p.z;
          const float component[2] = {side, length};
          for (int j = 0; j < 2; ++j) {
            const TW3DJointAnim* w = Animation(ids[k][j]);
            if (w == nullptr || std::fabs(component[j]) <= 0.0001F) continue;
            AddOverlay(ids[k][j],
                       std::trunc((Clamp(component[j], -1.0F, 1.0F) + 1.0F) * 0.5F * static_cast<float>(w->duration)),
                       true, nullptr, &workPose);
          }
        }
      }
      if (faceExpression != 0 && Animation(faceExpression) != nullptr)
        AddOverlay(faceExpression, static_cast<float>(facePosition), false, nullptr, &workPose);
      if (individualAnim != 0 && Animation(individualAnim) != nullptr)
        AddOverlay(individualAnim, static_cast<float>(individualTime), false, nullptr, &workPose);
    }
  }
  if (!world) Skeleton().Compose(workPose.data(), body);
  std::swap(workPose, currentPose);
  // The first pose also serves as the previous one, so BlendFrame has two poses of equal size from
  // the start.
  if (poseStarted == 0) {
    previousPose = currentPose;
    poseStarted = 1;
  }
  // Bounds worked out from the old pose no longer hold.
  boundsValid = 0;
  TW3DJointAnim::MirrorYOnChannel1 = flip;
}

// Gives the pose at fraction f between the previous turn (0) and the current one (1). Up to 2 it
// runs ahead: 1.5 takes 1.5 of the current less 0.5 of the previous. Cues before f are played and
// removed.
void TW3DBodyCore::BlendFrame(float f, std::vector<TW3DMatrix>* out, void (*play)(void*, const TW3DBodyCue&),
                              void* context) {
  f = f > 2.0F ? 2.0F : f;
  int kept = 0;
  for (int i = 0; i < cueCount; ++i) {
    const TW3DBodyCue cue = cueQueue[static_cast<std::size_t>(i)];
    if (cue.when < f) {
      // The queue is being packed while this runs, so the callback must not add or clear cues.
      if (play != nullptr) play(context, cue);
    } else {
      cueQueue[static_cast<std::size_t>(kept++)] = cue;
    }
  }
  cueCount = kept;
  out->resize(currentPose.size());
  if (currentPose.empty() || previousPose.size() != currentPose.size()) return;
  const int count = static_cast<int>(currentPose.size() * 12);
  TW3DBlendPoses((*out)[0].m, currentPose[0].m, f, count, true);
  TW3DBlendPoses((*out)[0].m, previousPose[0].m, 1.0F - f, count, false);
}

// Keeps the queue sorted by time, which PlayDueCues relies on. A full queue drops the new cue; one
// with an equal time goes in front of those already there.
void TW3DBodyCore::QueueCue(float when, std::int32_t a, std::int32_t b, bool flag) {
  if (cueCount >= kBodyCueQueue) return;
  int at = 0;
  while (at < cueCount && cueQueue[static_cast<std::size_t>(at)].when < when) ++at;
  for (int i = cueCount; i > at; --i) cueQueue[static_cast<std::size_t>(i)] = cueQueue[static_cast<std::size_t>(i - 1)];
  cueQueue[static_cast<std::size_t>(at)] = {when, a, b, static_cast<std::uint8_t>(flag ? 1 : 0)};
  ++cueCount;
}

void TW3DBodyCore::BeginCueTurn() {
  cueCount = 0;
  // The new number tells each cursor in PlayDueCues to start again at the first cue.
  ++cueTurn;
}

// Leaves the queue as it is and counts in the cursor, so several listeners can each play the same
// cues once. Removing cues or inserting them ahead of the cursor's count would make it skip or
// repeat.
void TW3DBodyCore::PlayDueCues(float f, TW3DBodyCueCursor* cursor, void (*play)(void*, const TW3DBodyCue&),
                               void* context) const {
  f = f > 2.0F ? 2.0F : f;
  if (cursor->turn != cueTurn) *cursor = {cueTurn, 0};
  while (cursor->played < cueCount) {
    const TW3DBodyCue& cue = cueQueue[static_cast<std::size_t>(cursor->played)];
    if (!(cue.when < f)) break;
    ++cursor->played;
    if (play != nullptr) play(context, cue);
  }
}

// Class 1 is the largest: size 2 gives 1, size 1 gives 2.5 cut to 2, and size 0 gives 4, limited
// to 3.
int TW3DBodyCore::SizeClass() const {
  const int c = static_cast<int>((2.0F - userSize) * 1.5F + 1.0F);
  return c < 1 ? 1 : (c > 3 ? 3 : c);
}

// The same scale on morphWeightA: 1 gives class 1, 0 gives 2 and -1 gives 3.
int TW3DBodyCore::AlignmentClass() const {
  const int c = static_cast<int>((1.0F - morphWeightA) * 1.5F + 1.0F);
  return c < 1 ? 1 : (c > 3 ? 3 : c);
}

void TW3DBodyCore::ResetBody() {
  lookHeadingRate = lookRelativeHeading = lookPitchRate = lookRelativePitch = 0.0F;
  currentAnim = 0;
  reverseAnim = 0;
  faceExpression = wantedFaceExpression = faceTimeLeft = facePosition = 0;
  walkState = 0;
  cycleTime[0] = 0;
  BeginCueTurn();
  moveState = kBodyStateStanding;
  // Composed after the look angles, face and clock are cleared, so the current pose already shows
  // them at rest.
  ComposePose();
  lookPoint = {0.0F, 0.0F, 0.0F};
}

// The farthest bone origin from the pose's vertical axis at the start of clip 0, height ignored: x
// = 3 and z = 4 count as 5. Returns 0 without bones or if that pose can't be made.
float TW3DBodyCore::GetPoseRadius() const {
  std::vector<TW3DMatrix> pose;
  if (bones_.empty() || !PoseAt(0, 0, &pose)) return 0.0F;
  float largest = 0.0F;
  for (const TW3DMatrix& m : pose) largest = std::fmax(largest, std::sqrt(m.m[9] * m.m[9] + m.m[11] * m.m[11]));
  return largest;
}
