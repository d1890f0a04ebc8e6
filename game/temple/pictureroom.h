// The picture rooms (challenges, options, saved games, credits,
// multiplayer): a domed round room entered through a hub door, whose camera
// orbits the room's centre after its opening flight. PictureRoomBase opens
// the room's scene with its dome (and an extra mesh when one is named) and
// gives the room a ChallengeRoomCamera: turned and raised by the camera
// keys or by dragging on the wall or floor, the view tilting with the
// height, flying up to a control that asks for focus (the progress value
// rising to 1) and back on any key or click, and starting the leaving
// flight to the hub on a press at the room's exit direction.
//
// Contract: main thread; local-only.
#pragma once

#include <string>

#include "game/temple/innercamera.h"
#include "game/temple/templeroombase.h"

class ChallengeRoomCamera : public InnerCamera {
 public:
  void Load(const std::string& pathName) override;
  void EnsurePath() override { ResetView(); }
  void Fly(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x, int32_t y,
           bool holdsPointer) override;
  int32_t ApplyRequestedState(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x,
                              int32_t y, bool holdsPointer) override;
  // The orbit's eye and target about `origin`, blended towards the focus.
  void ComputeView(TW3DVector* eyeOut, TW3DVector* targetOut, const TW3DVector& origin);
  void ResetView();

  SmoothFloat yaw, tilt, height;
  float yawTarget = 0.0f, tiltTarget = 0.6f, heightTarget = 6.0f;
  float minimumHeight = 9.0f, maximumHeight = 80.0f;
  int32_t chosenExit = -1;
  int32_t exitSector = 3;
  // The sector pointed at when it is the exit, else -1.
  int32_t pointedExit = -1;
  TW3DVector lowEye{0, -7, 8}, highEye{0, 7, 10}, lowTarget{0, 6, -4}, highTarget{0, -6, -4};
  bool centreMode = false;
  TW3DVector centre{};
  bool dragRelease = false;

 private:
  float PathYaw();
};

class PictureRoomBase : public TempleRoomBase {
 public:
  PictureRoomBase(const std::string& name, TempleRoomShared& shared);
  ~PictureRoomBase() override;

  bool IsReady() override { return true; }
  int32_t DrawScene() override;
  void Unload() override { LeavePictureRoom(); }
  // Opens the scene, dome and extra mesh; the picture camera in place of
  // the plain one, loaded with the camera path and the room's settings.
  void LoadPictureRoom();
  void LeavePictureRoom();

  ChallengeRoomCamera* PictureCamera() { return dynamic_cast<ChallengeRoomCamera*>(Camera()); }
  int32_t PreviewedPicture() const { return previewedPicture_; }

 protected:
  float minimumHeight_ = 9.0f, maximumHeight_ = 80.0f;
  TW3DVector centre_{};
  std::string cameraPath_, mainMesh_, domeMesh_, extraMesh_, glowFile_, floorMesh_;
  int32_t exitSector_ = 3;
  bool centreMode_ = false;
  TW3DVector lowEye_{0, -7, 8}, highEye_{0, 7, 10}, lowTarget_{0, 6, -4}, highTarget_{0, -6, -4};
  int32_t previewedPicture_ = -1;

 private:
  TempleScene dome_, extra_;
};
