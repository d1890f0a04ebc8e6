#include "game/particles/lightmaps.h"

namespace {

int32_t g_fadeState = 0;
float g_fadeLevel = 0.0f;

}  // namespace

void UpdateLightMapFade(uint32_t m) {
  if (g_fadeState == 2) {
    g_fadeLevel -= static_cast<float>(m) * 0.01f;
    if (g_fadeLevel <= 0.0f) {
      g_fadeLevel = 0.0f;
      g_fadeState = 0;
    }
  } else if (g_fadeState == 1) {
    g_fadeLevel += static_cast<float>(m) * 0.01f;
    if (g_fadeLevel >= 0.5f) {
      g_fadeLevel = 0.5f;
      g_fadeState = 0;
    }
  }
}

void StartLightMapFadeIn() { g_fadeState = 1; }
void StartLightMapFadeOut() { g_fadeState = 2; }
float LightMapFadeLevel() { return g_fadeLevel; }
void ResetLightMapFade() {
  g_fadeState = 0;
  g_fadeLevel = 0.0f;
}
