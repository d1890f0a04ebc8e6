// The sky's frame side: the sky alignment (how good or evil the sky looks,
// from the local player's alignment) moved toward its target every frame,
// the cloud colour it gives, the hand light's strength from the ambient
// brightness, and the engine's sky opened and closed with the land and handed
// the game's hour each frame.
// Contract: main thread, inside the renderer's frame for the per-frame steps.
// Local-only: the alignment, colours and light never feed game state; the
// hour is read from the game's day (Services().sky), never written here.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct SkyDisplayState {
  // Alignment value and target: 0 good (clear), 1 neutral, 2 evil.
  float alignment = 1.0f;
  float alignmentTarget = 1.0f;
  float alignmentSpeed = 0.1f;
  // ARGB: good, neutral, evil.
  uint32_t skyColours[3] = {0x00FFFFFFu, 0xC8FFFFFFu, 0xFFAAA066u};
  uint32_t cloudColour = 0;
  bool open = false;
  // The light under the hand at night: 0..1, and where the light stands.
  float handLightStrength = 0.0f;
  TW3DVector lightPosition{};
  bool lanternsOn = false;
};

SkyDisplayState& TheSkyDisplay();

// Opens the engine's sky at the game's hour with the alignment (1 when it
// opened, 0 when it was open already); CloseSky closes it (1, or 0 when it
// was not open). The land's display calls them with the land.
int OpenSky();
int CloseSky();

// From the local player's alignment x (clamped to 0..1): the target becomes
// (1 - x) x 2, so a fully good player clears the sky.
void SetSkyAlignmentTarget(float x);
// Once a frame: the value moves toward the target by frame time (ms) x 0.01 x
// the speed, never past it; the cloud colour follows; the engine's sky takes
// the value and the game's hour.
void AdvanceSkyAlignment(int32_t frameMs);
// The cloud colour from the alignment value and the sky light colour.
void UpdateSkyColours();
uint32_t CloudColourFor(const uint32_t table[3], float alignment, uint32_t skyLight);
// Once a frame: the hand light from the ambient brightness (mean of its three
// channels), the light position and the street lanterns' switch.
void UpdateSkyFrame();
// 0 at brightness 120 and above; (120 - l) / 15 clamped to 0..1 below.
float HandLightStrengthFor(int brightness);
