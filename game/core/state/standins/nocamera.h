// NoCamera: the explicit "none" of CameraSystem (game/core/kernel/systems/camera.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/camera.h"

// None: scripts drive a do-nothing camera; no bookmarks, no camera turn; the hand's view looks down at 45
// degrees from (0, 50, -50) to the origin across the display's screen (a 90-degree field), the land under a
// screen point where that ray meets the world's ground height under the eye; no grip, drag, hand view, icon
// or key flags, no kept target, no creature camera.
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
  TW3DVector Eye() override { return TW3DVector{0.0f, 50.0f, -50.0f}; }
  TW3DVector Focus() override { return TW3DVector{}; }
  float NearDistance() override { return 1.0f; }
  TW3DVector PointerRay(float x, float y) override;
  bool ProjectToScreen(const TW3DVector& /*point*/, float* /*x*/, float* /*y*/) override { return false; }
  bool ScreenToLand(float x, float y, TW3DVector* point) override;
  int32_t HandManipulation() override { return 0; }
  int32_t DragState() override { return 0; }
  float HandViewBlend() override { return 0.0f; }
  int32_t IconFlags() override { return 0; }
  int32_t KeyFlags() override { return 0; }
  bool KeepsTarget() override { return false; }
  void PushCreatureCamera(GameThing* /*creature*/) override {}
  void PopCamera() override {}
};
