/*
 * Moves a rope of point masses between two ends that its owner positions. Init spreads the points
 * along the line between the ends, and Step then splits a frame into short substeps, each moving
 * the ends a little, computing the forces and integrating them. The ends are not simulated: the
 * points feel them only as neighbours returned by GetPoint. The ground function and the texture
 * are shared by all leashes, while each leash has its own material.
 */
#include "tw3dlib/rope/leash.h"

#include <cmath>
#include <initializer_list>

#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/rope/rope_draw.h"

namespace {

constexpr float kStep = 0.005f;
constexpr float kMass = 0.8f;
constexpr float kSpring = 20000.0f;
constexpr float kGravityShare = 7.848f;  // 0.8 x 9.81
constexpr float kDrag = 0.1f;
constexpr float kSpeedLimit = 300.0f;
constexpr float kLow = -1000.0f;
constexpr float kHigh = 6120.0f;
// 40 points between two ends make 41 segments.
constexpr float kSegments = 41.0f;

float (*g_height)(float, float) = nullptr;
TW3DTexture* g_texture = nullptr;

constexpr int kLeashBlendMode = 15;
constexpr std::uint8_t kLeashAlphaRef = 56;

float Ground(float x, float z) {
  if (g_height != nullptr) return g_height(x, z);
  // The landscape takes integer coordinates with 65536 to 10 world units. At the 6120 limit on the
  // ends this gives about 40.1 million, well inside 32 bits.
  return TW3DLandscape::GetHeight(static_cast<int32_t>(x * 6553.6f), static_cast<int32_t>(z * 6553.6f));
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

TW3DVector ClampTarget(const TW3DVector& t) {
  return TW3DVector{Clamp(t.x, kLow, kHigh), Clamp(t.y, 0.0f, kHigh), Clamp(t.z, kLow, kHigh)};
}

float Distance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void TW3DLeash::SetGroundFunction(float (*height)(float, float)) { g_height = height; }
float TW3DLeash::GroundHeight(float x, float z) { return Ground(x, z); }

TW3DLeash::~TW3DLeash() { TW3DMaterial::Free(material); }

TW3DTexture* TW3DLeash::GetTexture() {
  // A failed creation leaves the pointer null, so the next call tries again.
  if (g_texture == nullptr) {
    const std::uint32_t alphaFormat = 0;
    g_texture = TW3DTexture::Create("data\\textures\\leash.raw", TW3DTexture::kFile | TW3DTexture::kAlphaFile, 0,
                                    &alphaFormat);
  }
  return g_texture;
}

void TW3DLeash::DetachMaterial() {
  if (material == nullptr) return;
  // The texture is shared with other leashes, so it is unhooked before the material is freed. The
  // pointer is then cleared, which lets a later Init make a new material.
  material->texture = nullptr;
  TW3DMaterial::Free(material);
  material = nullptr;
}

void TW3DLeash::Draw() const { TW3DLeashDraw::Draw(*this, material); }

void TW3DLeash::Init(const TW3DVector& a, const TW3DVector& b) {
  // A second Init keeps the existing material. When none can be made, the points are still set up.
  if (material == nullptr) {
    material = TW3DMaterial::Create(kLeashBlendMode, GetTexture());
    if (material != nullptr) {
      material->alphaRef = kLeashAlphaRef;
      material->flags = TW3DMaterial::kWrap | TW3DMaterial::kTwoSided;
    }
  }
  endA = a;
  endB = b;
  // Set before the loop, which uses it to hold the points above the ground.
  radius = 0.15f;
  textureV[0] = 0.125f;
  textureV[1] = 0.25f;
  textureRepeat = 2.5f;
  flag = 0;
  tension = 0.0f;
  for (int32_t k = 1; k <= kLeashPoints; ++k) {
    TW3DLeashPoint& p = points[k - 1];
    // Runs from 1/41 to 40/41, so no point coincides with an end.
    const float f = static_cast<float>(k) / kSegments;
    p.position.Set(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
    const float floor = Ground(p.position.x, p.position.z) + radius;
    if (p.position.y < floor) p.position.y = floor;
    p.velocity.Set(0.0f, 0.0f, 0.0f);
    p.force.Set(0.0f, 0.0f, 0.0f);
    p.stretch = 0.0f;
  }
}

TW3DVector TW3DLeash::GetPoint(int32_t index) const {
  if (index < 0) return endA;
  if (index >= kLeashPoints) return endB;
  return points[index].position;
}

void TW3DLeash::ComputeForces() {
  const float s = restLength / kSegments;
  // Drag grows with the square of the speed and falls with segment length, with segments under 0.5
  // counted as 0.5. A segment of 1 and a speed of 10 give a drag of 0.1 x 10 x 10 = 10.
  const float k = 1.0f / (s > 0.5f ? s : 0.5f);
  for (int32_t i = 0; i < kLeashPoints; ++i) {
    TW3DLeashPoint& p = points[i];
    const float speed = std::sqrt(p.velocity.Dot(p.velocity));
    p.force.Set(-kDrag * k * speed * p.velocity.x, -kDrag * k * speed * p.velocity.y - kGravityShare,
                -kDrag * k * speed * p.velocity.z);
    p.stretch = 0.0f;
    for (const TW3DVector& n : {GetPoint(i - 1), GetPoint(i + 1)}) {
      const float d = Distance(n, p.position);
      // A slack segment exerts no force. For a segment of 1 stretched to 1.01, the excess of 0.01
      // pulls with 200.
      if (d > s) {
        // When both sides are taut, the value from the following neighbour replaces the one from
        // the neighbour before.
        p.stretch = d / s - 1.0f;
        const float f = s / d;
        const TW3DVector rest{p.position.x + (n.x - p.position.x) * f, p.position.y + (n.y - p.position.y) * f,
                              p.position.z + (n.z - p.position.z) * f};
        p.force.x += (n.x - rest.x) * kSpring;
        p.force.y += (n.y - rest.y) * kSpring;
        p.force.z += (n.z - rest.z) * kSpring;
      }
    }
  }
}

// Runs after ComputeForces has finished with all points, so every force comes from the same set of
// positions. The velocity is updated first and the new one moves the point.
void TW3DLeash::Integrate() {
  for (TW3DLeashPoint& p : points) {
    p.velocity.x += p.force.x * kStep / kMass;
    p.velocity.y += p.force.y * kStep / kMass;
    p.velocity.z += p.force.z * kStep / kMass;
    const float v2 = p.velocity.Dot(p.velocity);
    // At 300 a point moves at most 1.5 units in a substep.
    if (v2 > kSpeedLimit * kSpeedLimit) {
      const float f = kSpeedLimit / std::sqrt(v2);
      p.velocity.Set(p.velocity.x * f, p.velocity.y * f, p.velocity.z * f);
    }
    p.position.x += p.velocity.x * kStep;
    p.position.y += p.velocity.y * kStep;
    p.position.z += p.velocity.z * kStep;
    const float floor = Ground(p.position.x, p.position.z) + radius + 0.5f;
    // Only the height is corrected; the velocity is left alone.
    if (p.position.y < floor) p.position.y = floor;
  }
}

void TW3DLeash::Step(const TW3DVector& targetA, const TW3DVector& targetB, float elapsed) {
  const TW3DVector a = ClampTarget(targetA);
  const TW3DVector b = ClampTarget(targetB);
  const float t = elapsed > 0.0f ? elapsed : 0.0f;
  // A frame of 0.016 gives 1 + 3 = 4 substeps, each of the fixed kStep. Zero or negative time
  // still runs one, so the ends always reach their targets.
  const int32_t n = 1 + static_cast<int32_t>(200.0f * t);
  const TW3DVector startA = endA, startB = endB;
  for (int32_t i = 1; i <= n; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(n);
    endA.Set(startA.x + (a.x - startA.x) * f, startA.y + (a.y - startA.y) * f, startA.z + (a.z - startA.z) * f);
    endB.Set(startB.x + (b.x - startB.x) * f, startB.y + (b.y - startB.y) * f, startB.z + (b.z - startB.z) * f);
    ComputeForces();
    Integrate();
  }
  // Stored again exactly, without the rounding of the interpolation.
  endA = a;
  endB = b;
  const float span = maximumLength / kSegments - restLength / kSegments;
  const float stretch = Distance(endA, points[0].position) - restLength / kSegments;
  // Measured on the first segment alone, at end A. With a rest length of 41 and a maximum of 82
  // the span is 1, so a first segment of 1.5 gives 0.5. A zero span would divide by zero and
  // becomes a plain taut or slack answer.
  tension = span != 0.0f ? Clamp(stretch / span, 0.0f, 1.0f) : (stretch > 0.0f ? 1.0f : 0.0f);
}
