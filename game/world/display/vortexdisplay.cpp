/*
 * Draws a turning swirl of ground sprites, and a mesh if there is one, for each active vortex.
 * DrawFrame works out how long a vortex has been in its state, gets its look from LookOf, advances
 * the spin in its Swirl record and draws both parts. Records are keyed by vortex and swept at the
 * end of the frame if their vortex was not drawn. The sprite sheet and glow material are shared by
 * all swirls and last until Close.
 */
#include "game/world/display/vortexdisplay.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/core/kernel/gamething.h"
#include "game/core/state/landscapevortex.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"
#include "twlib/simd/float_to_int.h"

namespace VortexDisplay {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTurnSeconds = 0.1f;
constexpr int32_t kSprites = kArms * kPerArm;
// The swirl twists this far (radians) from its rim to its centre.
constexpr float kTwist = 2.6f;

// Owns its sprites and mesh but has no destructor, so Free must run before a record is erased.
struct Swirl {
  float spin = 0.0f;
  bool seen = false;
  TW3DSprite* sprites = nullptr;
  TW3DObject* mesh = nullptr;
};

struct Shared {
  TW3DTexture* sheet = nullptr;
  TW3DMaterial* glow = nullptr;
  bool tried = false;
};

Shared g_shared;
// The pointer serves only as a key and is never followed from here, so a record may outlast its
// vortex until the sweep.
std::map<const LandscapeVortex*, Swirl> g_swirls;

TW3DMaterial* GlowMaterial() {
  // While textures are not open nothing is marked as tried, so a later frame tries again. Once
  // open there is a single attempt, and a failed load is not repeated every frame.
  if (!g_shared.tried && TW3DTexture::IsOpen()) {
    g_shared.tried = true;
    g_shared.sheet = TW3DTexture::Create(".\\data\\textures\\S_SpriteSheet3.raw", 65, -1, nullptr);
    g_shared.glow = g_shared.sheet != nullptr ? TW3DMaterial::Create(6, g_shared.sheet) : nullptr;
    if (g_shared.glow != nullptr) g_shared.glow->flags |= TW3DMaterial::kTwoSided;
  }
  return g_shared.glow;
}

void Free(Swirl& s) {
  if (s.sprites != nullptr) TW3DSprite::FreeArray(s.sprites);
  if (s.mesh != nullptr) s.mesh->Release();
  s.sprites = nullptr;
  s.mesh = nullptr;
}

float GroundAt(float x, float z) {
  // World units become landscape cells of 10 units in 16.16 fixed point: x = 25 is 2.5 cells, or
  // 163840.
  return TW3DLandscape::GetHeight(TWFloatToInt(x * 0.1f * 65536.0f), TWFloatToInt(z * 0.1f * 65536.0f));
}

// The vortex mesh at the centre, scaled by the openness (only when the
// pack holds it: no stand-in mesh is shown in its place).
void DrawMesh(Swirl& s, const LandscapeVortex& v, float openness) {
  if (openness <= 0.0f || TW3DMesh::PackCount() <= kVortexMesh) return;
  if (s.mesh == nullptr) {
    s.mesh = TW3DObject::Create(0);
    if (s.mesh == nullptr) return;
    s.mesh->SetMesh(TW3DMesh::PackMesh(kVortexMesh));
  }
  const float k = openness;
  // The first nine values scale evenly by the openness, the last three place the mesh at the
  // centre.
  s.mesh->matrix = TW3DMatrix{{k, 0, 0, 0, k, 0, 0, 0, k, v.centre[0], v.centre[1], v.centre[2]}};
  s.mesh->scale = k;
  TW3DObject::UpdateLighting(s.mesh, 0xFFFFFFFFu, 0);
  if (TW3DObject::IsOnScreen(s.mesh) != 0) s.mesh->Render();
}

void DrawSwirl(Swirl& s, const LandscapeVortex& v, const SwirlLook& look) {
  TW3DMaterial* material = GlowMaterial();
  if (material == nullptr || look.alpha <= 0) return;
  // Made on the first visible frame and kept for later ones; a failed allocation is tried again
  // next frame.
  if (s.sprites == nullptr) s.sprites = TW3DSprite::AllocArray(kSprites, 1);
  if (s.sprites == nullptr) return;
  for (int32_t i = 0; i < kSprites; ++i) {
    float x = 0.0f, z = 0.0f, size = 1.0f;
    SwirlPoint(i, s.spin, &x, &z, &size);
    TW3DSprite* p = &s.sprites[i];
    p->material = material;
    p->columns = 8;
    p->size = size;
    p->aspect = 1.0f;
    p->angle = s.spin;
    p->offsetX = p->offsetY = 0.0f;
    p->colour2 = 0;
    p->flags = TW3DSprite::kApplyMaterial | TW3DSprite::kFlat | 3u;
    const float wx = v.centre[0] + x, wz = v.centre[2] + z;
    // Each sprite takes the ground height at its own spot, so the swirl follows slopes; 0.4 lifts
    // it above that height.
    p->position = TW3DVector{wx, GroundAt(wx, wz) + 0.4f, wz};
    // The arms fade towards the rim.
    const float rim = static_cast<float>(i % kPerArm) / static_cast<float>(kPerArm);
    // The innermost sprite keeps the full alpha. The outermost has rim 15/16 and keeps 0.4375 of
    // it, so 235 falls to 102.
    const auto a = static_cast<uint32_t>(static_cast<float>(look.alpha) * (1.0f - 0.6f * rim));
    p->colour = a << 24 | (look.rgb & 0xFFFFFFu);
    TW3DSprite::QueueDraw(p);
  }
}

}  // namespace

