// The camera as the game's local service: made at a session's camera start
// (at the land's start point, then flown to show it), stepped twice a turn
// (the bookmarks; later purge, modes, help flags) and once a frame (update at the
// start of rendering, the top mode's input step after it).
// Contract: main (game) thread; owned by the local game object, which puts
// it in its services record. LOCAL-ONLY: nothing here feeds game state.
#pragma once

#include <cstdint>
#include <memory>

#include "game/camera/dancecamera.h"
#include "game/camera/gcamera.h"
#include "game/camera/scriptcamera.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/state/standins/nocamera.h"

class PlayerCamera final : public NoCamera {
 public:
  ~PlayerCamera() override;
  // Where the next Start puts the camera, and the place it then shows.
  void SetStartPlace(const MapCoords& start, const TW3DVector& show) {
    start_ = start;
    show_ = show;
  }
  void Start() override;
  void Stop() override;
  void ProcessTurn() override;
  void ProcessBookmarks() override;
  void FrameUpdate() override;
  // The script natives act on the camera in force (nothing while none is).
  ScriptCameraControl& ScriptCamera() override { return scriptCamera_; }
  // The view the local hand moves in, from the camera in force (without one
  // the none's view); the land under a screen point is the land display's
  // pick.
  bool MainCameraOnTop() override;
  TW3DVector Eye() override;
  TW3DVector Focus() override;
  TW3DVector PointerRay(float x, float y) override;
  bool ProjectToScreen(const TW3DVector& point, float* x, float* y) override;
  bool ScreenToLand(float x, float y, TW3DVector* point) override;
  int32_t HandManipulation() override;
  int32_t DragState() override;
  float HandViewBlend() override;
  int32_t IconFlags() override;
  void DanceCameraCue(const GameThing* dance) override;
  void DanceCameraReleased(const GameThing* dance) override;
  void DanceCameraEnded(const GameThing* dance) override;
  const DanceCameras& Dances() const { return dances_; }
  // From the world display step, inside the frame: draws the force-field
  // wall, queues the bookmark markers and shows a locked fight's status.
  void DrawMarkers();
  // The top mode's input step; flags 0x20 with binding action 6, 0x10 with 15.
  void FrameInput(uint32_t flags);

  GCamera* Camera() const { return camera_.get(); }
  bool Exists() const { return camera_ != nullptr; }
  int32_t turns = 0;
  int32_t updates = 0;

 private:
  std::unique_ptr<GCamera> camera_;
  GameScriptCamera scriptCamera_;
  DanceCameras dances_;
  MapCoords start_;
  TW3DVector show_{};
};
