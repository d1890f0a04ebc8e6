// The local camera (game/camera), made at a session's camera start: its
// turn and frame, what scripts drive it through, where it is, and the view
// the local hand moves in (the eye, the pointer's ray, the land under a
// screen point, the main mode's grip and drag).
// Contract: main (game) thread. LOCAL: its answers never feed game state.
// Headless the game state installs NoCamera (explicitly none); the drawn
// game installs its camera service.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class GameThing;
class ScriptCameraControl;

class CameraSystem {
 public:
  virtual ~CameraSystem() = default;

  // This machine's camera position: false when there is none (headless).
  virtual bool CameraPosition(TW3DVector* out) = 0;

  // The camera moved this frame, no dynamic light is on and the camera mode
  // follows no thing.
  virtual bool CameraMovedUnfollowed() = 0;

  // What the script natives act on (never null): a camera that is not
  // there answers with the do-nothing ScriptCameraControl.
  virtual ScriptCameraControl& ScriptCamera() = 0;

  virtual void Start() = 0;

  virtual void Stop() = 0;

  // The turn's camera step: its mode stack purged, then the modes' turn.
  virtual void ProcessTurn() = 0;

  // The bookmarks' turn (their flights and markers), earlier in the turn.
  virtual void ProcessBookmarks() = 0;

  virtual void FrameUpdate() = 0;

  // Told every land point picked under the pointer.
  virtual void LandPicked(const TW3DVector& point) = 0;

  // What the pointer's tips ask: the main mode is on top; what a drag would
  // do (0x1 turn, 0x2 pitch); what the player may do (0x1 pitch, 0x2 turn,
  // 0x4 zoom); the screen centre's ray meets the land; the view's distance
  // and pitch.
  virtual bool MainCameraOnTop() = 0;
  virtual int32_t HoverKinds() = 0;
  virtual int32_t CameraControlFlags() = 0;
  virtual bool CentreRayHitsLand() = 0;
  virtual float ViewDistance() = 0;
  virtual float ViewPitch() = 0;

  // ---- the view the local hand moves in ----
  virtual TW3DVector Eye() = 0;
  virtual TW3DVector Focus() = 0;
  virtual float NearDistance() = 0;
  // The unit ray from the eye through a screen point.
  virtual TW3DVector PointerRay(float x, float y) = 0;
  // A world point on the screen; false when behind the eye.
  virtual bool ProjectToScreen(const TW3DVector& point, float* x, float* y) = 0;
  // The land under a screen point; false when the ray meets none.
  virtual bool ScreenToLand(float x, float y, TW3DVector* point) = 0;
  // The main mode's hand grip (bit 0: the hand grips the camera) and drag
  // state (3: panning), the blend towards the close look at the hand, the
  // icon flags, the key flags and whether the camera keeps its target.
  virtual int32_t HandManipulation() = 0;
  virtual int32_t DragState() = 0;
  virtual float HandViewBlend() = 0;
  virtual int32_t IconFlags() = 0;
  virtual int32_t KeyFlags() = 0;
  virtual bool KeepsTarget() = 0;
  // The close camera on a creature the hand touches, and back.
  virtual void PushCreatureCamera(GameThing* creature) = 0;
  virtual void PopCamera() = 0;

  // ---- a dance's hold on the camera ----
  // The dance's turn tells this machine's camera (nothing comes back): its
  // camera key action while a script holds it (the dance camera mode takes
  // the camera unless one of this dance's runs), the script letting go of
  // it (the camera goes back), its removal (its mode ends).
  virtual void DanceCameraCue(const GameThing* /*dance*/) {}
  virtual void DanceCameraReleased(const GameThing* /*dance*/) {}
  virtual void DanceCameraEnded(const GameThing* /*dance*/) {}
};
