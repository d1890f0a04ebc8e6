/*
 * Steps and draws three kinds of short-lived visuals from state held in the file-level pointers
 * below. Sparkles form a linked list: CreateSparkle pushes at the head, and UpdateSparkles moves
 * and queues the living before unlinking the spent. Glows fill a fixed sprite array from the
 * front, indexed by a counter that TW3DGlow holds. Footprints share one preallocated vertex store,
 * which TW3DFootprints::Add appends to and DrawAndFade draws, fades and compacts. Shutdown nulls
 * the sprite and footprint pointers, so a later Add builds them anew.
 */
#include "tw3dlib/effects/sparkles.h"

#include <cmath>
#include <ctime>
#include <new>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/glow_phase.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"
#include "twlib/simd/float_to_int.h"

namespace {

constexpr int kSmoke6 = 2;   // the two-sided smoke material of blend kind 6
constexpr int kSmoke13 = 4;  // the same picture, blend kind 13
constexpr int kMisc0 = 6;    // the footprint sheet
constexpr int kGlows = 1024;

TW3DSparkle* gSparkles = nullptr;

TW3DSprite* gGlowSprites = nullptr;
TW3DSprite* gMarker = nullptr;
TW3DTexture* gMarkerTexture = nullptr;
TW3DMaterial* gMarkerMaterial = nullptr;

// Slot k owns vertices 4k to 4k+3 and indices 6k to 6k+5, and the slots below count are the live
// ones.
struct FootprintStore {
  TW3DVector positions[TW3DFootprints::kMax * 4];
  std::uint32_t colours[TW3DFootprints::kMax * 4];
  float uvs[TW3DFootprints::kMax * 4 * 2];
  std::int32_t indices[TW3DFootprints::kMax * 6];
  std::int32_t count;
  std::int32_t fade;  // frame-time units
};
FootprintStore* gFeet = nullptr;

struct FootKind {
  std::int32_t column;
  float factor;
};
constexpr FootKind kFootKinds[TW3DFootprints::kKinds] = {
    {0, 2.0f}, {2, 1.0f}, {4, 1.0f}, {4, 1.0f}, {4, 1.0f}, {4, 1.0f}, {3, 1.0f}, {5, 1.0f}, {6, 1.0f},
    {1, 1.0f}, {1, 1.0f}, {2, 1.0f}, {0, 1.0f}, {0, 1.0f}, {0, 1.0f}, {2, 1.0f}, {0, 1.0f}, {7, 1.0f}};
constexpr float kCorners[4][3] = {{-0.3f, 0, 0.3f}, {0.3f, 0, 0.3f}, {0.3f, 0, -0.3f}, {-0.3f, 0, -0.3f}};
// The second set is the first with v turned over, so the other foot shows the same cell mirrored.
constexpr float kFootUV[2][4][2] = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}};

void LocalDate(int* month, int* day) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
}
void (*gDate)(int*, int*) = &LocalDate;

void Resize(TW3DSprite& s, float size) { s.size = size < 0.0001f ? 0.0001f : size; }

}  // namespace

// ---- Sparkles ----

