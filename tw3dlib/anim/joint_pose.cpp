// Posing a body from a joint-channel animation: the frame choice, the
// parent-relative bone matrices and the difference layers. One pass over
// the channels and no allocation: this runs per body per frame.
#include <cstdint>

#include "tw3dlib/anim/joint_anim.h"

// Shared by all records and read only by MirrorDelta, so it has no effect on a pose made without a
// bone map.
bool TW3DJointAnim::MirrorYOnChannel1 = false;

namespace {

// Copies the nine rotation elements only; elements 9 to 11 hold the translation, which the callers
// set or add to separately.
void SetRotation(TW3DMatrix& bone, const TW3DMatrix& r) {
  for (int i = 0; i < 9; ++i) bone.m[i] = r.m[i];
}

// The two frames' rotations blended element by element, rows made unit.
TW3DMatrix BlendRotation(const TW3DJointTriple& a, const TW3DJointTriple& b, float fraction, bool mirror) {
  // Mirroring keeps the first angle and negates the other two, on both frames before they are
  // blended: (0.1, 0.2, 0.3) becomes (0.1, -0.2, -0.3).
  const TW3DJointTriple ma = mirror ? TW3DJointTriple{{a.v[0], -a.v[1], -a.v[2]}} : a;
  const TW3DJointTriple mb = mirror ? TW3DJointTriple{{b.v[0], -b.v[1], -b.v[2]}} : b;
  TW3DMatrix r = TW3DJointAnim::EulerMatrix(ma);
  const TW3DMatrix e = TW3DJointAnim::EulerMatrix(mb);
  for (int i = 0; i < 9; ++i) r.m[i] += (e.m[i] - r.m[i]) * fraction;
  // Element blending shortens the rows: halfway between two rotations a quarter turn apart about
  // one axis, the turned rows have length 0.71. Without this the bone would shrink between frames.
  r.NormaliseRows();
  return r;
}

TW3DJointTriple BlendTriple(const TW3DJointTriple& a, const TW3DJointTriple& b, float fraction) {
  TW3DJointTriple t;
  for (int k = 0; k < 3; ++k) t.v[k] = a.v[k] + (b.v[k] - a.v[k]) * fraction;
  return t;
}

// A translation change mirrored: the root flips x, channel 1 flips y when
// the body asks for it, every other channel flips z.
void MirrorDelta(TW3DJointTriple& d, int channel) {
  // Takes a change from a reference, not an absolute position, so the offset of the rest pose
  // itself is never flipped.
  if (channel == 0)
    d.v[0] = -d.v[0];
  else if (channel == 1 && TW3DJointAnim::MirrorYOnChannel1)
    d.v[1] = -d.v[1];
  else
    d.v[2] = -d.v[2];
}

}  // namespace

bool TW3DJointAnim::ChooseFrames(int time, int* index, int* next, float* fraction) const {
  if (frameCount <= 0) return false;
  const std::int64_t frames = frameCount;
  // A single-frame animation that is not cyclic has no frame spacing of its
  // own: it stands still on its frame.
  std::int64_t period = duration;
  // A non-cyclic animation has one gap fewer than frames, so the period is stretched to put the
  // last frame at `duration`. Five frames over 1000 ms give 1250, and time 1000 lands on 1000 x 5
  // / 1250 = frame 4.
  if (cyclic == 0 && frames > 1) period = frames * duration / (frames - 1);
  // Also keeps a zero duration out of the divisions below.
  if (period <= 0) {
    *index = 0;
    *next = frames > 1 ? 1 : 0;
    *fraction = 0.0F;
    return true;
  }
  // Worked in 64 bits because time x frames can exceed 32. A cyclic animation of 4 frames over
  // 1000 ms at 875 gives frame 3, next frame 0 and fraction 0.5.
  std::int64_t i = static_cast<std::int64_t>(time) * frames / period;
  if (i > frames - 1) i = frames - 1;
  if (i < 0) i = 0;
  *index = static_cast<int>(i);
  *next = i + 1 == frames ? 0 : static_cast<int>(i + 1);
  *fraction = static_cast<float>(frames) / static_cast<float>(period) * static_cast<float>(time) - static_cast<float>(i);
  return true;
}

