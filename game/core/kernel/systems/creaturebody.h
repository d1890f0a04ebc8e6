// A creature's 3-D body as the local hand meets it: its size and reach, the
// ray against it, its seat and limbs, its stroke spots, the reactions it
// plays and the moment it takes a thing from the hand.
// Contract: main (game) thread; the creatures' provider owns each body.
// LOCAL: the body as this machine draws it; game state never asks it.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

// A ray's hit on a body or a thing's mesh.
struct HandRayHit {
  TW3DVector point{};
  TW3DVector normal{};
  float distance = 0.0f;
  uint8_t record[40] = {};  // the hit as the body reports it (command 99)
};

class HandCreatureBody {
 public:
  virtual ~HandCreatureBody() = default;
  virtual float Size() = 0;
  virtual float Radius() = 0;
  // 0: the body does not accept a hand now.
  virtual int32_t Touchable() = 0;
  virtual bool IntersectRay(const TW3DVector& from, const TW3DVector& direction, HandRayHit* hit) = 0;
  virtual TW3DVector SeatPoint() = 0;
  // The body's limb point nearest `point`.
  virtual TW3DVector LimbPointNear(const TW3DVector& point) = 0;
  // The nine stroke spots' bone positions; false when the body has none.
  virtual bool StrokeSpots(TW3DVector spots[9]) = 0;
  virtual bool IsInPhysicalAction() = 0;
  virtual float AnimationProgress() = 0;
  // True when the reaction started.
  virtual bool PlayReaction(int32_t animation, int32_t side) = 0;
  virtual void SetFaceExpression(int32_t expression, int32_t milliseconds) = 0;
  virtual void SetLookPoint(const TW3DVector& point) = 0;
  virtual void ExtraUpdate() {}
  virtual TW3DVector ReceivePoint(const TW3DVector& towards) { return towards; }
  // The kind of the body's current action (15: taking a thing from the
  // hand) and how far, in signed milliseconds, its animation stands from
  // the moment of taking it, with the turn's fraction interpolated.
  virtual int32_t CurrentActionKind() { return 0; }
  virtual float MillisecondsFromHandOver(float /*turnFraction*/) { return 0.0f; }
};