namespace TW3DEffect {

// The record is linked only once its sprites exist, so a failed allocation leaves the list as it
// was and gives the record's block back.
TW3DSparkle* CreateSparkle(const TW3DVector& p, std::int32_t mode, float a, std::uint32_t colour) {
  void* block = TW3DMem::Alloc(sizeof(TW3DSparkle));
  if (block == nullptr) return nullptr;
  auto* s = new (block) TW3DSparkle{};
  s->sprites = TW3DSprite::AllocArray(TW3DSparkle::kSprites, 1);
  if (s->sprites == nullptr) {
    TW3DMem::Free(block);
    return nullptr;
  }
  for (int k = 0; k < TW3DSparkle::kSprites; ++k) {
    TW3DSprite& sprite = s->sprites[k];
    // 1.
    sprite.material = TW3DObject::EffectMaterial(kSmoke6);
    sprite.flags = (sprite.flags & ~TW3DSprite::kFrameMask) | 0x10u;
    // 2. Offsets drawn z, y, x.
    const float oz = RandomFloatRange(-a, a), oy = RandomFloatRange(-a, a), ox = RandomFloatRange(-a, a);
    sprite.position = TW3DVector{p.x + ox, p.y + oy, p.z + oz};
    sprite.angle = RandomFloatRange(0.0f, 6.2831855f);
    // 3.
    const float r1 = RandomFloatRange(-a, a), r2 = RandomFloatRange(-a, a);
    TW3DVector v{r1, a, r2};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Speed in units a second: with a = 2 the fast mode moves at 3, the slow one at a random 0.6
    // to 2. The direction keeps a as its upward part, so for a positive spread the sprites climb.
    const float want = mode != 0 ? 1.5f * a : a * RandomFloatRange(0.3f, 1.0f);
    // Since v.y is a itself, the length is 0 only for a spread of 0, which must not be divided by.
    if (length != 0.0f) v = TW3DVector{v.x * want / length, v.y * want / length, v.z * want / length};
    s->velocity[k] = v;
  }
  s->life = 1.0f;
  s->mode = mode;
  s->spread = a;
  s->colour = colour;
  s->next = gSparkles;
  gSparkles = s;
  return s;
}

// Alpha comes from life and mode alone. A given colour replaces just the low 24 bits, so its own
// alpha byte is ignored.
std::uint32_t SparkleColour(std::int32_t mode, std::uint32_t colour, float life) {
  std::uint32_t c;
  if (mode != 0) {
    // Full alpha holds until life falls to 0.7, then drops in a straight line: life 0.35 gives
    // 127.
    const auto alpha = static_cast<std::uint32_t>(static_cast<std::int32_t>(life >= 0.7f ? 255.0f : life * 1.4285715f * 255.0f));
    c = alpha << 24 | 0x68503Du;
  } else {
    const auto alpha = static_cast<std::uint32_t>(static_cast<std::int32_t>(life * 100.0f));
    c = alpha << 24 | 0x808080u;
  }
  if (colour != 0xFFFFFFFFu) c = (c & 0xFF000000u) | (colour & 0xFFFFFFu);
  return c;
}

// Ageing and drawing take one pass and removal a second, so the first walk never follows the link
// of a freed record. Sprites queued here belong to sparkles with life above 0, which the second
// pass leaves alone.
void UpdateSparkles(std::int32_t frameMs) {
  const float dt = static_cast<float>(frameMs) * 0.001f;
  // A fast sparkle lasts 1.5 seconds and a slow one 3, as they lose two thirds or one third of
  // their life a second.
  for (TW3DSparkle* s = gSparkles; s != nullptr; s = s->next) {
    // 1.
    s->life -= dt * (s->mode != 0 ? 0.6666667f : 0.33333334f);
    if (s->life <= 0.0f) continue;
    // 2, 3.
    const std::uint32_t colour = SparkleColour(s->mode, s->colour, s->life);
    for (int k = 0; k < TW3DSparkle::kSprites; ++k) {
      TW3DSprite& sprite = s->sprites[k];
      const TW3DVector& v = s->velocity[k];
      sprite.colour = colour;
      sprite.angle = (v.x <= v.z ? 1.0f : -1.0f) * s->life * 5.0f + v.x;
      // Size grows from half the spread at life 1 towards one and a half times it at life 0.
      Resize(sprite, ((1.0f - s->life) * 2.0f + 1.0f) * s->spread * 0.5f);
      sprite.position = TW3DVector{sprite.position.x + v.x * dt, sprite.position.y + v.y * dt,
                                   sprite.position.z + v.z * dt};
      sprite.flags = (sprite.flags & ~TW3DSprite::kFrameMask) |
                     (static_cast<std::uint32_t>(static_cast<std::int32_t>(s->life * 15.0f)) & TW3DSprite::kFrameMask);
      TW3DSprite::QueueDraw(&sprite);
    }
  }
  // Every dead sparkle goes (its sprites with it).
  TW3DSparkle* s = gSparkles;
  while (s != nullptr) {
    TW3DSparkle* next = s->next;
    if (s->life < 0.0f) RemoveSparkle(s);
    s = next;
  }
}

// Walking the links themselves means the head needs no special case. A pointer that is not in the
// list, null included, changes nothing.
void RemoveSparkle(TW3DSparkle* sparkle) {
  for (TW3DSparkle** link = &gSparkles; *link != nullptr; link = &(*link)->next)
    if (*link == sparkle) {
      *link = sparkle->next;
      TW3DSprite::FreeArray(sparkle->sprites);
      TW3DMem::Free(sparkle);
      return;
    }
}

TW3DSparkle* FirstSparkle() { return gSparkles; }

std::int32_t SparkleCount() {
  std::int32_t n = 0;
  for (TW3DSparkle* s = gSparkles; s != nullptr; s = s->next) ++n;
  return n;
}

void Shutdown() {
  while (gSparkles != nullptr) RemoveSparkle(gSparkles);
  TW3DSprite::FreeArray(gGlowSprites);
  TW3DSprite::FreeArray(gMarker);
  gGlowSprites = gMarker = nullptr;
  TW3DMaterial::FreeWithTexture(gMarkerMaterial, gMarkerTexture);
  TW3DMem::Free(gFeet);
  gFeet = nullptr;
}

}  // namespace TW3DEffect

