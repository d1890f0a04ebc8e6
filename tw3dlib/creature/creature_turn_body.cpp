// The drawn body's hand-over to the turn-side body, and its grouped
// animation lengths.
#include <cstddef>

#include "tw3dlib/creature/creature_body.h"
#include "tw3dlib/mesh/mesh.h"

// Spreads one animation length over the ids that are kept at a common length, and fills a separate
// turn-side body core from this drawn creature. The length calls go down to
// Morphable::SetAnimationLength, which changes the copy held by each form. BindTurnBody hands over
// keys, skeleton and animations as they stand at the call, so the body has to be loaded first.
TW3DJointAnim* TW3DCreature::SetAnimationLength(int id, std::int32_t length) {
  const auto range = [&](int first, int last) {
    TW3DJointAnim* made = nullptr;
    // The base class is named outright because an unqualified call would re-enter this override
    // without end. Id 83, for example, sets 81 to 84 and returns the result for 84.
    for (int i = first; i <= last; ++i) made = Morphable::SetAnimationLength(i, length);
    return made;
  };
  if (id >= 81 && id <= 84) return range(81, 84);
  if (id == 91 || id == 92) return range(91, 92);
  if (id >= 113 && id <= 116) return range(113, 116);
  if (id == 147) {
    TW3DJointAnim* made = nullptr;
    // Only id 147 sets the whole run; the ids after it take a plain length. With length 1000 and a
    // second multiplier of 2, id 148 gets 2000.
    for (int i = 0; i < kCreatureDanceLoops; ++i)
      made = Morphable::SetAnimationLength(147 + i, length * keys.danceMultipliers[static_cast<std::size_t>(i)]);
    return made;
  }
  return Morphable::SetAnimationLength(id, length);
}

void TW3DCreature::BindTurnBody(TW3DBodyCore* core) {
  TW3DBodyKeys& k = core->keys;
  k.rightHand = keys.rightHand;
  k.rightFoot = keys.rightFoot;
  k.rightArmpit = keys.rightArmpit;
  k.bellyBone = keys.bellyBone;
  k.headBone = keys.headBone;
  k.anus = keys.anus;
  k.leashBone = keys.leashBone;
  k.itchBone = keys.itchBone;
  k.freezeBone = keys.freezeBone;
  k.pickUpTime = keys.pickUpTime;
  k.graspTime = keys.graspTime;
  k.catchTime = keys.catchTime;
  k.reachHoldTime = keys.reachHoldTime;
  k.destroyTime = keys.destroyTime;
  k.discardTime = keys.discardTime;
  k.eatTime = keys.eatTime;
  k.throwTime = keys.throwTime;
  k.putDownTime = keys.putDownTime;
  k.kickTime = keys.kickTime;
  k.kissTime = keys.kissTime;
  k.danceMultipliers = keys.danceMultipliers;
  k.boneOneFlip = keys.boneOneFlip;
  for (std::size_t m = 0; m < static_cast<std::size_t>(kCreatureFightMoves); ++m) {
    k.strikeTime[m] = keys.fightMoves[m].strikeTime;
    k.strikeBone[m] = keys.fightMoves[m].strikeBone;
    k.markKind[m] = keys.fightMoves[m].markKind;
  }
  std::vector<TW3DBone> bones;
  // Form 1 is preferred because RebuildMorph rewrites the bones of form 0 as the weights change.
  // With neither mesh the core gets an empty skeleton.
  const TW3DMesh* base = formMesh[1] != nullptr ? formMesh[1] : formMesh[0];
  if (base != nullptr && base->partCount > 0)
    bones.assign(base->parts[0]->bones, base->parts[0]->bones + base->parts[0]->boneCount);
  core->SetSkeleton(bones);
  // The mirror table is indexed by bone, so it is handed over only when it has exactly one entry
  // per bone.
  if (keys.mirror.size() == bones.size()) core->mirrorBone = keys.mirror;
  for (int id = 0; id < kMorphAnimIds; ++id) core->SetAnimation(id, GetAnimation(id));
  core->restSize = restSize;
  core->halfLength = core->GetPoseRadius();
  core->SetScale(core->userSize);
  core->SetUpLimbSpheres();
}
