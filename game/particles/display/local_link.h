// What the particle drawing asks of this machine: the milliseconds of the
// last drawn frame, the fraction of the present turn already passed, the
// local player's hand (its place, scale, the interface's requests for its
// glow and selection sparkle, its force-feedback effects), the listener and
// the pulse of script highlights. The drawn game installs its answers; by
// default a frame takes no time and there is no hand.
//
// Contract: main thread only. LOCAL: the answers may differ between machines
// and reach drawing only (the state's answers are PSysGameLink's). The
// installed object is owned by whoever installs it and must outlive its
// installation.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

class GPlayer;

class PSysLocalLink {
 public:
  virtual ~PSysLocalLink() = default;
  virtual int32_t FrameMilliseconds() { return 0; }
  virtual float DrawFraction() { return 0.0f; }
  // False when there is none.
  virtual bool LocalHandPosition(TW3DVector*) { return false; }
  // 0.4..1.
  virtual float ScriptHighlightPulse() { return 1.0f; }

  // The local interface has a hand; its scale.
  virtual bool HasLocalHand() { return false; }
  virtual float LocalHandScale() { return 1.0f; }
  // The camera's position (false without one).
  virtual bool CameraPosition(TW3DVector*) { return false; }
  // The local player (none: the neutral colours).
  virtual GPlayer* LocalPlayer() { return nullptr; }
  // The hand's glow: the interface's glow request, a ready or flagged spell
  // seed, the latched hand flag, or a held seed of info kind 4.
  virtual bool HandGlowRequested() { return false; }
  // The selection sparkle: the latched hand flag or the creature flag.
  virtual bool HandSelectionRequested() { return false; }
  // Whether an interface status is the local player's.
  virtual bool IsLocalStatus(const void*) { return false; }
  // The local interface's force-feedback effects.
  virtual void StartForceEffect(int32_t /*number*/, uint32_t /*iterations*/) {}
  virtual void StopForceEffect(int32_t /*number*/) {}
  virtual bool ForceEffectPlaying(int32_t /*number*/) { return false; }
  virtual void AdjustForceEffect(int32_t /*number*/, float /*value*/) {}

  // The hand's world matrix (false without a hand).
  virtual bool LocalHandMatrix(TW3DMatrix*) { return false; }
  // The camera's matrix (the inverse of the view) and near distance.
  virtual bool CameraMatrix(TW3DMatrix*) { return false; }
  virtual float CameraNearDistance() { return 3.5f; }
  // The local player's colour (ARGB).
  virtual uint32_t LocalPlayerColour() { return 0xFFFFFFFFu; }
  // Whether a worship-spell icon of the local player's temple is being
  // charged by the local hand, and the highest charge of those icons.
  virtual bool HandCharging(float* /*level*/) { return false; }
  // The hand holds a thing of info kind 3 or 10, or a spell seed.
  virtual bool HandHoldsFlowObject() { return false; }
};

// The installed link (a default one when none is installed).
PSysLocalLink& PSysLocal();
// Installs a link (none: the default answers again).
void PSysSetLocalLink(PSysLocalLink* link);
