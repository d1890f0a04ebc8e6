/*
 * Draws the dance lights and keeps the dances' watching counts, both from DrawFrame. Each frame it
 * works out how many game turns have passed and hands them to Watch for the dances not removed,
 * then fills one sprite of a shared array for each active light and queues it. The sprites and
 * material are made on the first frame that has lights and last until Close; the counting does not
 * depend on them.
 */
#include "game/world/display/dancedisplay.h"

#include <cmath>

#include "game/core/kernel/gamething.h"
#include "game/world/dances/dance.h"
#include "game/world/dances/dancegroup.h"
#include "game/world/dances/dancelight.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"

namespace DanceDisplay {

namespace {

// Integer division, so a turn length that does not divide 1000 rounds this down.
constexpr int32_t kTurnsPerSecond = 1000 / kDanceTurnMilliseconds;
constexpr int32_t kSeenTurns = kTurnsPerSecond * 10;
constexpr float kLightSize = 1.2f;
// Hung over the dancers' heads.
constexpr float kLightHeight = 3.0f;
// A pulsing light swells by a third and back once a second.
constexpr float kPulseDepth = 0.33f;
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr int32_t kMostDrawn = 64;
constexpr uint32_t kLightAlpha = 0xC0;

struct Materials {
  TW3DTexture* sheet = nullptr;
  TW3DMaterial* glow = nullptr;
  TW3DSprite* sprite = nullptr;
};
Materials g_m;
uint32_t g_clockMs = 0;
int32_t g_lastTurn = -1;

// The sprite array is made last and marks the work as done. The material can still be null when
// this returns true, which is why DrawFrame tests it separately.
bool Ready() {
  if (g_m.sprite != nullptr) return true;
  if (!TW3DTexture::IsOpen()) return false;
  g_m.sheet = TW3DTexture::Create(".\\data\\textures\\S_SpriteSheet3.raw", 65, -1, nullptr);
  g_m.glow = g_m.sheet != nullptr ? TW3DMaterial::Create(13, g_m.sheet) : nullptr;
  if (g_m.glow != nullptr) g_m.glow->flags |= TW3DMaterial::kTwoSided;
  g_m.sprite = TW3DSprite::AllocArray(kMostDrawn, 1);
  return g_m.sprite != nullptr;
}

}  // namespace

uint32_t TextureColour(const uint8_t* texture) {
  if (texture == nullptr) return 0xFFFFFFu;
  // The brightest of its 36 pixels (the first of equals): the glow sheet
  // gives the sprite its own fall-off.
  int32_t best = 0, bestSum = -1;
  // Three bytes a pixel, compared by their sum. Pixel (10, 20, 30) sums to 60 and loses to (200,
  // 0, 0), which comes back as 0xC80000.
  for (int32_t i = 0; i < kDanceLightTextureSide * kDanceLightTextureSide; ++i) {
    const int32_t sum = texture[3 * i] + texture[3 * i + 1] + texture[3 * i + 2];
    if (sum > bestSum) {
      bestSum = sum;
      best = i;
    }
  }
  const uint8_t* p = texture + 3 * best;
  return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

bool LightSpriteOf(const DanceLight& light, float turnFraction, uint32_t clockMs, LightSprite* out) {
  // An inactive light leaves `out` unwritten, so callers must check the result before reading it.
  if (light.active == 0) return false;
  out->position.x = light.previous.x + turnFraction * (light.current.x - light.previous.x);
  out->position.y = light.previous.y + turnFraction * (light.current.y - light.previous.y) + kLightHeight;
  out->position.z = light.previous.z + turnFraction * (light.current.z - light.previous.z);
  // For a light of size 1 that pulses, the sprite is 1.2 at clock 0, about 1.6 at 250 ms and about
  // 0.8 at 750 ms.
  float size = kLightSize * light.size;
  if (light.pulse != 0)
    size *= 1.0f + kPulseDepth * std::sin(kTwoPi * static_cast<float>(clockMs % 1000u) / 1000.0f);
  out->size = size;
  out->colour = kLightAlpha << 24 | TextureColour(DanceLights::Texture(light.colour));
  return true;
}

void Watch(Dance& dance, const TW3DVector& eye, int32_t turns) {
  // Frames that fall within the same turn pass 0 turns and leave the count alone, so they neither
  // add to it nor restart it.
  if (turns <= 0 || dance.waiting != 0 || dance.MemberCount() == 0) return;
  TW3DVector at;
  dance.position.ToWorld(&at);
  const float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
  if (dx * dx + dy * dy + dz * dz < kWatchDistanceSquared)
    dance.watchedTurns += turns;
  else
    dance.watchedTurns = 0;
  if (dance.watched == 0 && dance.watchedTurns > kSeenTurns) dance.seen = 1;
}

void DrawFrame(int32_t frameMs, int32_t gameTurn, float turnFraction) {
  g_clockMs += static_cast<uint32_t>(frameMs > 0 ? frameMs : 0);
  const TW3DVector eye = TW3DCamera::Get().eye;
  // The turns the game ran since the last frame (none at the first, or
  // after the clock went back with a load).
  const int32_t turns = g_lastTurn >= 0 && gameTurn > g_lastTurn ? gameTurn - g_lastTurn : 0;
  g_lastTurn = gameTurn;
  for (GroupBehaviour* b = GroupBehaviourListHead(); b != nullptr; b = b->nextBehaviour)
    if (auto* dance = dynamic_cast<Dance*>(b); dance != nullptr && (dance->flags & kThingRemoved) == 0)
      Watch(*dance, eye, turns);

  if (DanceLights::All().empty() || !Ready() || g_m.glow == nullptr) return;
  int32_t drawn = 0;
  for (const DanceLight* light : DanceLights::All()) {
    if (drawn >= kMostDrawn) break;
    LightSprite shown;
    // Inactive lights are passed over before a sprite is taken, so they do not use up the 64
    // places.
    if (!LightSpriteOf(*light, turnFraction, g_clockMs, &shown)) continue;
    TW3DSprite* s = &g_m.sprite[drawn++];
    s->material = g_m.glow;
    s->columns = 8;
    s->size = shown.size;
    s->aspect = 1.0f;
    s->angle = 0.0f;
    s->offsetX = s->offsetY = 0.0f;
    s->colour2 = 0;
    s->flags = TW3DSprite::kApplyMaterial;
    s->position = shown.position;
    s->colour = shown.colour;
    TW3DSprite::QueueDraw(s);
  }
}

void Close() {
  if (g_m.sprite != nullptr) TW3DSprite::FreeArray(g_m.sprite);
  TW3DMaterial::FreeWithTexture(g_m.glow, g_m.sheet);
  g_m = Materials{};
  // Back to the starting value, so the first frame after a Close counts no turns for the time
  // between.
  g_lastTurn = -1;
}

}  // namespace DanceDisplay
