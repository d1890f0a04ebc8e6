// CreatureRoomBody: the creature's own body in its temple room, a copy of
// the one the land shows that the room poses on its own: its idle poses
// by the fire, its turns to the fire or to the camera, where it looks and
// its odd fidget. The room's poses are this machine's alone, so the copy
// never touches the creature or its game body.
//
// Contract: main thread, inside the drawn frame; local-only. The room owns
// the body it is handed (CreatureRoomServices::makeBody) until it closes.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class CreatureRoomBody {
 public:
  virtual ~CreatureRoomBody() = default;
  // A standing pose played on (`mirrored`: its other-handed variant).
  virtual void StartStaticAnimation(int32_t animation, bool mirrored) = 0;
  virtual void FinishStaticAnimation() = 0;
  // Its heading (radians, as HeadingTo gives them) and a turn to another.
  virtual float Heading() const = 0;
  virtual void TurnToHeading(float heading) = 0;
  // Busy with a move of its own (a turn or a pose ending): no new turn.
  virtual bool InPhysicalAction() const = 0;
  // Where it looks (null: ahead).
  virtual void SetLookPoint(const TW3DVector* point) = 0;
  virtual void SetNextIndividualAnimation(int32_t animation) = 0;
  // Its time moved on, and drawn lit by the colour (ARGB); false when
  // there is nothing to draw.
  virtual void Advance(int32_t milliseconds) = 0;
  virtual bool Draw(uint32_t light) = 0;

  // The heading that faces from `from` towards `to` across the floor.
  static float HeadingTo(const TW3DVector& from, const TW3DVector& to);
};
