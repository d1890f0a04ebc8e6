// NoLocalControl: the explicit "none" of LocalControl (game/core/kernel/systems/localcontrol.h), the answers the
// game gives while the provider is not on this machine. The game state installs it.
// Contract: main (game) thread; the answers are local and feed nothing shared.
#pragma once

#include "game/core/kernel/systems/localcontrol.h"

// None: no local player, hand, panel, button or hidden gesture, no action held, pointer state 0; a camera
// input record of its own, the hand at its cursor (the camera takes the land under it for the hand's 3-D
// point); icons allowed, push-scrolling allowed, the hand in influence; no locked target, pick, hint or
// force effect; the pointer at (320, 240), never held, no front-end pointer; no totem move or uprooting
// sent, no force device, no session's hand orientation; a gesture drawn at a place (a script's or a gesture
// chest's) draws nothing.
class NoLocalControl : public LocalControl {
 public:
  InterfaceHand* LocalHand() override { return nullptr; }
  bool PointerOverPanel() override { return false; }
  bool FirstButtonActive() override { return false; }
  bool HiddenGestureAllowed() override { return false; }
  void StartHiddenScript() override {}
  void StopHandEffects() override {}
  void ShowOffers(const GestureOffer* /*offers*/) override {}
  int32_t LocalPlayerNumber() override { return -1; }
  // A record of its own, which nothing fills.
  CameraInput& CameraInputRecord() override { return input_; }
  bool IsActionActive(int32_t /*action*/) override { return false; }
  int32_t PointerState() override { return 0; }
  bool BothButtonsDown() override { return false; }
  void WarpCursor(int32_t /*x*/, int32_t /*y*/) override {}
  void SetCameraSteering(bool /*on*/) override {}
  bool InputSuspended() override { return false; }
  bool EditingMode() override { return false; }
  bool EdgeScrollOption() override { return false; }
  bool CameraIconOption() override { return true; }
  GameThingWithPos* PickCandidate() override { return nullptr; }
  bool HasLockedTarget() override { return false; }
  MapCoords StatusPosition() override { return MapCoords{}; }
  // The hand stands at the record's cursor.
  void HandScreenPosition(int32_t* x, int32_t* y) override {
    *x = CameraInputRecord().cursorX;
    *y = CameraInputRecord().cursorY;
  }
  bool HandWorldPoint(TW3DVector* /*out*/) override { return false; }
  void PlaceHandAt(int32_t /*x*/, int32_t /*y*/) override {}
  void StartForceEffect(int32_t /*effect*/) override {}
  void InterfaceHint(int32_t /*hint*/) override {}
  void ShowHand() override {}
  bool IconFrameAllowed() override { return true; }
  bool HandAllowsPushScroll() override { return true; }
  bool HandInInfluence() override { return true; }
  int32_t InterfaceButtonState() override { return 0; }
  // The middle of a 640 x 480 screen.
  void PointerPosition(int32_t* x, int32_t* y) override {
    *x = 320;
    *y = 240;
  }
  void HoldPointer(int32_t /*x*/, int32_t /*y*/) override {}
  void ReleasePointer() override {}
  void SetPlainCursor() override {}
  void FrontEndPointer(bool /*on*/) override {}
  bool FrontEndHoldsPointer() override { return false; }
  void SendTotemMove(Object* /*totem*/, float /*dy*/) override {}
  void SendUproot(Object* /*thing*/) override {}
  void PlayForceEffect(int32_t /*effect*/, bool /*endless*/) override {}
  void StopForceEffect(int32_t /*effect*/) override {}
  bool ForceEffectPlaying(int32_t /*effect*/) override { return false; }
  bool HandOrientation(int32_t /*networkPlayer*/, int32_t* /*value*/) override { return false; }
  // No mouse wheel, two buttons, no force-feedback mouse, no key down, hand
  // state 0; no hand demonstration plays, no gesture is drawn.
  bool MouseHasWheel() override { return false; }
  int32_t MouseButtonCount() override { return 2; }
  bool ForceFeedbackPresent() override { return false; }
  bool KeyDown(int32_t /*key*/) override { return false; }
  int32_t HandState() override { return 0; }
  void PlayHandDemo(const char* /*path*/, uint32_t /*task*/, bool /*pauseOnTrigger*/, bool /*keepHand*/) override {}
  bool HandDemoPlaying() override { return false; }
  bool TakeHandDemoTrigger() override { return false; }
  void StopHandDemo(uint32_t /*task*/) override {}
  void DrawGesture(int32_t /*gesture*/, const TW3DVector& /*at*/, float /*radius*/) override {}

 private:
  CameraInput input_;
};
