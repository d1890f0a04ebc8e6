#include "game/world/magic/spellicon.h"

#include "game/core/kernel/gametrig.h"
#include "game/world/temple/worshipicon.h"

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

int32_t ChargeSoundPitch(int32_t soundIndex) {
  static constexpr int32_t kPitches[6] = {100, 115, 130, 145, 155, 175};
  if (soundIndex < 0) soundIndex = 0;
  if (soundIndex > 5) soundIndex = 5;
  return kPitches[soundIndex];
}

float ChargeRingPulseBrightness(float clock) {
  return ((GameSin(clock * 4.0f * kPi) + 1.0f) * 0.5f * 0.5f + 0.1f) * 255.0f;
}

float ChargeRingFlashBrightness(float seconds) {
  if (seconds >= 1.5f) return 50.0f;
  float a = (1.0f - GameCos(8.0f * seconds)) * 0.5f * (1.0f - seconds / 1.5f);
  if (a < 0.0f) a = 0.0f;
  if (a > 1.0f) a = 1.0f;
  return a * 205.0f + 50.0f;
}

uint32_t ChargeRingColour(uint32_t argb, float brightness) {
  const auto b = static_cast<uint32_t>(brightness);
  const uint32_t r = ((argb >> 16) & 0xff) * b / 256;
  const uint32_t g = ((argb >> 8) & 0xff) * b / 256;
  const uint32_t bl = (argb & 0xff) * b / 256;
  return (argb & 0xff000000u) | (r << 16) | (g << 8) | bl;
}

ChargeRing ComputeChargeRing(const WorshipSpellIcon& icon, uint32_t playerColour, bool held, float clock,
                             float chargingSeconds) {
  ChargeRing ring;
  bool pulse = false;
  if (held) {
    ring.level = 1.0f;
    pulse = true;
  } else if (icon.storedCharge != 0.0f) {
    ring.level = icon.GetChargeProgress();
    pulse = icon.GetCostRemaining() <= 0.0f;
  }
  const bool charging = icon.charging != 0;
  if (charging) ring.level = (ring.level + 0.2f) / 1.2f;
  if (pulse) ring.colour = ChargeRingColour(playerColour, ChargeRingPulseBrightness(clock));
  else if (charging) ring.colour = ChargeRingColour(playerColour, ChargeRingFlashBrightness(chargingSeconds));
  return ring;
}