void TW3DJointAnim::GetLocalMatrices(TW3DMatrix* bones, const TW3DSkeleton& skeleton, const TW3DMatrix* base,
                                     const TW3DMatrix* parent, int time, const TW3DJointFrame& rest,
                                     const std::int32_t* map, bool fill) const {
  int index = 0, next = 0;
  float fraction = 0.0F;
  const bool frames = ChooseFrames(time, &index, &next, &fraction);
  // Positions in the two lists, advanced only on a match, so one pass over the channels suffices.
  // With rotations {0, 3}, r waits at 1 while c is 1 and 2. This relies on both lists ascending
  // strictly.
  std::size_t r = 0, t = 0;
  for (std::int32_t c = 0; c < channelCount; ++c) {
    // c is the channel read and o the bone written. A map needs an entry for each channel, and
    // each must be a valid bone, as o indexes the bones, base and rest arrays.
    const std::int32_t o = map ? map[c] : c;
    const std::int32_t p = skeleton.ParentOf(o);
    TW3DMatrix& bone = bones[o];
    const bool hasR = frames && r < rotationList.size() && rotationList[r] == c;
    const bool hasT = frames && t < translationList.size() && translationList[t] == c;
    if (hasR || fill) {
      // Undoes FromAnim, which stores inverse rest x bone x parent's rest: the bone comes back as
      // its rest x stored rotation x parent's inverse rest, in that order.
      TW3DMatrix rotation = base[o];
      if (hasR) {
        rotation.MultiplyRotation(BlendRotation(Rotations(index)[r], Rotations(next)[r], fraction, map != nullptr));
        ++r;
      } else {
        // The target bone's own rest rotation, taken by o and not mirrored.
        rotation.MultiplyRotation(EulerMatrix(rest.rotations[o]));
      }
      if (c != 0 && p >= 0) rotation.MultiplyRotation(parent[p]);
      SetRotation(bone, rotation);
    }
    if (hasT) {
      TW3DJointTriple v = BlendTriple(Translations(index)[t], Translations(next)[t], fraction);
      ++t;
      if (map) {
        TW3DJointTriple d;
        // The change is measured from the source channel's rest and applied to the target's. With
        // both rests at z = 5 and an animated z of 7, the change 2 flips to -2 and gives 3.
        for (int k = 0; k < 3; ++k) d.v[k] = v.v[k] - rest.translations[c].v[k];
        MirrorDelta(d, c);
        for (int k = 0; k < 3; ++k) v.v[k] = rest.translations[o].v[k] + d.v[k];
      }
      for (int k = 0; k < 3; ++k) bone.m[9 + k] = v.v[k];
    } else if (fill) {
      for (int k = 0; k < 3; ++k) bone.m[9 + k] = rest.translations[o].v[k];
    }
  }
}

int TW3DJointAnim::AddDifference(TW3DMatrix* bones, const TW3DJointFrame& reference, const TW3DSkeleton& skeleton,
                                 const TW3DMatrix* base, const TW3DMatrix* parent, int time,
                                 const std::int32_t* map) const {
  int index = 0, next = 0;
  float fraction = 0.0F;
  // Without frames there is no change to add, so the pose is left as it is.
  if (!ChooseFrames(time, &index, &next, &fraction)) return channelCount;
  std::size_t r = 0, t = 0;
  for (std::int32_t c = 0; c < channelCount; ++c) {
    const std::int32_t o = map ? map[c] : c;
    const std::int32_t p = skeleton.ParentOf(o);
    TW3DMatrix& bone = bones[o];
    if (r < rotationList.size() && rotationList[r] == c) {
      const TW3DMatrix a = BlendRotation(Rotations(index)[r], Rotations(next)[r], fraction, map != nullptr);
      // The reference is in list order, so it is indexed by r and t, unlike the rest pose above.
      // It is mirrored like the frames, so a pose equal to it still adds nothing.
      TW3DJointTriple ref = reference.rotations[r];
      if (map) ref = {{ref.v[0], -ref.v[1], -ref.v[2]}};
      TW3DMatrix rotation = bone;
      // Cancels the parent's inverse rest already at the end of the bone's rotation, so that the
      // change can be applied inside it; the last multiplication puts it back.
      if (c != 0 && p >= 0) rotation.MultiplyRotation(base[p]);
      // The inverse reference followed by the current rotation is the change alone; when the two
      // are equal it is the identity.
      rotation.MultiplyRotation(InverseMatrix(ref));
      rotation.MultiplyRotation(a);
      if (c != 0 && p >= 0) rotation.MultiplyRotation(parent[p]);
      SetRotation(bone, rotation);
      ++r;
    }
    if (t < translationList.size() && translationList[t] == c) {
      const TW3DJointTriple v = BlendTriple(Translations(index)[t], Translations(next)[t], fraction);
      TW3DJointTriple d;
      for (int k = 0; k < 3; ++k) d.v[k] = v.v[k] - reference.translations[t].v[k];
      if (map) MirrorDelta(d, c);
      // Added to what the bone holds, so layers stack and the array must already contain a pose:
      // reference 2, current 5 and bone 10 give 13.
      for (int k = 0; k < 3; ++k) bone.m[9 + k] += d.v[k];
      ++t;
    }
  }
  return channelCount;
}
