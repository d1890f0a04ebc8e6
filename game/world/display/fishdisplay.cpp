/*
 * Draws the fish of every school as sprites and keeps a ring of buoys for each plot that a school
 * holds. Both share one state: Open fills it, and Close releases it. DrawFrame draws the fish,
 * matches the kept rings to the plots found that frame, then advances and draws them.
 * DrawRingsAgain reuses the places and bobs left in the rings, so it belongs after DrawFrame.
 */
#include "game/world/display/fishdisplay.h"

#include <cmath>

#include "game/world/fish/fishschool.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"

namespace FishDisplay {
namespace {

// One buoy object serves every ring, moved and rendered once for each buoy. The rings are keyed by
// the plot's address, which is how bob and closing carry over from frame to frame.
struct Display {
  TW3DTexture* texture = nullptr;
  TW3DMaterial* material = nullptr;
  TW3DMesh* buoyMesh = nullptr;
  TW3DObject* buoy = nullptr;
  std::vector<std::pair<const FishPlotState*, Ring>> rings;
};
Display g;

void PlaceOnCircle(Ring* ring, float radius) {
  for (int k = 0; k < kBuoys; ++k) {
    const float a = static_cast<float>(k) * 6.2831855f / static_cast<float>(kBuoys);
    ring->buoys[k] = {ring->centre.x + radius * std::cos(a), ring->centre.y, ring->centre.z + radius * std::sin(a)};
  }
}

// The buoy object must exist; both callers test for it first. The clip plane is left alone here,
// so DrawRing can cut the buoys while the second pass does not.
int DrawBuoys(const Ring& ring) {
  for (int k = 0; k < kBuoys; ++k) {
    g.buoy->SetPosAngleScale(BuoyPoint(ring, k), TW3DVector{0.0f, 0.0f, 0.0f}, 1.0f);
    g.buoy->Render();
  }
  return kBuoys;
}

int DrawRing(const Ring& ring) {
  if (g.buoy == nullptr) return 0;
  // The buoys float: what lies below the water line is clipped away.
  static constexpr float kWaterLine[4] = {0.0f, -1.0f, 0.0f, 0.0f};
  static constexpr float kOpen[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  TW3DCamera::SetClipPlane(kWaterLine);
  DrawBuoys(ring);
  // The water line plane is replaced once the buoys are done, so that it does not stay in force
  // for what is drawn next.
  TW3DCamera::SetClipPlane(kOpen);
  return kBuoys;
}

}  // namespace

// At a squared distance of 65,000 the factor is 1 - 25,000 x 0.00002 = 0.5, giving alpha 127 after
// truncation.
int AlphaAt(float d2) {
  if (d2 > 90000.0f) return -1;
  // From full at 200 units to nothing at 300 (40,000 to 90,000 squared).
  if (d2 > 40000.0f) return static_cast<int>((1.0f - (d2 - 40000.0f) * 0.00002f) * 255.0f);
  return 255;
}

int DrawAll(TW3DMaterial* material) {
  const TW3DVector eye = TW3DCamera::Get().eye;
  TW3DSprite sprite;
  sprite.Init();
  sprite.material = material;
  if (material != nullptr) sprite.flags |= TW3DSprite::kApplyMaterial;
  int drawn = 0;
  for (FishSchool* s = FishSchool::Head(); s != nullptr; s = s->next) {
    const float dx = s->centre.x - eye.x, dy = s->centre.y - eye.y, dz = s->centre.z - eye.z;
    const int alpha = AlphaAt(dx * dx + dy * dy + dz * dz);
    // The distance is taken to the school's centre, so a whole school fades and vanishes together.
    if (alpha < 0) continue;
    for (int i = 0; i < s->ShownCount(); ++i) {
      const Fish& f = s->fish[i];
      sprite.position = f.position;
      sprite.size = f.size;
      sprite.angle = f.heading;
      // The sprite is reused for every fish, so the last fish's frame bits are cleared before the
      // new ones go in; the other flags, such as the material one, stay.
      sprite.flags = (sprite.flags & ~TW3DSprite::kFrameMask) | TW3DSprite::kFlat |
                     (static_cast<uint32_t>(f.frame) & TW3DSprite::kFrameMask);
      sprite.colour = static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu;
      TW3DSprite::Draw(&sprite);
      ++drawn;
    }
  }
  return drawn;
}

Ring MakeRing(const TW3DVector& centre, float radius) {
  Ring ring;
  ring.centre = centre;
  PlaceOnCircle(&ring, radius);
  return ring;
}

void AdvanceRing(Ring* ring, int32_t frameMs) {
  const float step = static_cast<float>(frameMs) * 0.001f * 2.0f;
  if (ring->closing != 0 && ring->closingFactor != 0.0f) {
    // A frame of 100 ms makes the step 0.2: the factor goes from 1 to 0.8 and the radius becomes
    // 9. Closing takes 500 ms in all and ends at radius 1, after which the buoys keep their
    // places.
    ring->closingFactor -= step;
    if (ring->closingFactor < 0.0f) ring->closingFactor = 0.0f;
    PlaceOnCircle(ring, ring->closingFactor * 10.0f + 1.0f);
    for (float& b : ring->bob) b = 0.0f;
  }
  ring->phase += step;
  // Squaring k spreads the starting angles unevenly (0, 1, 4, 9 and so on, in radians), so the
  // buoys do not rise and fall in step.
  for (int k = 0; k < kBuoys; ++k) ring->bob[k] = std::cos(static_cast<float>(k * k) + ring->phase) * 0.5f;
}

TW3DVector BuoyPoint(const Ring& ring, int k) {
  const TW3DVector& p = ring.buoys[k];
  return {p.x, p.y + ring.bob[k], p.z};
}

void Open() {
  if (g.texture == nullptr) {
    const uint32_t format = 0;
    g.texture = TW3DTexture::Create("Data\\Textures\\fish.raw", TW3DTexture::kFile | TW3DTexture::kAlphaFile, 0,
                                    &format);
    g.material = TW3DMaterial::Create(6, g.texture);
  }
  // Sheet and buoy are tested apart, so a repeated Open loads just what is not there yet.
  if (g.buoy == nullptr) {
    g.buoyMesh = TW3DMesh::Load("Data\\MISC\\Fishplot.t3d", 0);
    if (g.buoyMesh != nullptr) {
      g.buoy = TW3DObject::Create(0);
      if (g.buoy != nullptr) g.buoy->SetMesh(g.buoyMesh);
    }
  }
}

void Close() {
  g.rings.clear();
  // The object goes before the mesh it was given.
  if (g.buoy != nullptr) g.buoy->Release();
  g.buoy = nullptr;
  if (g.buoyMesh != nullptr) TW3DMesh::Release(g.buoyMesh);
  g.buoyMesh = nullptr;
  TW3DMaterial::FreeWithTexture(g.material, g.texture);
  g.texture = nullptr;
}

TW3DMaterial* FishMaterial() { return g.material; }

int DrawFrame(int32_t frameMs) {
  if (g.material != nullptr) DrawAll(g.material);
  // The plots live schools hold, each once, in the order first met.
  std::vector<const FishPlotState*> live;
  for (FishSchool* s = FishSchool::Head(); s != nullptr; s = s->next) {
    if (s->plot == nullptr) continue;
    bool seen = false;
    // Several schools may share a plot; listing it twice would advance and draw its ring twice in
    // a frame.
    for (const FishPlotState* p : live) seen = seen || p == s->plot;
    if (!seen) live.push_back(s->plot);
  }
  std::vector<std::pair<const FishPlotState*, Ring>> kept;
  for (const FishPlotState* p : live) {
    Ring ring;
    bool found = false;
    for (auto& [plot, r] : g.rings)
      if (plot == p) ring = r, found = true;
    if (!found) ring = MakeRing(p->centre, p->radius);
    kept.emplace_back(p, ring);
  }
  // Rings whose plot was not met this frame are dropped here, since they were not copied into the
  // new list.
  g.rings = std::move(kept);
  int drawn = 0;
  for (auto& [plot, ring] : g.rings) {
    // The flag is only ever set, so a ring that has begun to close carries on closing.
    if (plot->closing != 0) ring.closing = 1;
    AdvanceRing(&ring, frameMs);
    drawn += DrawRing(ring);
  }
  return drawn;
}

int DrawRingsAgain() {
  if (g.buoy == nullptr) return 0;
  int drawn = 0;
  for (const auto& [plot, ring] : g.rings) drawn += DrawBuoys(ring);
  return drawn;
}

bool HasBuoyMesh() { return g.buoy != nullptr; }

const std::vector<std::pair<const FishPlotState*, Ring>>& Rings() { return g.rings; }

}  // namespace FishDisplay
