// Blending joint-channel animations into a new one: two by a fraction (a
// walk between two speeds) or three by two weights (walking and turning).
// Rotations blend as Euler matrices element by element; translations
// linearly; a channel that an animation does not list takes that
// animation's rest pose.
#include <cmath>
#include <cstdint>

#include "tw3dlib/anim/joint_anim.h"

namespace {

// The ascending union of ascending lists.
std::vector<std::int32_t> Union(std::initializer_list<const std::vector<std::int32_t>*> lists) {
  // One read position per list; each round emits the lowest unread channel, so {0, 2, 5} and {2,
  // 3} give 0, 2, 3, 5. The inputs must already ascend, because only the entry at each position is
  // looked at.
  std::vector<std::int32_t> out;
  std::vector<std::size_t> at(lists.size(), 0);
  for (;;) {
    std::int32_t lowest = INT32_MAX;
    bool any = false;
    std::size_t k = 0;
    for (const std::vector<std::int32_t>* l : lists) {
      if (at[k] < l->size() && (*l)[at[k]] < lowest) {
        lowest = (*l)[at[k]];
        any = true;
      }
      ++k;
    }
    if (!any) return out;
    out.push_back(lowest);
    k = 0;
    for (const std::vector<std::int32_t>* l : lists) {
      // Every list standing on the emitted channel steps on, not just the one that supplied it,
      // which keeps a shared channel from appearing twice.
      if (at[k] < l->size() && (*l)[at[k]] == lowest) ++at[k];
      ++k;
    }
  }
}

// Walks one animation's list beside the union: the triple of channel c in
// frame f, or the rest pose's.
class Cursor {
 public:
  // The animation and the rest pose are held by reference, so both must outlive the cursor.
  Cursor(const TW3DJointAnim& a, const TW3DJointFrame& rest, bool rotation) : a_(a), rest_(rest), rotation_(rotation) {}
  // The position only moves forward, so within a frame the channels must be asked for in ascending
  // order, with Restart before the next frame.
  const TW3DJointTriple& At(int frame, std::int32_t c) {
    const std::vector<std::int32_t>& list = rotation_ ? a_.rotationList : a_.translationList;
    while (at_ < list.size() && list[at_] < c) ++at_;
    if (at_ < list.size() && list[at_] == c)
      return rotation_ ? a_.Rotations(frame)[at_] : a_.Translations(frame)[at_];
    // The rest pose is indexed by the channel itself while a frame is indexed by list position, so
    // the rest pose must reach every channel in the union.
    return rotation_ ? rest_.rotations[c] : rest_.translations[c];
  }
  void Restart() { at_ = 0; }

 private:
  const TW3DJointAnim& a_;
  const TW3DJointFrame& rest_;
  bool rotation_;
  std::size_t at_ = 0;
};

struct Source {
  const TW3DJointAnim* anim;
  const TW3DJointFrame* rest;
  float weight;
};

// into's lists are the union; every value is a + sum of (s - a) x weight
// over the other sources.
void BlendValues(TW3DJointAnim* into, const TW3DJointAnim& a, const TW3DJointFrame& restA,
                 std::initializer_list<Source> others) {
  // Cursor 0 belongs to a and the others follow in the order of the sources, which is why k starts
  // at 1 in the loops below.
  std::vector<Cursor> rot, tra;
  rot.emplace_back(a, restA, true);
  tra.emplace_back(a, restA, false);
  for (const Source& s : others) {
    rot.emplace_back(*s.anim, *s.rest, true);
    tra.emplace_back(*s.anim, *s.rest, false);
  }
  // The size comes from the frame count and both lists, so the caller must have set those first.
  into->AllocateValues();
  for (int f = 0; f < into->frameCount; ++f) {
    for (Cursor& c : rot) c.Restart();
    for (Cursor& c : tra) c.Restart();
    for (std::size_t i = 0; i < into->rotationList.size(); ++i) {
      const std::int32_t c = into->rotationList[i];
      // Matrix elements are blended rather than angles because angles wrap: 179 and -179 degrees
      // average to 0, while their matrices average to a half turn.
      const TW3DMatrix base = TW3DJointAnim::EulerMatrix(rot[0].At(f, c));
      TW3DMatrix m = base;
      std::size_t k = 1;
      for (const Source& s : others) {
        const TW3DMatrix e = TW3DJointAnim::EulerMatrix(rot[k++].At(f, c));
        // The difference is taken from base, not from the running m, so the order of the sources
        // does not matter. With base 0 and two sources of 1 at weight 0.5 the sum is 1; measured
        // from m it would be 0.75.
        for (int n = 0; n < 9; ++n) m.m[n] += (e.m[n] - base.m[n]) * s.weight;
      }
      into->Rotations(f)[i] = TW3DJointAnim::EulerTriple(m);
    }
    for (std::size_t i = 0; i < into->translationList.size(); ++i) {
      const std::int32_t c = into->translationList[i];
      // Copied, since base stays fixed while v collects the weighted differences.
      const TW3DJointTriple base = tra[0].At(f, c);
      TW3DJointTriple v = base;
      std::size_t k = 1;
      for (const Source& s : others) {
        const TW3DJointTriple& e = tra[k++].At(f, c);
        for (int n = 0; n < 3; ++n) v.v[n] += (e.v[n] - base.v[n]) * s.weight;
      }
      into->Translations(f)[i] = v;
    }
  }
}

}  // namespace