SwirlLook LookOf(int32_t kind, int32_t state, float seconds) {
  SwirlLook look;
  const float open = VortexOpenness(state, seconds);
  const float strength = VortexTextureStrength(state, seconds);
  // Openness is capped at 235, and the texture strength scales that from 0.6 up to 1: fully open
  // gives 235 at strength 1 and about 141 at strength 0.
  look.alpha = std::clamp(static_cast<int32_t>(std::min(open * 255.0f, 235.0f) * (0.6f + 0.4f * strength)), 0, 255);
  switch (kind) {
    case kVortexKindOut:
      look.rgb = 0x50C8FFu;
      look.spinSpeed = -1.4f;
      break;
    case kVortexKindVolcano:
      look.rgb = 0xFF6A20u;
      look.spinSpeed = 0.8f;
      break;
    default:
      look.rgb = 0x783CFFu;
      look.spinSpeed = 1.4f;
      break;
  }
  return look;
}

// Index 20 is arm 1, step 4: r = 22 x 5 / 16 = 6.875, a third of a turn on from arm 0, twisted by
// 0.6875 x 2.6 = 1.79 radians, size 3.66. Steps count from 1, so no sprite sits on the centre
// itself. An index out of range is clamped to the nearest sprite.
void SwirlPoint(int32_t index, float spin, float* x, float* z, float* size) {
  const int32_t arm = std::clamp(index, 0, kSprites - 1) / kPerArm;
  const int32_t step = std::clamp(index, 0, kSprites - 1) % kPerArm;
  const float r = kSwirlRadius * static_cast<float>(step + 1) / static_cast<float>(kPerArm);
  const float angle = spin + static_cast<float>(arm) * 2.0f * kPi / static_cast<float>(kArms) +
                      (1.0f - r / kSwirlRadius) * kTwist;
  *x = r * std::cos(angle);
  *z = r * std::sin(angle);
  *size = 2.6f + 3.4f * r / kSwirlRadius;
}

void DrawFrame(int32_t frameMs, float turnFraction) {
  for (auto& [vortex, s] : g_swirls) s.seen = false;
  const float dt = static_cast<float>(std::max(frameMs, 0)) * 0.001f;
  for (LandscapeVortex* v : LandscapeVortex::All()) {
    if (v == nullptr || (v->flags & kThingRemoved) != 0 || v->state == LandscapeVortex::kStateIdle) continue;
    // The fraction of the running turn adds up to 0.1 s, so the look moves on between turns: 0.5
    // adds 0.05 s.
    const float seconds = v->SecondsInState() + std::clamp(turnFraction, 0.0f, 1.0f) * kTurnSeconds;
    const SwirlLook look = LookOf(v->kind, v->state, seconds);
    Swirl& s = g_swirls[v];
    s.seen = true;
    // Wrapped so the angle stays small and keeps its precision; fmod keeps the sign, so a backward
    // swirl runs between -2 pi and 0.
    s.spin = std::fmod(s.spin + dt * look.spinSpeed, 2.0f * kPi);
    DrawMesh(s, *v, VortexOpenness(v->state, seconds));
    DrawSwirl(s, *v, look);
  }
  // Vortices that went idle, were removed or left the list were not marked above. Their engine
  // objects are released before the record goes, and a vortex that wakes again starts from spin 0.
  for (auto it = g_swirls.begin(); it != g_swirls.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    Free(it->second);
    it = g_swirls.erase(it);
  }
}

// The sprites point at the shared material, so they are freed before it. Clearing g_shared also
// clears `tried`, so a later DrawFrame can load everything again.
void Close() {
  for (auto& [vortex, s] : g_swirls) Free(s);
  g_swirls.clear();
  TW3DMaterial::FreeWithTexture(g_shared.glow, g_shared.sheet);
  g_shared = Shared{};
}

}  // namespace VortexDisplay
