// The fair-weather clouds: a layer of up to 200 mist banks drifting with the
// wind over the land, fading in and out at the ends of their 16000-unit run,
// each with its shadow stamped on the ground, in the sky's cloud colour.
// Contract: main thread, inside the renderer's frame for UpdateClouds.
// Local-only: made from the engine's visual random numbers and moved by the
// frame time; nothing here feeds game state (each machine has its own).
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DMistObject;

struct SkyCloud {
  float x = 0.0f, y = 0.0f, z = 0.0f;  // along the wind -8000..8000, height, across
  TW3DMistObject* object = nullptr;
};

inline constexpr int kMaxClouds = 200;

// The number of clouds LoadClouds makes (clamped to 0..200 there).
void SetCloudCount(int count);
// Makes the clouds (any left from before go first) and reads the shadow
// image ".\Data\Textures\sclouds.raw" (40 x 40 bytes; missing: no shadows).
void LoadClouds();
void FreeClouds();
// Once a frame while the Clouds option is on: the drift by the frame time,
// the fades, the colour (`cloudColour`'s, its alpha scaling), the shadows
// (CloudShadows option) and the draw.
void UpdateClouds(int32_t frameMs, uint32_t cloudColour);

int CloudCount();
const SkyCloud* Clouds();

// The rules, pure: x wrapped back by 16000 once past 8000; the fade over the
// last 2000 units at each end (255 inside, to the nearest, ties to even);
// the world place of (x, z) turned by the wind angle about the land's
// middle (1280, 1280).
float WrapCloudX(float x);
int CloudFade(float x);
TW3DVector CloudWorldPosition(const SkyCloud& cloud);
