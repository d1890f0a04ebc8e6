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
// opened, 0 when it was open already) and makes the clouds; CloseSky frees
// the clouds and closes it (1, or 0 when it was not open). The land's
// display calls them with the land. The day's cycle and noon at the land's
// start are the game's own (its land defaults), never set from here.
int OpenSky();
int CloseSky();
// After a load: the engine's sky, when open, jumps to the loaded game's hour
// at once (its dome rebuilt whole, not blended over the next frames from the
// hour before the load) and the cloud colour follows.
void RefreshSkyAfterLoad();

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
// Once a frame: the clouds; the hand light from the ambient brightness (mean
// of its three channels), laid on the ground under the hand (its map's
// corner 55 units before it in x and z) while below full strength's
// threshold; the light position (the sun's by day, the hand's once the light
// is on) and the street lanterns' switch; by night the light direction from
// just beyond the hand toward the eye.
void UpdateSkyFrame();
// Where this machine's hand is (lifted to 10 above the ground) and whether
// it is hidden; false when there is no hand. The game installs it.
using SkyHandSource = bool (*)(TW3DVector* position, bool* hidden);
void SetSkyHandSource(SkyHandSource source);
// The hand light map ".\Data\Textures\light_hand.raw" (12 x 12 bytes), each
// byte b made min(47, b x 48 / 255 rounded): read by OpenSky (false, and no
// map, when the file is missing or not 144 bytes). Null when there is none
// (no hand light is laid).
bool LoadHandLight();
const uint8_t* HandLightMap();
inline constexpr int kHandLightSize = 12;
// The corner of the map for a hand at (x, z).
float HandLightCorner(float handCoordinate);
// 0 at brightness 120 and above; (120 - l) / 15 clamped to 0..1 below.
float HandLightStrengthFor(int brightness);
