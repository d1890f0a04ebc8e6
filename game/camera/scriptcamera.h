// The script natives' view of the player's camera: ScriptCameraControl over
// the camera in force (TheCamera()); with no camera every operation does
// what the do-nothing base does.
// Contract: main (game) thread, inside the script host's turn. LOCAL-ONLY.
#pragma once

#include "game/core/kernel/scriptcamera.h"

class GCamera;

class GameScriptCamera final : public ScriptCameraControl {
 public:
  bool StartControl() override;
  void EndControl() override;
  bool InTemple() override;
  bool HasScriptCamera() override;
  void SetPosition(const TW3DVector& p) override;
  void SetFocus(const TW3DVector& p) override;
  void MovePosition(const TW3DVector& p, float seconds) override;
  void MoveFocus(const TW3DVector& p, float seconds) override;
  TW3DVector Position() override;
  TW3DVector Focus() override;
  bool HasArrived() override;
  bool StoredEntry(int32_t n, TW3DVector* eye, TW3DVector* focus) override;
  void StartDual(GameThingWithPos* a, GameThingWithPos* b) override;
  void UpdateDual(GameThingWithPos* a, GameThingWithPos* b) override;
  void ReleaseDual() override;
  void DualWithPoint(GameThingWithPos* a, const TW3DVector& point) override;
  void FaceObject(GameThingWithPos* thing, float distance, float seconds) override;
  void RunPath(int32_t n) override;
  void SetZone(const char* name) override;
  float InclusionDistance() override;
  void FollowPosition(GameThingWithPos* thing, float distance, bool now) override;
  void FollowFocus(GameThingWithPos* thing) override;
  void FollowPlayerFocus(int32_t player) override;
  void FollowPlayerPosition(int32_t player) override;
  void SetProperties(float distance, float speed, float headingRadians, bool behind) override;
  void Shake(const TW3DVector& p, float radius, float amplitude, float seconds) override;
  void SetFixedRotation(bool on, const TW3DVector& p) override;
  void SetLens(float radians, float seconds) override;
  void PlaceFromScript(const TW3DVector& eye, const TW3DVector& focus) override;
  TW3DVector ViewDirection() override;
  // The engine's point test against the view drawn last.
  bool PointInView(const TW3DVector& p) override;
};
