// TW3DSmokePlume: the rising plume of ten camera-facing puffs that smoke and
// fire objects, chimneys, the creature and the temple show at a point. Each
// frame the puffs age, rise, drift with a random wind (or the gust the game
// sets near its point), grow, spin and fade, and are reborn at the source; a
// plume the game sets ending (state 2) hides every reborn puff and, once no
// puff is drawn, is finished (state 3) and no longer queued.
//
// Contract: game thread only. A plume is one engine block made by Create and
// given back by Free (with its ten sprites); the material is not owned.
// Local-only: the plume's wind, ages and puffs are visuals drawn by the frame
// time and the visual random numbers, and never feed game state.
#pragma once

#include <cstdint>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;
struct TW3DSprite;

struct TW3DSmokePlume : TW3DMem {
  static constexpr int kPuffs = 10;
  static constexpr int32_t kStateLive = 0;
  static constexpr int32_t kStateEnding = 2;
  static constexpr int32_t kStateFinished = 3;
  static constexpr int32_t kPuffLife = 900;

  TW3DVector source;
  int32_t state;
  TW3DSprite* puffs;
  uint8_t hidden[kPuffs];
  int32_t age[kPuffs];
  float spin[kPuffs];
  uint8_t spinDirection[kPuffs];
  TW3DVector velocity[kPuffs];
  TW3DMaterial* material;
  TW3DVector drift;
  float sizeFactor;
  uint8_t calm;
  uint8_t fountain;
  uint32_t colour;  // RGB of the puffs
  float puffSize[kPuffs];  // each puff's current size (its sprite's scale)

  // A plume at `position` (null: the origin); null when memory runs out.
  static TW3DSmokePlume* Create(const TW3DVector* position);
  static void Free(TW3DSmokePlume* plume);
  // Into the renderer's sorted queue by the squared distance from the eye,
  // unless finished (without a queue it draws at once).
  static void QueueDraw(TW3DSmokePlume* plume);
  static void ResetPuffFlags(TW3DSmokePlume* plume);
  // One frame of the puffs, `frameMs` the frame time in milliseconds:
  // answers the number of puffs drawn.
  static int32_t Draw(TW3DSmokePlume* plume, int32_t frameMs);
  // The queue's call-back: Draw with the renderer's frame time.
  static void DrawQueued(void* plume);

  // The gust the game blows through the plumes near a point: strength is
  // the direction's length x 0.1, clamped to 0.5..5.
  static void SetGust(const TW3DVector& point, const TW3DVector& direction);
  static void ResetGust();
};
