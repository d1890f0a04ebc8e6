// What the script natives ask of the player's camera: claim and release it,
// place or ease its eye, focus and lens, follow things and players, frame
// two things, play recorded paths, shake it and read it back. Each operation
// of this class does nothing (or answers "no camera": the origin, arrived)
// and is what a machine without a camera (a headless game) acts on; the
// local game's camera (game/camera) overrides it.
// Contract: main (game) thread, inside the script host's turn. LOCAL-ONLY:
// the camera is this machine's view. Operations that change the camera
// never feed game state; the read-backs (position, focus, arrived,
// inclusion distance) differ between machines, and a script that branches
// on them can split a networked game: the natives pass them on only because
// scripts ask for them.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class GameThingWithPos;

class ScriptCameraControl {
 public:
  virtual ~ScriptCameraControl() = default;
  // Pushes a script camera unless the top mode refuses; true when made.
  virtual bool StartControl() { return false; }
  // Releases a dual camera on top, finishes a script camera (the player's
  // mode returns) and eases the lens back to the default over 0.5 s.
  virtual void EndControl() {}
  // The player is inside the temple (no script camera is made there).
  virtual bool InTemple() { return false; }
  // The top mode is a script camera.
  virtual bool HasScriptCamera() { return false; }

  virtual void SetPosition(const TW3DVector& /*p*/) {}
  virtual void SetFocus(const TW3DVector& /*p*/) {}
  virtual void MovePosition(const TW3DVector& /*p*/, float /*seconds*/) {}
  virtual void MoveFocus(const TW3DVector& /*p*/, float /*seconds*/) {}
  virtual TW3DVector Position() { return TW3DVector{}; }
  virtual TW3DVector Focus() { return TW3DVector{}; }
  virtual bool HasArrived() { return true; }
  // The eye then the focus of entry n of the camera file; false when missing.
  virtual bool StoredEntry(int32_t /*n*/, TW3DVector* /*eye*/, TW3DVector* /*focus*/) { return false; }

  virtual void StartDual(GameThingWithPos* /*a*/, GameThingWithPos* /*b*/) {}
  virtual void UpdateDual(GameThingWithPos* /*a*/, GameThingWithPos* /*b*/) {}
  virtual void ReleaseDual() {}
  virtual void DualWithPoint(GameThingWithPos* /*a*/, const TW3DVector& /*point*/) {}

  // The points in front of a thing, set at once (seconds < 0) or eased.
  virtual void FaceObject(GameThingWithPos* /*thing*/, float /*distance*/, float /*seconds*/) {}
  virtual void RunPath(int32_t /*n*/) {}
  virtual void SetZone(const char* /*name*/) {}
  virtual float InclusionDistance() { return 0.0f; }
  // distance < 0: 8 x the thing's display height. `now`: placed at once.
  virtual void FollowPosition(GameThingWithPos* /*thing*/, float /*distance*/, bool /*now*/) {}
  virtual void FollowFocus(GameThingWithPos* /*thing*/) {}
  virtual void FollowPlayerFocus(int32_t /*player*/) {}
  virtual void FollowPlayerPosition(int32_t /*player*/) {}
  virtual void SetProperties(float /*distance*/, float /*speed*/, float /*headingRadians*/, bool /*behind*/) {}
  virtual void Shake(const TW3DVector& /*p*/, float /*radius*/, float /*amplitude*/, float /*seconds*/) {}
  virtual void SetFixedRotation(bool /*on*/, const TW3DVector& /*p*/) {}
  virtual void SetLens(float /*radians*/, float /*seconds*/) {}
  // GCamera::SetPositionFromScript on whatever mode is on top.
  virtual void PlaceFromScript(const TW3DVector& /*eye*/, const TW3DVector& /*focus*/) {}
  // The camera's unit view direction.
  virtual TW3DVector ViewDirection() { return TW3DVector{0.0f, 0.0f, 1.0f}; }
  // The point lies in the camera's view (the engine's point test); no
  // camera sees nothing.
  virtual bool PointInView(const TW3DVector& /*p*/) { return false; }
  // The camera's within-rotation flag.
  virtual bool WithinRotation() { return false; }
};
