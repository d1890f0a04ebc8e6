// This machine's control of its player: the local hand beside the local
// controller, its pointer and buttons, the gesture offers and effects, and
// the input the camera moves by (the bound actions, the pointer and the
// frame's input record).
// Contract: main (game) thread. LOCAL: game state never asks it. Headless
// the game state installs NoLocalControl (explicitly none); the drawn game
// installs its own.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class GameThingWithPos;
struct GestureOffer;
class InterfaceHand;
class Object;

// The input the game gathers for the camera once a frame.
struct CameraInput {
  int32_t wheelSum = 0;        // 120 a notch since the main camera last took it
  int32_t motionX = 0;         // cursor motion since the last frame (warps excluded)
  int32_t motionY = 0;
  int32_t cursorX = 0;         // cursor position, pixels
  int32_t cursorY = 0;
  bool thirdButton = false;    // a fly-to press (the grab button's double click)
  bool hasFocus = true;
  bool cursorInWindow = false; // the cursor may leave the window (windowed play)
};

class LocalControl {
 public:
  virtual ~LocalControl() = default;

  // LOCAL: the hand beside this machine's controller (game/control); null:
  // none.
  virtual InterfaceHand* LocalHand() = 0;

  virtual bool PointerOverPanel() = 0;

  virtual bool FirstButtonActive() = 0;

  // The hidden gesture: the first land, single player, story scripts on.
  virtual bool HiddenGestureAllowed() = 0;

  virtual void StartHiddenScript() = 0;

  virtual void StopHandEffects() = 0;

  virtual void ShowOffers(const GestureOffer* offers) = 0;

  // This machine's player (-1: none).
  virtual int32_t LocalPlayerNumber() = 0;

  // ---- the input: bound actions, the pointer, the frame's record ----
  // The record the game's input step fills once a frame and the camera takes.
  virtual CameraInput& CameraInputRecord() = 0;
  // A binding action (a number of the key-binding table) is held.
  virtual bool IsActionActive(int32_t action) = 0;
  // The local interface's pointer state (0: none).
  virtual int32_t PointerState() = 0;
  // Both buttons as the local controller last took them.
  virtual bool BothButtonsDown() = 0;
  // Puts the cursor at a screen point; the jump is no motion.
  virtual void WarpCursor(int32_t x, int32_t y) = 0;
  virtual void SetCameraSteering(bool on) = 0;
  virtual bool InputSuspended() = 0;
  virtual bool EditingMode() = 0;
  // The player's options: scrolling at the screen's edge, the camera icons.
  virtual bool EdgeScrollOption() = 0;
  virtual bool CameraIconOption() = 0;

  // ---- the local interface and hand ----
  // The thing the pointer would pick (null: none) and a locked target.
  virtual GameThingWithPos* PickCandidate() = 0;
  virtual bool HasLockedTarget() = 0;
  // The land place the status panel reports.
  virtual MapCoords StatusPosition() = 0;
  virtual void HandScreenPosition(int32_t* x, int32_t* y) = 0;
  // The hand's 3-D point when the hand knows one; false: the land under the
  // hand's screen place stands for it.
  virtual bool HandWorldPoint(TW3DVector* out) = 0;
  virtual void PlaceHandAt(int32_t x, int32_t y) = 0;
  virtual void StartForceEffect(int32_t effect) = 0;
  // The interface status gives a hint (21: the creature fight).
  virtual void InterfaceHint(int32_t hint) = 0;
  virtual void ShowHand() = 0;
  // False while the icons may not be drawn: no local player or interface,
  // the game not running, the hand hidden, the interface inactive, the game
  // paused or a menu box holding the input.
  virtual bool IconFrameAllowed() = 0;
  // The hand's state allows push-scrolling (the steering icons show).
  virtual bool HandAllowsPushScroll() = 0;
  // The interface's in-influence flag.
  virtual bool HandInInfluence() = 0;
  // The interface's button state: 0 none, 1 grab, 2 action, 3 both.
  virtual int32_t InterfaceButtonState() = 0;

  // ---- the pointer the local hand follows ----
  // The pointer's screen point.
  virtual void PointerPosition(int32_t* x, int32_t* y) = 0;
  // Holds the engine's pointer at a screen point (-1, -1: where it is), and
  // lets it go.
  virtual void HoldPointer(int32_t x, int32_t y) = 0;
  virtual void ReleasePointer() = 0;
  virtual void SetPlainCursor() = 0;
  // The front end's own pointer shown or hidden, and whether the front end
  // holds the pointer now (the hand then neither moves nor shows).
  virtual void FrontEndPointer(bool on) = 0;
  virtual bool FrontEndHoldsPointer() = 0;

  // ---- what the local hand sends and plays ----
  // The hand moves a totem by `dy` and pulls a thing out of the ground: the
  // command of each (none exists yet).
  virtual void SendTotemMove(Object* totem, float dy) = 0;
  virtual void SendUproot(Object* thing) = 0;
  // The force effects of the hand (an endless one plays until stopped).
  virtual void PlayForceEffect(int32_t effect, bool endless) = 0;
  virtual void StopForceEffect(int32_t effect) = 0;
  virtual bool ForceEffectPlaying(int32_t effect) = 0;
  // The hand-orientation value of a network player's record, when a session
  // exists and gives that player's record.
  virtual bool HandOrientation(int32_t networkPlayer, int32_t* value) = 0;

  // ---- what the scripts ask of this machine's input and hand ----
  // The input devices: the mouse's wheel and buttons, a force-feedback
  // mouse, a key of the engine's 256-entry key-down table (0..255).
  virtual bool MouseHasWheel() = 0;
  virtual int32_t MouseButtonCount() = 0;
  virtual bool ForceFeedbackPresent() = 0;
  virtual bool KeyDown(int32_t key) = 0;
  // The local player's hand state number.
  virtual int32_t HandState() = 0;
  // A recorded hand demonstration (a file ".\Data\HandDemo\<name>.hnd")
  // played by the local interface for a task: `keepHand` leaves the hand as
  // it is, otherwise it is first put back to its ordinary state; `pauseOnTrigger`
  // holds the playing at a trigger point until the trigger is taken. A
  // demonstration ends when its task stops.
  virtual void PlayHandDemo(const char* path, uint32_t task, bool pauseOnTrigger, bool keepHand) = 0;
  virtual bool HandDemoPlaying() = 0;
  // The playing demonstration reached a trigger point since last asked.
  virtual bool TakeHandDemoTrigger() = 0;
  virtual void StopHandDemo(uint32_t task) = 0;
  // A gesture's glyph drawn as particles of that radius at a point, in the
  // local player's colour.
  virtual void DrawGesture(int32_t gesture, const TW3DVector& at, float radius) = 0;
};
