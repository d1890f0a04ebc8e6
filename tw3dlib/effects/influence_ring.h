// Influence rings: each player's area of influence shown on the land as
// glowing bands standing on the ground round its temple and town parts, in
// the player's colour, with parts inside another ring of the same player
// hidden; and the ripples of light left where the local hand crosses a ring.
//
// Contract: game thread only, inside the frame for drawing. The module owns
// its circles and ripples (one list each, newest first); the game rebuilds
// the rings from its own state (ClearAll, then Add per centre). Local-only:
// rings and ripples are visuals; the ripple-made flag answers the caller
// with a sound and a hand effect on this machine only.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

struct TW3DSprite;

struct InfluenceCircle {
  InfluenceCircle* next = nullptr;
  TW3DVector centre{0.0f, 0.0f, 0.0f};
  float radius = 0.0f;
  int32_t segments = 0;               // 8..250
  std::vector<int32_t> hidden;        // segments + 1 points
  std::vector<TW3DVector> positions;  // 3 x segments + 3
  std::vector<uint32_t> colours;      // ARGB per vertex
  std::vector<int32_t> indices;       // 12 per segment
  std::vector<float> uvs;             // 2 per vertex
  int32_t player = 0;
  int32_t swallowed = 0;
  int32_t lastAlpha = -1;  // alpha << 24 of the middle vertices; -1 until drawn

  // Builds the ring (no list change); ground heights from the landscape.
  InfluenceCircle(int32_t player, const TW3DVector& centre, float radius);
  // Whether the point lies strictly inside the circle in x and z.
  bool Contains(float x, float z) const;
};

struct InfluenceRipple {
  int32_t life = 2000;  // ms
  InfluenceRipple* next = nullptr;
  TW3DSprite* sprites = nullptr;  // 7
  int32_t active[7] = {1, 1, 1, 1, 1, 1, 1};
  float size[7] = {};  // the sprites' sizes
  uint32_t colour = 0;
  float yaw = 0.0f;
  TW3DVector at{0.0f, 0.0f, 0.0f};
};

namespace InfluenceRings {

inline constexpr int kMinSegments = 8;
inline constexpr int kMaxSegments = 250;
// The players' colours (alpha 0).
uint32_t PlayerColour(int player);

// Constructs the circle, links it at the head and checks it against every
// other circle of the player; then deletes every swallowed circle. Returns
// the new circle (null when it was swallowed itself).
InfluenceCircle* Add(int32_t player, const TW3DVector& centre, float radius);
void ClearAll();
InfluenceCircle* Head();
int Count();

// Per-player visibility (set by the temple once built, cleared with a land).
void SetVisible(int player, bool visible);
void ClearVisibility();

// The middle line's alpha from the camera height in the world view (mode 1):
// nothing (−1) at 100 or below, 120 at 200 or above, linear between; 255 in
// the temple room (mode 0).
int AlphaFor(int mode, float cameraHeight);
// Draws every ring (mode 1 world view, 0 temple room) and advances the
// texture scroll by the frame time.
void Draw(int mode, float cameraHeight, int32_t frameMs);

// The hand's crossing of rings: makes a ripple on the boundary of a visible
// ring the hand point crossed since the last call; true when one was made.
bool UpdateCrossing(const TW3DVector& hand);
InfluenceRipple* Ripples();
// Ages the ripples by the frame time, deletes the spent ones and draws the rest.
void UpdateRipples(int32_t frameMs);
// One frame of a ripple's seven rings: sizes grow 10 units a second and
// wrap at 14, alphas fade with size and over the last second of life.
void StepRipple(InfluenceRipple* ripple, int32_t frameMs, int alphas[7]);

}  // namespace InfluenceRings
