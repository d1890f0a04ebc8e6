#include "game/world/display/citadelheartdisplay.h"

#include <algorithm>

#include "game/world/temple/citadelheart.h"

namespace CitadelHeartDisplay {

float Curve(const float* keys, const float* values, int32_t count, float t) {
  if (count <= 0) return 0.0f;
  if (t <= keys[0]) return values[0];
  for (int32_t i = 1; i < count; ++i) {
    if (t >= keys[i]) continue;
    const float f = (t - keys[i - 1]) / (keys[i] - keys[i - 1]);
    return values[i - 1] + (values[i] - values[i - 1]) * f;
  }
  return values[count - 1];
}

float GuidanceRate(float t) {
  static constexpr float kKeys[] = {0.0f, 19.0f, 25.0f};
  static constexpr float kValues[] = {0.63662f, 1.27324f, 3.97887f};
  return Curve(kKeys, kValues, 3, t);
}

float GlowSize(float t) {
  static constexpr float kKeys[] = {0.0f, 1.0f, 20.0f, 22.0f};
  static constexpr float kValues[] = {0.0f, 1.0f, 1.0f, 2.0f};
  return Curve(kKeys, kValues, 4, t);
}

float ScrollerSpeed(float t) {
  static constexpr float kKeys[] = {0.0f, 1.0f, 20.0f, 22.0f};
  static constexpr float kValues[] = {0.0f, 5.0f, 5.0f, 10.0f};
  return Curve(kKeys, kValues, 4, t);
}

uint32_t GlowColour(uint32_t playerColour, bool destroying, float time, float guidance) {
  if (!destroying || !(time > 3.5f)) return 0;
  const float e = std::clamp((time - 3.5f) / 3.0f, 0.0f, 1.0f);
  const auto a = static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int32_t>(10.0f + 50.0f * e * guidance)));
  uint32_t out = playerColour & 0xFF000000u;
  for (int32_t shift = 0; shift <= 16; shift += 8) {
    const uint32_t c = (playerColour >> shift) & 0xFFu;
    out |= ((c * a) / 256u) << shift;
  }
  return out;
}

Look LookOf(const CitadelHeart& heart, uint32_t playerColour, float guidance) {
  Look look;
  const bool dying = heart.destroying != 0;
  look.colour = heart.displayColour;
  look.glow = GlowColour(playerColour, dying, heart.destructionTime, guidance);
  look.blended = dying && (heart.displayColour >> 24) <= 240u;
  look.hidden = dying && heart.destructionTime > kHideTime;
  return look;
}

}  // namespace CitadelHeartDisplay
