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
  if (kPerGame->fadeState == 2) {
    kPerGame->fadeLevel -= static_cast<float>(m) * 0.01f;
    if (kPerGame->fadeLevel <= 0.0f) {
      kPerGame->fadeLevel = 0.0f;
      kPerGame->fadeState = 0;
    }
  } else if (kPerGame->fadeState == 1) {
    kPerGame->fadeLevel += static_cast<float>(m) * 0.01f;
    if (kPerGame->fadeLevel >= 0.5f) {
      kPerGame->fadeLevel = 0.5f;
      kPerGame->fadeState = 0;
    }
  }
}

void StartLightMapFadeIn() { kPerGame->fadeState = 1; }
void StartLightMapFadeOut() { kPerGame->fadeState = 2; }
float LightMapFadeLevel() { return kPerGame->fadeLevel; }
void ResetLightMapFade() {
  kPerGame->fadeState = 0;
  kPerGame->fadeLevel = 0.0f;
}
