/*
 * Keeps, edits, stores and steps chains of linked points hanging from a body. Update puts the
 * frame's bones, scale and material on the set, and each chain's Step reads them back through the
 * set it is given, so Update is the way into a step. A chain holds its points in one block of 3 x
 * pointsPerChain vectors, which AddChain, Load and SetPointCount rebuild whenever the count could
 * differ. Save and Load must walk the fields in the same order, because the stored words carry no
 * names.
 */
#include "tw3dlib/rope/chain_set.h"

#include <cmath>
#include <cstring>

#include "tw3dlib/maths/fast_inv_sqrt.h"

namespace {

constexpr int32_t kMaxChains = 4096;
constexpr float kHalfPi = 1.5707964f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Lowest byte first whatever the host's own order: 0x01020304 is stored as 04 03 02 01.
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF(std::vector<uint8_t>* out, float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  Put32(out, bits);
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // With fewer than four bytes left it returns false and moves nothing, leaving *v as it was.
  bool I32(int32_t* v) {
    if (at_ + 4 > size_) return false;
    const uint32_t u = static_cast<uint32_t>(data_[at_]) | static_cast<uint32_t>(data_[at_ + 1]) << 8 |
                       static_cast<uint32_t>(data_[at_ + 2]) << 16 | static_cast<uint32_t>(data_[at_ + 3]) << 24;
    at_ += 4;
    *v = static_cast<int32_t>(u);
    return true;
  }
  bool F32(float* v) {
    int32_t bits = 0;
    if (!I32(&bits)) return false;
    std::memcpy(v, &bits, 4);
    return true;
  }
  size_t At() const { return at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Mul(const TW3DVector& a, float k) { return TW3DVector{a.x * k, a.y * k, a.z * k}; }

// Normalised with the engine's fast reciprocal square root; zero stays zero.
TW3DVector Unit(const TW3DVector& v) {
  const float l2 = v.Dot(v);
  return l2 > 0.0f ? Mul(v, FastInvSqrt(l2)) : v;
}

// v . R, rotation only.
TW3DVector Rotate(const TW3DVector& v, const TW3DMatrix& r) {
  const float* m = r.m;
  return TW3DVector{v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
                    v.x * m[2] + v.y * m[5] + v.z * m[8]};
}

// Zeroes positions, previous positions and velocities together, so a rebuilt chain starts with its
// points at the origin until the next Step.
void FreshBlock(TW3DChain* chain, int32_t n) { chain->block.assign(static_cast<size_t>(3 * n), TW3DVector{0, 0, 0}); }

}  // namespace

// Resets the shape and drops the chains, but leaves scale, bones, material and body as they were.
void TW3DChainSet::InitDefaults() {
  enabled = 1;
  chains.clear();
  pointsPerChain = 6;
  style = 1;
  weight = 0.0f;
  editVariant = 0;
  for (int v = 0; v < 3; ++v) {
    red.value[v] = green.value[v] = blue.value[v] = 128;
    length.value[v] = 0.5f;
    damping.value[v] = 0.125f;
    stiffness.value[v] = 0.5f;
    width.value[v] = 0.05f;
  }
}

void TW3DChainSet::Save(std::vector<uint8_t>* out) const {
  // Load reads this word and discards it. A stored set takes 100 bytes plus 76 for each chain, so
  // a set with one chain is 176 bytes.
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(chains.size()));
  Put32(out, static_cast<uint32_t>(pointsPerChain));
  Put32(out, static_cast<uint32_t>(style));
  for (int v = 0; v < 3; ++v) {
    Put32(out, static_cast<uint32_t>(red.value[v]));
    Put32(out, static_cast<uint32_t>(green.value[v]));
    Put32(out, static_cast<uint32_t>(blue.value[v]));
    PutF(out, length.value[v]);
    PutF(out, damping.value[v]);
    PutF(out, stiffness.value[v]);
    PutF(out, width.value[v]);
  }
  for (const TW3DChain& c : chains) {
    Put32(out, static_cast<uint32_t>(c.flags));
    Put32(out, static_cast<uint32_t>(c.attachment.mesh));
    for (int32_t i : c.attachment.vertex) Put32(out, static_cast<uint32_t>(i));
    for (int32_t i : c.attachment.bone) Put32(out, static_cast<uint32_t>(i));
    for (float w : c.attachment.weight) PutF(out, w);
    for (int v = 0; v < 3; ++v)
      for (int axis = 0; axis < 3; ++axis) PutF(out, c.angle[axis].value[v]);
  }
}

// Fills a copy and assigns it only after the last read succeeds, which is what keeps the set
// unchanged on failure. The copy also carries over what is not stored: weight, scale, edit
// variant, bones, material and body. `used` is written only on success.
bool TW3DChainSet::Load(const uint8_t* data, size_t size, size_t* used) {
  Reader in(data, size);
  int32_t ignored = 0, count = 0, points = 0, newStyle = 0;
  if (!in.I32(&ignored) || !in.I32(&count) || !in.I32(&points) || !in.I32(&newStyle)) return false;
  // Checked before the counts drive any loop or allocation. Counts of 0 and 1 point pass here,
  // although SetPointCount takes only 2 to 11.
  if (count < 0 || count > kMaxChains || points < 0 || points > kChainMaxPoints) return false;
  TW3DChainSet loaded = *this;
  loaded.chains.clear();
  loaded.pointsPerChain = points;
  loaded.style = newStyle;
  for (int v = 0; v < 3; ++v) {
    if (!in.I32(&loaded.red.value[v]) || !in.I32(&loaded.green.value[v]) || !in.I32(&loaded.blue.value[v]) ||
        !in.F32(&loaded.length.value[v]) || !in.F32(&loaded.damping.value[v]) ||
        !in.F32(&loaded.stiffness.value[v]) || !in.F32(&loaded.width.value[v]))
      return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    TW3DChain c;
    bool ok = in.I32(&c.flags) && in.I32(&c.attachment.mesh);
    // Once one read fails, the && skips the ones after it, so a single test below covers the whole
    // chain.
    for (int32_t& k : c.attachment.vertex) ok = ok && in.I32(&k);
    for (int32_t& k : c.attachment.bone) ok = ok && in.I32(&k);
    for (float& w : c.attachment.weight) ok = ok && in.F32(&w);
    for (int v = 0; v < 3 && ok; ++v)
      for (int axis = 0; axis < 3 && ok; ++axis) ok = in.F32(&c.angle[axis].value[v]);
    if (!ok) return false;
    FreshBlock(&c, points);
    loaded.chains.push_back(c);
  }
  // A stored point count of 0 switches the set off; any other accepted count switches it on,
  // whatever it was before.
  loaded.enabled = points != 0 ? 1 : 0;
  *this = loaded;
  if (used != nullptr) *used = in.At();
  return true;
}

int32_t TW3DChainSet::AddChain(const TW3DChainAttachment& at) {
  TW3DChain c;
  c.attachment = at;
  FreshBlock(&c, pointsPerChain);
  chains.push_back(c);
  // This is the new number of chains, so the added chain's index is one less.
  return static_cast<int32_t>(chains.size());
}

// Later chains move down one place, so indices held by a caller above the removed one go stale.
void TW3DChainSet::RemoveChain(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(chains.size())) return;
  chains.erase(chains.begin() + index);
  if (chains.empty()) chains.shrink_to_fit();
}

