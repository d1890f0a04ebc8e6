/*
 * Keeps a fixed pool of splash sprites. Create claims the first record whose in-use bit is clear,
 * and UpdateAll ages each claimed record, then draws it or releases it. The live count mirrors the
 * number of set in-use bits, so claiming, releasing and clearing must change both together:
 * UpdateAll returns at once when the count is 0.
 */
#include "game/world/display/splashes.h"

#include "tw3dlib/sprite/sprite.h"
#include "twlib/simd/float_to_int.h"

bool SplashParticle::Update(int32_t frameMs, float driftFactor, const float wind[3], TW3DSprite* sprite) {
  if (drift != 0) {
    x += wind[0] * driftFactor;
    z += wind[2] * driftFactor;
  }
  age += TWFloatToInt(static_cast<float>(frameMs) * rate);
  if (age >= kLife) return false;
  sprite->position = TW3DVector{x, y, z};
  // Size grows in a straight line with age: growth 2 at age 350 gives 1. The floor keeps a record
  // still at age 0 from having no size.
  float size = static_cast<float>(age) * growth / static_cast<float>(kLife);
  if (size < 0.0001f) size = 0.0001f;
  sprite->size = size * widthFactor;
  sprite->aspect = heightFactor / (widthFactor != 0.0f ? widthFactor : 1.0f);
  // The fade multiplies the record's own alpha: at age 350 a starting alpha of 255 gives 127.5 x
  // 255 / 256, cut to 127.
  const float fade = 255.0f - static_cast<float>(age) * 255.0f / static_cast<float>(kLife);
  const int32_t alpha = static_cast<int32_t>(fade * static_cast<float>(colour >> 24) / 256.0f);
  sprite->colour = (colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha & 0xFF) << 24;
  sprite->angle = angle;
  sprite->flags = (sprite->flags & ~TW3DSprite::kFrameMask) | (static_cast<uint32_t>(texture) & TW3DSprite::kFrameMask);
  return true;
}

SplashParticle* SplashTable::Create(float x, float y, float z, float growth, float angle, float rate, int32_t texture,
                                    uint32_t colour, int32_t drift) {
  for (SplashParticle& p : records_) {
    if ((p.flags & 1) != 0) continue;
    // Resets what the arguments don't cover, so width and height factors from an earlier use go
    // back to 1.
    p = SplashParticle{};
    p.x = x;
    p.y = y;
    p.z = z;
    p.flags = 1;
    p.growth = growth;
    p.angle = angle;
    p.rate = rate;
    p.texture = texture;
    p.colour = colour;
    p.drift = drift;
    ++live_;
    return &p;
  }
  return nullptr;
}

void SplashTable::UpdateAll(int32_t frameMs, const float wind[3], void (*draw)(TW3DSprite* sprite)) {
  if (live_ == 0) return;
  const float driftFactor = static_cast<float>(frameMs) * 0.012121213f;
  TW3DSprite sprite;
  sprite.Init();
  for (SplashParticle& p : records_) {
    if ((p.flags & 1) == 0) continue;
    if (!p.Update(frameMs, driftFactor, wind, &sprite)) {
      p.flags &= ~1;
      p.age = 0;
      p.angle = 0;
      --live_;
      continue;
    }
    if (draw != nullptr) draw(&sprite);
    else TW3DSprite::Draw(&sprite);
  }
}

void SplashTable::Clear() {
  for (SplashParticle& p : records_) p = SplashParticle{};
  live_ = 0;
}

SplashTable& TheSplashes() {
  static SplashTable table;
  return table;
}
