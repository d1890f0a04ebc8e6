/*
 * Moves a per-game fade level by 0.01 per millisecond towards 0.5 or 0, then goes idle. Starting a
 * fade sets only the direction, so it continues from the current level.
 */
#include "game/particles/lightmaps.h"
#include "game/core/kernel/gameworldstate.h"

namespace {

struct LightMapFadeState {
  int32_t fadeState = 0;
  float fadeLevel = 0.0f;
};
const PerGame<LightMapFadeState> kPerGame;

}  // namespace

void UpdateLightMapFade(uint32_t m) {
  auto& own = *kPerGame;
  if (own.fadeState == 2) {
    own.fadeLevel -= static_cast<float>(m) * 0.01f;
    if (own.fadeLevel <= 0.0f) {
      own.fadeLevel = 0.0f;
      own.fadeState = 0;
    }
  } else if (own.fadeState == 1) {
    // From 0, steps of 20 ms give 0.2, 0.4, then 0.5 after clamping.
    own.fadeLevel += static_cast<float>(m) * 0.01f;
    if (own.fadeLevel >= 0.5f) {
      own.fadeLevel = 0.5f;
      own.fadeState = 0;
    }
  }
}

void StartLightMapFadeIn() { kPerGame->fadeState = 1; }
void StartLightMapFadeOut() { kPerGame->fadeState = 2; }
float LightMapFadeLevel() { return kPerGame->fadeLevel; }
void ResetLightMapFade() {
  auto& own = *kPerGame;
  own.fadeState = 0;
  own.fadeLevel = 0.0f;
}