// A count out of range keeps the old one, but the blocks are cleared either way and every chain
// loses its current pose.
void TW3DChainSet::SetPointCount(int32_t n) {
  if (n >= kChainMinPoints && n <= kChainMaxPoints) pointsPerChain = n;
  for (TW3DChain& c : chains) FreshBlock(&c, pointsPerChain);
}

void TW3DChainSet::Update(const TW3DMatrix* boneMatrices, float elapsed, float newScale, const void* newMaterial) {
  // Only the pointers are kept, so the matrices must stay alive while the chains step. These three
  // are stored even when the set is disabled.
  bones = boneMatrices;
  scale = newScale;
  material = newMaterial;
  if (enabled == 0) return;
  for (TW3DChain& c : chains) c.Step(*this, elapsed);
}

void TW3DChain::Step(const TW3DChainSet& set, float t) {
  const int32_t n = set.pointsPerChain;
  // The sections of the block are found by offsets of n, so a block sized for another count would
  // be read in the wrong places.
  if (n <= 0 || static_cast<int32_t>(block.size()) != 3 * n) return;
  const float w = set.weight;
  const float len = set.length.At(w);
  // With the InitDefaults shape and a scale of 1, k is 0.5 x 1000 / 1 / 0.5 = 1000, rest is 0.5 /
  // 6 = 0.083 and h is 0.025.
  const float k = set.stiffness.At(w) * 1000.0f / set.scale / len;
  const float rest = len * set.scale / static_cast<float>(n);
  const float dl = set.damping.At(w) * len;
  const float d2 = dl * dl;
  const float h = set.width.At(w) * set.scale * 0.5f;

  TW3DVector point{0, 0, 0}, normal{0, 1, 0};
  TW3DMatrix frame;
  frame.SetIdentity();
  if (set.body != nullptr) set.body->Attach(attachment, set.bones, &point, &normal, &frame);
  TW3DVector* pos = Positions();
  TW3DVector* prev = Previous(n);
  TW3DVector* vel = Velocities(n);
  pos[0] = Add(point, Mul(normal, h));
  // The chain grows against the normal. Without a body the default normal points up, so the rest
  // direction is straight down.
  TW3DVector d = Mul(normal, -1.0f);
  if ((flags & kChainOriented) != 0) {
    // The direction is taken into the bones' frame, turned by the chain's angles and brought back,
    // so the angles turn with the body instead of staying fixed in the world.
    TW3DMatrix inverse;
    TW3DMatrix::Invert(inverse, frame);
    TW3DMatrix e;
    e.SetIdentity();
    e.SetEulerAngles(angle[1].At(w), angle[0].At(w), angle[2].At(w));
    d = Rotate(Rotate(Rotate(d, inverse), e), frame);
  }
  d = Unit(d);
  // Saved before anything moves, since the final velocities are measured from here. Point 0 is
  // left out because the attachment places it, not the simulation.
  for (int32_t i = 1; i < n; ++i) prev[i] = pos[i];
  if (n > 1) {
    // Raising to the power t makes the damping independent of the frame rate: two steps of t/2
    // multiply to the same factor. With the defaults d2 is 0.0625 squared, so half a second keeps
    // 0.0625 of the speed.
    const float g = std::pow(d2, t);
    for (int32_t i = 1; i < n; ++i) {
      // Each point is pulled to where the segment before it would continue in a straight line; d
      // is updated at the end of the pass for the next point.
      const TW3DVector target = Add(pos[i - 1], Mul(d, rest));
      TW3DVector f = Mul(Sub(target, pos[i]), k);
      // Force and, below, speed are capped at a length of 100, compared squared as 10000.
      if (f.Dot(f) > 10000.0f) f = Mul(f, 100.0f / std::sqrt(f.Dot(f)));
      vel[i] = Add(vel[i], Mul(TW3DVector{f.x, f.y - 9.81f, f.z}, t));
      if (vel[i].Dot(vel[i]) > 10000.0f) vel[i] = Mul(vel[i], 100.0f / std::sqrt(vel[i].Dot(vel[i])));
      vel[i] = Mul(vel[i], g);
      d = Unit(Sub(pos[i], pos[i - 1]));
    }
  }
  for (int32_t i = 1; i < n; ++i) pos[i] = Add(pos[i], Mul(vel[i], t));
  // Runs from root to tip so that each point is measured from a neighbour already corrected. A
  // zero-length segment has no direction and stays collapsed.
  for (int32_t i = 1; i < n; ++i) {
    TW3DVector s = Sub(pos[i], pos[i - 1]);
    const float l = std::sqrt(s.Dot(s));
    if (l > 0.0f) s = Mul(s, rest / l);
    pos[i] = Add(pos[i - 1], s);
  }
  // The velocity is taken again from the distance really moved, so motion removed by the length
  // constraint does not build up. The time test avoids dividing by almost nothing.
  if (t > 0.000001f && n > 1) {
    const float inv = 1.0f / t;
    for (int32_t i = 1; i < n; ++i) vel[i] = Mul(Sub(pos[i], prev[i]), inv);
  }
}

