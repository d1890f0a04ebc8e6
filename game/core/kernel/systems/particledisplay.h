// The drawing of the running effects (game/particles/display): where an
// effect is drawn this frame (its position interpolated by the frame's
// fraction of the turn), its draw at a position, and the stretching link of
// a player's influence. It reads the effects and never changes them. And the
// local hand's effects: its power bands and a seed's effect it carries.
// Contract: main (game) thread. LOCAL. Headless the game state installs
// NoParticleDisplay (explicitly none); the drawn game installs its own.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

class GameThing;
class RZPSysInterface;

// The hand's particle effects object (the power bands drawn about the
// hand): created with the hand, drawn each frame, released with it.
class HandEffects {
 public:
  virtual ~HandEffects() = default;
  virtual void Draw(const TW3DMatrix& world, float scale) = 0;
};

class ParticleDisplay {
 public:
  virtual ~ParticleDisplay() = default;

  // False when the effect has no drawn position of its own.
  virtual bool DrawPosition(GameThing* effect, TW3DVector* out) = 0;

  virtual void DrawEffect(GameThing* effect, const TW3DVector& at) = 0;

  // Drawn this frame from `start` to `hand` in the player's colour with a
  // strength 0..1.
  virtual void DrawStretchLink(const TW3DVector& start, const TW3DVector& hand, uint32_t colour,
                               float strength) = 0;

  // The hand's effects object (the caller owns it); null when there is none.
  virtual HandEffects* CreateHandEffects() = 0;
  // A particle effect by number at a point, shown with the hand (the effect
  // table's own; the caller owns it).
  virtual RZPSysInterface* CreateHandEffect(int32_t number, const TW3DVector& at) = 0;
};
