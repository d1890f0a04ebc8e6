/*
 * Moves the fireflies about their flight path and draws them as glowing sprites. DrawFrame walks
 * the game's list, leaves out the removed, resting and distant ones, lets Flutter work out where
 * each of the others is shown, and queues a sprite there. Flight clock, glow and drawn position
 * are kept in the FireFly itself, so the motion runs on from frame to frame. The material and
 * sprites are made when first needed and last until Close.
 */
#include "game/world/display/fireflydisplay.h"

#include <cmath>

#include "game/core/kernel/gamething.h"
#include "game/world/features/firefly.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"

namespace FireFlyDisplay {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
// Both limits are squared distances: 100 and 300 world units.
constexpr float kNear = 10000.0f;
constexpr float kFar = 90000.0f;
constexpr float kSpriteSize = 0.3f;
// Sprite records for the fireflies drawn in a frame (the game keeps 50).
constexpr int32_t kMostDrawn = 64;

struct Materials {
  TW3DTexture* sheet = nullptr;
  TW3DMaterial* glow = nullptr;
  TW3DSprite* sprite = nullptr;
};
Materials g_m;

// Can return true with a null material, since only the sprite array is tested; DrawFrame checks
// the material itself.
bool Ready() {
  if (g_m.sprite != nullptr) return true;
  if (!TW3DTexture::IsOpen()) return false;
  g_m.sheet = TW3DTexture::Create(".\\data\\textures\\S_SpriteSheet3.raw", 65, -1, nullptr);
  g_m.glow = g_m.sheet != nullptr ? TW3DMaterial::Create(13, g_m.sheet) : nullptr;
  if (g_m.glow != nullptr) g_m.glow->flags |= TW3DMaterial::kTwoSided;
  g_m.sprite = TW3DSprite::AllocArray(kMostDrawn, 1);
  return g_m.sprite != nullptr;
}

float Wrap(float a) { return std::fmod(a, kTwoPi); }

// Fades in over the first fifth of the flight out and away over the last fifth of the flight home:
// progress 0.1 going out and 0.9 coming home both give 0.5.
float GlowOf(const FireFly& fly) {
  switch (fly.mode) {
    case FireFly::kPerched: return 1.0f;
    case FireFly::kFlyingHome: return fly.progress > 0.8f ? 1.0f - (fly.progress - 0.8f) * 5.0f : 1.0f;
    case FireFly::kFlyingOut: return fly.progress < 0.2f ? fly.progress * 5.0f : 1.0f;
    default: return 0.0f;
  }
}

}  // namespace

int32_t AlphaAt(float distanceSquared) {
  // Out of range is -1 so that callers can tell it from a firefly faded to 0. At 200 units the
  // squared distance is 40000, and 0.625 of 190 gives 118.
  if (distanceSquared > kFar) return -1;
  if (distanceSquared <= kNear) return 190;
  return static_cast<int32_t>((1.0f - (distanceSquared - kNear) / (kFar - kNear)) * 190.0f);
}

void Flutter(FireFly& fly, int32_t frameMs, float turnFraction) {
  fly.flightClock += static_cast<float>(frameMs) * 0.001f;
  const float u = fly.flightClock * fly.speed[0];
  const float v = fly.flightClock * fly.speed[1];
  const float a1 = Wrap(u * 0.1f + fly.phase[0]);
  const float a2 = Wrap(u * 0.1f + fly.phase[1]);
  const float a3 = Wrap(v + fly.phase[3]);
  const float a4 = Wrap(v * 1.21f + fly.phase[4]);
  const float g = GlowOf(fly);
  fly.glow = g;
  // Two loops added together, a wide one of radius 8 and a small one of radius 1, each half as
  // high as it is wide. The glow scales both, so a firefly setting out with glow 0 starts exactly
  // on its path and swings wider as it brightens.
  const float offset[3] = {
      g * (std::cos(a4) * std::cos(a3)) + g * 8.0f * (std::cos(a2) * std::cos(a1)),
      g * (0.5f * std::sin(a4)) + g * 8.0f * (0.5f * std::sin(a2)),
      g * (std::cos(a4) * std::sin(a3)) + g * 8.0f * (std::cos(a2) * std::sin(a1)),
  };
  TW3DVector from{}, now{};
  fly.turnStart.ToWorld(&from);
  fly.position.ToWorld(&now);
  // The path itself is blended across the turn, from the turn's start at fraction 0 to the current
  // place at 1, and the offset is added on top.
  fly.drawPosition[0] = from.x + turnFraction * (now.x - from.x) + offset[0];
  fly.drawPosition[1] = from.y + turnFraction * (now.y - from.y) + offset[1];
  fly.drawPosition[2] = from.z + turnFraction * (now.z - from.z) + offset[2];
}

void DrawFrame(int32_t frameMs, float turnFraction) {
  if (FireFly::ListHead() == nullptr || !Ready() || g_m.glow == nullptr) return;
  const TW3DVector eye = TW3DCamera::Get().eye;
  int32_t drawn = 0;
  // Only fireflies that get a sprite count towards the limit; those skipped leave their place to
  // later ones.
  for (FireFly* f = FireFly::ListHead(); f != nullptr && drawn < kMostDrawn; f = f->Next()) {
    if ((f->flags & kThingRemoved) != 0 || f->mode == FireFly::kResting) continue;
    const float dx = f->drawPosition[0] - eye.x, dy = f->drawPosition[1] - eye.y, dz = f->drawPosition[2] - eye.z;
    const int32_t alpha = AlphaAt(dx * dx + dy * dy + dz * dz);
    if (alpha < 0) continue;
    Flutter(*f, frameMs, turnFraction);
    // Queued with the other translucent draws, far to near: each its own
    // record until the queue is drawn.
    TW3DSprite* s = &g_m.sprite[drawn++];
    s->material = g_m.glow;
    s->columns = 8;
    s->size = kSpriteSize;
    s->aspect = 1.0f;
    s->angle = 0.0f;
    s->offsetX = s->offsetY = 0.0f;
    s->colour2 = 0;
    s->flags = TW3DSprite::kApplyMaterial;
    s->position = TW3DVector{f->drawPosition[0], f->drawPosition[1], f->drawPosition[2]};
    // White with only the alpha varying: a near firefly at 190 gets 0xBEFFFFFF.
    s->colour = (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu;
    TW3DSprite::QueueDraw(s);
  }
}

void Close() {
  if (g_m.sprite != nullptr) TW3DSprite::FreeArray(g_m.sprite);
  TW3DMaterial::FreeWithTexture(g_m.glow, g_m.sheet);
  g_m = Materials{};
}

}  // namespace FireFlyDisplay
