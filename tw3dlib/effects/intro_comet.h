// The comet of the opening scene: a bright head with a trail of nineteen
// sprites (a glow round the head and a wide flare behind it among them)
// that flies 3990 units along its direction, waits, then fades. The scene's
// scripted camera follows it.
//
// Contract: game thread, inside the frame. The module owns its one comet.
// Local-only: visuals (the camera point it offers is the scene's, which the
// opening scene reads; it never feeds game state).
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"
#include "tw3dlib/sprite/sprite.h"

struct IntroComet {
  static constexpr int kSprites = 20;
  static constexpr float kFlight = 3990.0f;
  enum State : int32_t { kFlying = 0, kWaiting = 1, kFading = 2, kGone = 4 };

  TW3DSprite sprites[kSprites];
  float baseSize[kSprites] = {};
  int baseAlpha[kSprites] = {};
  TW3DVector start{0.0f, 0.0f, 0.0f};
  TW3DVector direction{0.0f, 0.0f, 1.0f};
  TW3DVector head{0.0f, 0.0f, 0.0f};
  int32_t state = kFlying;
  int32_t travelled = 0;  // ms
  int32_t waitLeft = 0;   // ms
  int32_t fadeTime = 0;   // ms
  int32_t fadeElapsed = 0;
  int finalAlpha = 0;
  int alpha = 255;        // every sprite's alpha is scaled by alpha / 255
  bool done = false;      // the flight is over
  bool depthAlways = false;

  // The scene's settings: the wait after the flight, the fade's length and
  // the alpha it ends at.
  static void SetScene(int32_t waitMs, int32_t fadeMs, int finalAlpha);
  // The comet 4000 units back along the (normalised) direction from `at`.
  static IntroComet* Create(const TW3DVector& at, const TW3DVector& direction);
  static IntroComet* Get();
  static void Release();
  // The frame: flies, waits or fades, rebuilds the trail and queues the
  // comet (Queue).
  static void Update(int32_t frameMs);
  // Puts the comet on the sorted queue by its squared distance from the
  // camera (nothing once it is gone).
  static void Queue();
  // Draws the sprites (from the queue).
  static void Draw(void* comet);
  // Where the scripted camera sits: 150 units behind the head along the
  // direction and 30 above.
  static TW3DVector CameraPoint();
  // Sets the scripted camera's point to CameraPoint (untouched without a
  // comet).
  static void MoveCamera(TW3DVector* point);
  const TW3DVector& GetHead() const { return head; }
};