// The fraction is dropped after clamping, so 127.9 becomes 127.
void TW3DChainSet::SetRed(float v) { red.value[editVariant] = static_cast<int32_t>(Clamp(v, 0.0f, 255.0f)); }
void TW3DChainSet::SetGreen(float v) { green.value[editVariant] = static_cast<int32_t>(Clamp(v, 0.0f, 255.0f)); }
void TW3DChainSet::SetBlue(float v) { blue.value[editVariant] = static_cast<int32_t>(Clamp(v, 0.0f, 255.0f)); }
void TW3DChainSet::SetLength(float v) { length.value[editVariant] = Clamp(v, 0.0f, 1.0f); }
void TW3DChainSet::SetStiffness(float v) { stiffness.value[editVariant] = Clamp(v, 0.0f, 1.0f); }
void TW3DChainSet::SetWidth(float v) { width.value[editVariant] = Clamp(v, 0.0f, 1.0f); }
// With length at most 1, this limit keeps d2 in Step at 0.0625 or less for weights from -1 to 1,
// so the damping factor cannot speed a chain up.
void TW3DChainSet::SetDamping(float v) { damping.value[editVariant] = Clamp(v, 0.0f, 0.25f); }
// A chain or axis out of range is ignored, while the angle itself is clamped to a quarter turn
// either way.
void TW3DChainSet::SetChainAngle(int32_t chain, int32_t axis, float v) {
  if (chain < 0 || chain >= static_cast<int32_t>(chains.size()) || axis < 0 || axis > 2) return;
  chains[static_cast<size_t>(chain)].angle[axis].value[editVariant] = Clamp(v, -kHalfPi, kHalfPi);
}
void TW3DChainSet::SetStyle(int32_t v) {
  if (v >= 0) style = v;
}

void TW3DChainSetGroup::Update(const TW3DMatrix* boneMatrices, float elapsed, float newScale,
                               const void* newMaterial) {
  for (TW3DChainSet* set : sets)
    if (set != nullptr) set->Update(boneMatrices, elapsed, newScale, newMaterial);
}