// ---- Glows ----

namespace TW3DGlows {

// If the glow array cannot be allocated, nothing is drawn and the next call tries again. The null
// test on drawing matters for the marker: a null MarkedObject would otherwise equal the default
// argument.
void Add(const TW3DVector& p, float s, const void* drawing) {
  // 1. On first use.
  if (gGlowSprites == nullptr) {
    gGlowSprites = TW3DSprite::AllocArray(kGlows, 1);
    if (gGlowSprites == nullptr) return;
    for (int i = 0; i < kGlows; ++i) {
      TW3DSprite& g = gGlowSprites[i];
      g.flags = (g.flags & ~TW3DSprite::kFrameMask) | (static_cast<std::uint32_t>(TW3DGlow::Frame()) & TW3DSprite::kFrameMask);
      g.material = TW3DObject::EffectMaterial(kSmoke13);
      g.colour = 0x80C18119u;
    }
    gMarkerTexture = TW3DTexture::Create("data\\textures\\leash.raw", 65, 0, nullptr);
    gMarkerMaterial = TW3DMaterial::Create(6, gMarkerTexture);
    if (gMarkerMaterial != nullptr) gMarkerMaterial->flags |= TW3DMaterial::kTwoSided;
    gMarker = TW3DSprite::AllocArray(1, 1);
    if (gMarker != nullptr) {
      gMarker->material = gMarkerMaterial;
      gMarker->flags = (gMarker->flags & ~TW3DSprite::kFrameMask) | 0x20u;
      gMarker->colour = 0xFFFFFF00u;
    }
  }
  // 2.
  std::int32_t& used = TW3DGlow::UsedCount();
  // The counter is a reference, so the increment at the end writes TW3DGlow's own value. Nothing
  // here sets it back to 0.
  if (used >= kGlows) return;
  // 3. Each glow shows this frame's cell of the animation.
  TW3DSprite& g = gGlowSprites[used];
  g.flags = (g.flags & ~TW3DSprite::kFrameMask) | (static_cast<std::uint32_t>(TW3DGlow::Frame()) & TW3DSprite::kFrameMask);
  g.position = p;
  Resize(g, s * 1.0f);
  TW3DSprite::QueueDraw(&g);
  // 4. The marker over the marked object.
  if (gMarker != nullptr && drawing != nullptr && drawing == TW3DGlow::MarkedObject()) {
    gMarker->flags = (gMarker->flags & ~TW3DSprite::kFrameMask) |
                     (static_cast<std::uint32_t>(TW3DGlow::MarkerCode() - 32) & 63u);
    gMarker->position = TW3DVector{p.x, p.y + 2.5f * s, p.z};
    const TW3DCamera& cam = TW3DCamera::Get();
    const float dx = cam.eye.x - gMarker->position.x, dy = cam.eye.y - gMarker->position.y,
                dz = cam.eye.z - gMarker->position.z;
    // Size grows in step with the distance to the eye, which offsets perspective and keeps the
    // marker about equally large on screen. With halfWidth 400 and distance 100 it is 16 / 400 x
    // 100 x 0.5 = 2.
    Resize(*gMarker, 16.0f / cam.halfWidth * std::sqrt(dx * dx + dy * dy + dz * dz) * 0.5f);
    TW3DSprite::QueueDraw(gMarker);
  }
  // 5.
  ++used;
}

TW3DSprite* Sprite(int index) {
  return gGlowSprites != nullptr && index >= 0 && index < kGlows ? &gGlowSprites[index] : nullptr;
}
TW3DSprite* Marker() { return gMarker; }

}  // namespace TW3DGlows

// ---- Footprints ----

