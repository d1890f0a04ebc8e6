// LOCAL: the dances as the local player sees them. Each frame every active
// dance light is drawn as a glowing sprite of its colour (the brightest of
// its light texture), blended over the turn from its previous to its current
// place, a pulsing light swelling and shrinking on the frame's own clock;
// and every running dance with dancers counts the game turns the local
// camera has stayed within 10 world units of it, marking it seen once that
// passes 10 seconds' worth of turns in a row (a script's dance, already
// marked watched, is never marked seen).
// Contract: main thread, inside the frame's object pass; reads the game
// state and writes only the dances' local watching values (which the turn
// never reads and no save holds). The sprite material lives until Close.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class Dance;
class DanceLight;

namespace DanceDisplay {

// Squared distance below which the camera watches a dance (10 world units).
inline constexpr float kWatchDistanceSquared = 100.0f;

// The RGB (0xRRGGBB) a light texture shows: its brightest pixel; white
// without a texture.
uint32_t TextureColour(const uint8_t* texture);

// One light as drawn in a frame.
struct LightSprite {
  TW3DVector position;
  float size = 0.0f;
  uint32_t colour = 0;  // ARGB
};
// The light's sprite `turnFraction` through the turn, `clockMs` into the
// frame clock; false for an inactive light.
bool LightSpriteOf(const DanceLight& light, float turnFraction, uint32_t clockMs, LightSprite* out);

// `turns` more game turns of a dance seen from `eye`: within the watching
// distance the count grows, else it starts again; a running dance with
// dancers only (a waiting or empty one keeps its count).
void Watch(Dance& dance, const TW3DVector& eye, int32_t turns);

void DrawFrame(int32_t frameMs, int32_t gameTurn, float turnFraction);
void Close();

}  // namespace DanceDisplay
