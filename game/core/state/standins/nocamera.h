// NoCamera: the explicit "none" of CameraSystem (game/core/kernel/systems/camera.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/camera.h"

// None: scripts drive a do-nothing camera; no bookmarks, no camera turn.
class NoCamera : public CameraSystem {
 public:
  bool CameraPosition(TW3DVector* /*out*/) override { return false; }
  bool CameraMovedUnfollowed() override { return false; }
  ScriptCameraControl& ScriptCamera() override;
  void Start() override {}
  void Stop() override {}
  void ProcessTurn() override {}
  void ProcessBookmarks() override {}
  void FrameUpdate() override {}
  void LandPicked(const TW3DVector& /*point*/) override {}
  bool MainCameraOnTop() override { return false; }
  int32_t HoverKinds() override { return 0; }
  int32_t CameraControlFlags() override { return 0x7; }
  bool CentreRayHitsLand() override { return false; }
  float ViewDistance() override { return 0.0f; }
  float ViewPitch() override { return 0.0f; }
};
