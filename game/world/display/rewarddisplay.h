// LOCAL: the reward chests on screen. A falling chest (off the map, so in no
// block's list) is drawn at its fall height, turning as it falls; a chest
// that lands bursts into 27 warm sparkles that grow and fade over 2.5
// seconds; an opened chest plays its opening: over its first 1.2 seconds
// its lid swings up on its hinge, its blue light swells and a column of
// blue motes rises out of the treasure inside, then
// the light stays while the chest lasts, and both fade over its last 30
// turns. A chest that gave its town a miracle shows that miracle's seed
// graphic turning 2.6 above it (through SeedGraphicDisplay), fading with
// it. A chest seen landing thuds and jolts the camera near it.
// Contract: main thread, inside the frame's object pass. Reads the chests'
// game state (state, fall clock, life) and writes none of it: the sparkle,
// opening and fade clocks are this module's, one record per chest seen,
// dropped when the chest leaves the game's list. Its sprites and material
// are made on first use and freed by Close.
#pragma once

#include <cstdint>

class DisplayObject;
class Reward;
struct TW3DObject;

namespace RewardDisplay {

inline constexpr int32_t kSparkles = 27;
inline constexpr int32_t kSparkleMs = 2500;
inline constexpr int32_t kOpeningMs = 1200;
inline constexpr int32_t kOpenMotes = 14;

// The landing sparkles at `msLeft` of their 2.5 seconds: alpha 255 down to
// 0, size 0.7 up to 2.5.
struct SparkleLook {
  int32_t alpha = 0;
  float size = 0.7f;
};
SparkleLook SparklesAt(int32_t msLeft);

// The opened chest `ms` after it opened, with `life` turns left: the
// opening's progress 0..1, the added light (ARGB, blue) and the motes'
// alpha, all scaled by the end-of-life fade.
struct OpenLook {
  float progress = 0.0f;
  uint32_t light = 0;
  int32_t moteAlpha = 0;
};
OpenLook OpenAt(int32_t ms, int32_t life);

// The lid's turn on its hinge at the opening's progress: shut at 0, eased
// up to 1.95 radians at 1.
inline constexpr float kLidOpenAngle = 1.95f;
float LidAngle(float progress);

// The fade of a chest near the end of its life: 255 down to 0 over its last
// 30 turns (life 30 to 10).
int32_t FadeOfLife(int32_t life);

// One chest's refresh from the map's pass (a chest on the ground): lit,
// drawn and offered; its sparkles or opening drawn after it. True when on
// screen.
bool Draw(TW3DObject* engine, DisplayObject* display, Reward* reward, int32_t frameMs);
// The frame's own step: the falling chests drawn at their fall height, and
// the records of chests gone dropped.
void DrawFrame(int32_t frameMs, float turnFraction);
void Close();

}  // namespace RewardDisplay