namespace TW3DFootprints {

std::int32_t GetColumn(std::int32_t kind) { return kFootKinds[kind >= 0 && kind < kKinds ? kind : 0].column; }

void Add(const TW3DVector& p, float angle, float s, std::int32_t kind, std::int32_t foot) {
  // 1.
  if (gFeet == nullptr) {
    gFeet = static_cast<FootprintStore*>(TW3DMem::Alloc(sizeof(FootprintStore)));
    if (gFeet == nullptr) return;
    *gFeet = FootprintStore{};
    // Indices depend only on the slot number, so they are written once and stay right when
    // DrawAndFade moves footprints down. Slot 1 has 4, 5, 7 and 5, 6, 7.
    for (int k = 0; k < kMax; ++k) {
      const std::int32_t b = 4 * k;
      const std::int32_t t[6] = {b, b + 1, b + 3, b + 1, b + 2, b + 3};
      for (int i = 0; i < 6; ++i) gFeet->indices[6 * k + i] = t[i];
    }
  }
  // 2.
  if (kind < 0 || kind >= kKinds) kind = 0;
  int month = 0, day = 0;
  if (gDate != nullptr) gDate(&month, &day);
  // On 1 April each kind takes the column of entry 17 but keeps its own size factor.
  const std::int32_t column = month == 4 && day == 1 ? kFootKinds[17].column : kFootKinds[kind].column;
  const float factor = kFootKinds[kind].factor;
  // 3.
  if (gFeet->count >= kMax) return;
  // 4, 5.
  const float c = std::cos(angle), sn = std::sin(angle);
  const int f = foot != 0 ? 1 : 0;
  const std::int32_t base = 4 * gFeet->count;
  for (int i = 0; i < 4; ++i) {
    const float x = p.x + kCorners[i][0] * s * factor, z = p.z + kCorners[i][2] * s * factor;
    const float rx = p.x + c * (x - p.x) - sn * (z - p.z);
    const float rz = p.z + sn * (x - p.x) + c * (z - p.z);
    // Each corner gets its own terrain height, so the quad follows a slope, and 0.15 lifts it off
    // the surface. GetHeight takes the coordinate divided by ten in 16.16 fixed point: rx = 20 is
    // passed as about 131072.
    const float y = TW3DLandscape::GetHeight(static_cast<std::int32_t>(rx * 65536.0f * 0.1f),
                                             static_cast<std::int32_t>(rz * 65536.0f * 0.1f)) +
                    0.15f;
    gFeet->positions[base + i] = TW3DVector{rx, y, rz};
    gFeet->colours[base + i] = 0x80000000u;
    // The cell is an eighth of the sheet each way and lies in the first row: column 3 spans u
    // 0.375 to 0.5 and v 0 to 0.125.
    gFeet->uvs[2 * (base + i)] = kFootUV[f][i][0] / 8.0f + static_cast<float>(column) / 8.0f;
    gFeet->uvs[2 * (base + i) + 1] = kFootUV[f][i][1] / 8.0f;
  }
  // 6.
  ++gFeet->count;
}

// Drawing comes before fading, so a new footprint is shown at its starting alpha of 128 at least
// once.
void DrawAndFade(std::int32_t frameMs) {
  if (gFeet == nullptr || gFeet->count == 0) return;
  // 1.
  TW3DRender::DrawPolygons3D(4 * gFeet->count, gFeet->positions, gFeet->colours, gFeet->uvs, 2 * gFeet->count,
                             gFeet->indices, TW3DObject::EffectMaterial(kMisc0), 0);
  // 2. Every 200 ms or so all fade alike.
  gFeet->fade += frameMs;
  if (gFeet->fade <= 199) return;
  // Using the whole waited time keeps the rate near 25 alpha a second at any frame length. Steps
  // of 200 ms take 5 each, so 128 is used up after 26 of them.
  const float d = static_cast<float>(gFeet->fade) * 0.025f;
  gFeet->fade = 0;
  // 3. Expired footprints go, later ones moving down in order.
  std::int32_t kept = 0;
  // kept never passes k, so copying down overwrites only slots that were already read.
  for (std::int32_t k = 0; k < gFeet->count; ++k) {
    float alpha = static_cast<float>(gFeet->colours[4 * k] >> 24) - d;
    if (alpha <= 0.0f) continue;
    const auto a = static_cast<std::uint32_t>(static_cast<std::int32_t>(alpha));
    for (int i = 0; i < 4; ++i) {
      const std::int32_t from = 4 * k + i, to = 4 * kept + i;
      gFeet->positions[to] = gFeet->positions[from];
      gFeet->colours[to] = (gFeet->colours[from] & 0xFFFFFFu) | a << 24;
      gFeet->uvs[2 * to] = gFeet->uvs[2 * from];
      gFeet->uvs[2 * to + 1] = gFeet->uvs[2 * from + 1];
    }
    ++kept;
  }
  gFeet->count = kept;
}

std::int32_t Count() { return gFeet != nullptr ? gFeet->count : 0; }
std::int32_t Alpha(int k) {
  return gFeet != nullptr && k >= 0 && k < gFeet->count ? static_cast<std::int32_t>(gFeet->colours[4 * k] >> 24) : 0;
}
float FirstU(int k) { return gFeet != nullptr && k >= 0 && k < gFeet->count ? gFeet->uvs[8 * k] : 0.0f; }
void SetDateSource(void (*date)(int* month, int* day)) { gDate = date != nullptr ? date : &LocalDate; }

}  // namespace TW3DFootprints
