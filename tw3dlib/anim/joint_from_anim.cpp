// Joint-channel records from the engine's pack animations and meshes, and
// the posing operations on a mesh's first part: the drawing side of the
// joint animations (the rest, joint_anim.cpp, joint_pose.cpp and
// joint_blend.cpp, is device free).
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/anim/joint_anim.h"
#include "tw3dlib/mesh/mesh.h"

TW3DJointAnim TW3DJointAnim::FromAnim(const TW3DMesh& mesh, const TW3DMatrix* rest, const TW3DMatrix* inverse,
                                      TW3DAnim* anim) {
  TW3DJointAnim a;
  a.duration = anim->duration;
  a.cyclic = (anim->flags & TW3DAnim::kCyclic) != 0 ? 1 : 0;
  a.motion = anim->motion;
  a.travelDistance = anim->travelDistance;
  a.travel = anim->travel;
  const TW3DAnimFrames* frames = TW3DAnim::GetData(anim);
  if (mesh.partCount < 1 || frames == nullptr || frames->partCount < 1) return a;
  const TW3DPart& part = *mesh.parts[0];
  a.frameCount = frames->frameCount;
  a.channelCount = part.boneCount;
  for (std::int32_t k = 0; k < part.boneCount; ++k) {
    a.rotationList.push_back(k);
    a.translationList.push_back(k);
  }
  a.AllocateValues();
  for (int f = 0; f < a.frameCount; ++f) {
    const TW3DAnimPart& pose = frames->At(f, 0);
    for (std::int32_t k = 0; k < part.boneCount; ++k) {
      // A bone the animation does not pose keeps the identity.
      TW3DMatrix m;
      m.SetIdentity();
      if (k < pose.boneCount) m = pose.matrices[k];
      TW3DMatrix r = inverse[k];
      r.MultiplyRotation(m);
      const std::int32_t p = part.bones[k].parent;
      if (k != 0 && p >= 0) r.MultiplyRotation(rest[p]);
      a.Rotations(f)[k] = EulerTriple(r);
      a.Translations(f)[k] = {{m.m[9], m.m[10], m.m[11]}};
    }
  }
  return a;
}

void TW3DJointAnim::GetLocalMatrices(TW3DMatrix* bones, const TW3DMesh& mesh, const TW3DMatrix* base,
                                     const TW3DMatrix* parent, int time, const TW3DJointFrame& rest,
                                     const std::int32_t* map, bool fill) const {
  GetLocalMatrices(bones, mesh.parts[0]->Skeleton(), base, parent, time, rest, map, fill);
}

int TW3DJointAnim::AddDifference(TW3DMatrix* bones, const TW3DJointFrame& reference, const TW3DMesh& mesh,
                                 const TW3DMatrix* base, const TW3DMatrix* parent, int time,
                                 const std::int32_t* map) const {
  return AddDifference(bones, reference, mesh.parts[0]->Skeleton(), base, parent, time, map);
}
