// The one seam between the landscape vortices and the vortex effect's rule
// (UR_VortexAttract): an in-vortex that captures a thing hands its pull
// effect a VortexCapture through ParticleSteps::AddVortexCapture (the
// effect's target list gets a VortexObjectInfo carrying it); the rule carries
// the thing down its spiral and tells the vortex (its VortexTaker) that it
// took it.
//
// Contract: main (game) thread, inside the turn. GAME STATE: the capture is
// taken at the effect's next step alike on every machine. The vortex owns
// itself; the effect keeps no reference to it beyond that step.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class GameThing;

// What the rule asks of the vortex that made a capture.
class VortexTaker {
 public:
  virtual ~VortexTaker() = default;
  // The rule carries the thing from now on.
  virtual void TakeObject(GameThing* thing) = 0;
};

struct VortexCapture {
  GameThing* object = nullptr;
  uint8_t inFlight = 0;             // 1: the thing was flying when caught
  TW3DVector velocity{0, 0, 0};     // its velocity at the capture
  float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // its display matrix (rows, then translation)
  uint8_t giveBack = 0;             // 1: to be given back rather than swallowed
  VortexTaker* vortex = nullptr;    // told when the rule takes the thing (none: nobody)
};