bool TW3DJointAnim::Blend(TW3DJointAnim* into, const TW3DJointAnim& a, const TW3DJointFrame& restA,
                          const TW3DJointAnim& b, const TW3DJointFrame& restB, float x) {
  // Frames are paired by number, not by time, so b needs a frame for each one of a; extra frames
  // in b are ignored.
  if (b.frameCount < a.frameCount) return false;
  // The result is built apart and moved over at the end, so `into` may be one of the sources and
  // keeps its contents on refusal.
  TW3DJointAnim out;
  // Rounded to the nearest millisecond: 1000 and 805 at x = 0.5 give 902.5, stored as 903.
  out.duration = static_cast<std::int32_t>(
      std::floor(static_cast<float>(a.duration) + static_cast<float>(b.duration - a.duration) * x + 0.5F));
  out.cyclic = a.cyclic;
  out.motion = a.motion + (b.motion - a.motion) * x;
  out.travelDistance = a.travelDistance + (b.travelDistance - a.travelDistance) * x;
  out.travel = {a.travel.x + (b.travel.x - a.travel.x) * x, a.travel.y + (b.travel.y - a.travel.y) * x,
                a.travel.z + (b.travel.z - a.travel.z) * x};
  const float length =
      std::sqrt(out.travel.x * out.travel.x + out.travel.y * out.travel.y + out.travel.z * out.travel.z);
  // Mixing two directions shortens the vector, so it is stretched back to the blended distance.
  // (2, 0, 0) and (0, 0, 2), both of distance 2, meet at (1, 0, 1) with length 1.41 and become
  // (1.41, 0, 1.41). A zero vector has no direction and is left alone, which also avoids dividing
  // by zero.
  if (length > 0.0F) {
    const float k = out.travelDistance / length;
    out.travel = {out.travel.x * k, out.travel.y * k, out.travel.z * k};
  }
  out.frameCount = a.frameCount;
  out.channelCount = a.channelCount;
  // The lists must be complete before BlendValues, which sizes and fills the values from them.
  out.rotationList = Union({&a.rotationList, &b.rotationList});
  out.translationList = Union({&a.translationList, &b.translationList});
  BlendValues(&out, a, restA, {Source{&b, &restB, x}});
  *into = std::move(out);
  return true;
}

bool TW3DJointAnim::Blend3(TW3DJointAnim* into, const TW3DJointAnim& a, const TW3DJointFrame& restA,
                           const TW3DJointAnim& b, const TW3DJointFrame& restB, float wb, const TW3DJointAnim& c,
                           const TW3DJointFrame& restC, float wc) {
  // Both sources are checked before anything is built, as the blend reads frame f from all three.
  if (b.frameCount < a.frameCount || c.frameCount < a.frameCount) return false;
  TW3DJointAnim out;
  out.duration = a.duration;
  out.cyclic = a.cyclic;
  out.motion = a.motion;
  out.travelDistance = a.travelDistance;
  out.travel = a.travel;
  out.frameCount = a.frameCount;
  out.channelCount = a.channelCount;
  // A channel listed by just one of the three still gets a blended value, the other two supplying
  // their rest pose for it.
  out.rotationList = Union({&a.rotationList, &b.rotationList, &c.rotationList});
  out.translationList = Union({&a.translationList, &b.translationList, &c.translationList});
  // Each weight applies to that source's own difference from a: values 10, 20 and 30 with wb = 0.5
  // and wc = 0.25 give 10 + 5 + 5 = 20.
  BlendValues(&out, a, restA, {Source{&b, &restB, wb}, Source{&c, &restC, wc}});
  *into = std::move(out);
  return true;
}
