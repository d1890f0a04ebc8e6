// The trees on screen: the sixteen sway phases every tree shares, stepped
// once a frame, and the brightness the view against the light gives trees;
// one tree's refresh: swayed, brightened, or drawn burning (darkened by its
// fire's damage, shrunk as it burns out), and its rustle of leaves.
// Contract: main thread, frame side, local-only: it reads the game's trees
// and the engine's own generator, and never changes game state.
#pragma once

#include <cstdint>

class DisplayObject;
class Tree;
struct TW3DObject;
struct TW3DVector;

namespace TreeDisplay {

inline constexpr int kSwayPhases = 16;

// One phase of the sway: the top's sideways offsets per unit of scale, the
// speed its angle turns at (1..2, new every two seconds) and the angle.
struct SwayPhase {
  float x = 0.0f, z = 0.0f, speed = 1.0f, angle = 0.0f;
};

// The frame's step: the counter grows by the frame time; past 2000 ms every
// phase takes a new speed and the counter starts again; each angle turns by
// frame time x speed x 0.0010606061 and its x offset becomes -0.03 x its
// cosine. Then the brightness: 200 + 55 u (rounded) for u, the dot of the
// horizontal directions from the view's focus to the eye and of the light,
// at or above 0; else 200.
void StepSway(int32_t frameMs, const TW3DVector& focus, const TW3DVector& eye, const TW3DVector& light);
const SwayPhase& Phase(int index);
int32_t Brightness();
// The phases and brightness as a new game starts them.
void Reset();

// A burning tree's look: its glow, 255 above 1.5 x the ignition temperature,
// else (temperature - ignition) x 255 / (0.5 x ignition) rounded; and how
// far it is darkened, max(255 - (1 - life) x 2550, 50) for life above 0.9,
// else 50.
int32_t BurnHeat(float temperature, float ignition);
int32_t BurnDarkening(float life);
// Red, green and blue times factor / 256; alpha kept.
uint32_t ScaleColour(uint32_t argb, int32_t factor);

// One tree's refresh on its engine object (already placed): true when drawn.
bool Draw(TW3DObject* engine, DisplayObject* display, Tree* tree, int32_t frameMs);

}  // namespace TreeDisplay
