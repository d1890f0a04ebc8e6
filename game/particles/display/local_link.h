// What the particle drawing asks of this machine: the milliseconds of the
// last drawn frame, the fraction of the present turn already passed, the
// local player's hand and the pulse of script highlights (the camera is the
// engine's). The drawn game installs its answers; by default a frame takes
// no time and there is no hand.
//
// Contract: main thread only. LOCAL: the answers may differ between machines
// and reach drawing only (the state's answers are PSysGameLink's). The
// installed object is owned by whoever installs it and must outlive its
// installation.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class PSysLocalLink {
 public:
  virtual ~PSysLocalLink() = default;
  virtual int32_t FrameMilliseconds() { return 0; }
  virtual float DrawFraction() { return 0.0f; }
  // False when there is none.
  virtual bool LocalHandPosition(TW3DVector*) { return false; }
  // 0.4..1.
  virtual float ScriptHighlightPulse() { return 1.0f; }
};

// The installed link (a default one when none is installed).
PSysLocalLink& PSysLocal();
// Installs a link (none: the default answers again).
void PSysSetLocalLink(PSysLocalLink* link);
