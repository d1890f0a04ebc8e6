// The light-map fade of light-map particles: a level stepped once per game
// turn towards its target (in: up to 0.5, out: down to 0), which the drawing
// reads for its screen cover.
//
// Contract: main thread only. Stepped in the particle turn step, alike on
// every machine; only drawing reads the level.
#pragma once

#include <cstdint>

void UpdateLightMapFade(uint32_t millisecondsPerTurn);
void StartLightMapFadeIn();
void StartLightMapFadeOut();
float LightMapFadeLevel();
void ResetLightMapFade();
