// Three small engine effects of the world pass: sparkles (puffs of fifteen
// sprites that drift outward and fade: magic on a villager, a tree, the
// hand), glows (tiny animated sprites scattered over a display object's
// glowing points, with one floating marker over the object the game marked)
// and creature footprints (flat decals on the ground that fade in about five
// seconds).
//
// Contract: game thread only, inside the renderer's frame. The sparkle list,
// the glow sprites, the marker and the footprint store are engine memory
// kept by this module (the glows and footprints made on first use and kept
// until Shutdown). Local-only: visuals, drawn by the frame time and the
// visual random numbers; nothing here feeds game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DSprite;
struct TW3DMaterial;

struct TW3DSparkle {
  static constexpr int kSprites = 15;
  TW3DVector velocity[kSprites];  // world units a second
  TW3DSparkle* next;
  TW3DSprite* sprites;
  float life;      // 1 at creation, down to 0
  std::int32_t mode;  // 0 slow and grey, else fast and warm
  float spread;
  std::uint32_t colour;  // 0xffffffff: the mode's own colour; else replaces red, green and blue
};

namespace TW3DEffect {
// A sparkle at `p` to the head of the list (nothing when memory runs out).
TW3DSparkle* CreateSparkle(const TW3DVector& p, std::int32_t mode, float spread, std::uint32_t colour);
// Steps every sparkle by the frame time (milliseconds) and removes the dead.
void UpdateSparkles(std::int32_t frameMs);
void RemoveSparkle(TW3DSparkle* sparkle);
TW3DSparkle* FirstSparkle();
std::int32_t SparkleCount();
// The colour a sparkle of `mode` and `colour` shows at `life`.
std::uint32_t SparkleColour(std::int32_t mode, std::uint32_t colour, float life);
}  // namespace TW3DEffect

namespace TW3DGlows {
// One glow sprite at `p` of size `s` (and the marker when `drawing` is the
// display object the game marked); nothing once 1,024 glows were added this
// frame.
void Add(const TW3DVector& p, float s, const void* drawing = nullptr);
// The glow sprites and the marker (null before the first Add).
TW3DSprite* Sprite(int index);
TW3DSprite* Marker();
}  // namespace TW3DGlows

namespace TW3DFootprints {
constexpr int kMax = 256;
constexpr int kKinds = 18;
// A footprint centred at `p`, turned by `angle` radians about the vertical,
// of size `s`, kind 0..17 (others count as 0), foot 0 or 1. Nothing once
// 256 footprints exist.
void Add(const TW3DVector& p, float angle, float s, std::int32_t kind, std::int32_t foot);
// Draws every footprint and fades them by the frame time (milliseconds).
void DrawAndFade(std::int32_t frameMs);
std::int32_t GetColumn(std::int32_t kind);
std::int32_t Count();
// Footprint k's alpha (its first vertex's).
std::int32_t Alpha(int k);
// Footprint k's texture u at its first corner.
float FirstU(int k);
// The local date's month (1..12) and day; the computer's clock by default.
void SetDateSource(void (*date)(int* month, int* day));
}  // namespace TW3DFootprints

namespace TW3DEffect {
// Frees the sparkles, the glow sprites and marker, and the footprint store.
void Shutdown();
}  // namespace TW3DEffect
