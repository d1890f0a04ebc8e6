// What the camera asks of its neighbours (the interface, the hand, the key
// bindings, the game's frame clock, the sound manager, the things of the
// world) and the input the game gathers for it each frame.
//
// Contract: main (game) thread. LOCAL-ONLY: the camera is this machine's
// view; it reads game things but never changes game state, and whatever it
// sends to other machines goes through the command packet by its callers.
// The neighbours object is owned by the game (the null one answers "nothing
// there"); the input record is module-wide and filled by the game's input
// step (wheel and motion sums, cursor, third-button flag).
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class GameThing;
class GameThingWithPos;

// Binding actions the camera polls (numbers of the key-binding table).
enum CameraAction : int32_t {
  kCamActionGrab = 1,
  kCamActionAction = 2,
  kCamActionZoomIn = 3,
  kCamActionZoomOut = 4,
  kCamActionModifier = 6,
  kCamActionLeft = 7,
  kCamActionRight = 8,
  kCamActionForward = 9,
  kCamActionBack = 10,
  kCamActionPitchDown = 11,
  kCamActionPitchUp = 12,
  kCamActionTurnA = 13,
  kCamActionTurnB = 14,
  kCamActionOrbit = 15,
  kCamActionTurnKey = 16,
};

// Pointer states of the interface the camera reads.
inline constexpr int32_t kPointerCreatureInteraction = 19;
inline constexpr int32_t kPointerGripLandscape = 20;
inline constexpr int32_t kPointerTwoButton = 22;
inline constexpr int32_t kPointerGrabHeld = 27;

struct CameraTown {
  int32_t id;
  bool hasPosition;  // a centre building or a fallback thing
  MapCoords position;
};

class CameraNeighbours {
 public:
  virtual ~CameraNeighbours() = default;
  // Input.
  virtual bool IsActionActive(int32_t /*action*/) { return false; }
  virtual int32_t PointerState() { return 0; }
  virtual bool BothButtonsDown() { return false; }
  virtual void WarpCursor(int32_t /*x*/, int32_t /*y*/) {}
  virtual void SetCameraSteering(bool /*on*/) {}
  // The game.
  virtual int32_t FrameMilliseconds() { return 33; }
  virtual int32_t LastFrameMilliseconds() { return FrameMilliseconds(); }
  virtual int32_t TempleState() { return 0; }
  virtual bool EditingMode() { return false; }
  virtual bool EdgeScrollOption() { return false; }
  virtual bool CameraIconOption() { return true; }
  virtual int32_t LetterboxBars() { return 0; }  // pixels of both bars together
  virtual bool ScriptHoldsWidescreen() { return false; }
  virtual bool InputSuspended() { return false; }
  // The local interface and hand.
  virtual GameThingWithPos* PickCandidate() { return nullptr; }
  virtual bool HasLockedTarget() { return false; }
  virtual MapCoords StatusPosition() { return MapCoords{}; }
  virtual void HandScreenPosition(int32_t* x, int32_t* y);
  virtual void PlaceHandAt(int32_t /*x*/, int32_t /*y*/) {}
  virtual void StartForceEffect(int32_t /*effect*/) {}
  // The local interface status gives a hint (21: the creature fight).
  virtual void InterfaceHint(int32_t /*hint*/) {}
  virtual std::vector<CameraTown> LocalTowns() { return {}; }
  // Sound and help.
  virtual void PlaySample(int32_t /*bank*/, int32_t /*sample*/, const TW3DVector* /*at*/) {}
  virtual void RecordHelpEvent(int32_t /*event*/) {}
  // Things.
  virtual float DisplayHeight(GameThingWithPos* /*thing*/) { return 2.0f; }
  // The display object's world position, when the thing has one.
  virtual bool DisplayPosition(GameThingWithPos* /*thing*/, TW3DVector* /*out*/) { return false; }
  virtual float Radius(GameThingWithPos* /*thing*/) { return 30.0f; }
  virtual bool IsCreature(GameThing* thing);
  virtual bool IsObject(GameThingWithPos* /*thing*/) { return true; }
  // The heading (16-bit angle, 2048ths of a turn) of a wall-hugging mobile; false for others.
  virtual bool MobileHeading(GameThingWithPos* /*thing*/, int32_t* /*heading*/) { return false; }
  virtual float Heading(GameThingWithPos* /*thing*/) { return 0.0f; }
  virtual bool IsHeadingLocked(GameThingWithPos* /*thing*/) { return false; }
  // A flock's leader position and first member; false for anything else.
  virtual bool FlockLeader(GameThingWithPos* /*thing*/, MapCoords* /*leader*/, GameThingWithPos** /*first*/) {
    return false;
  }
  // A creature's life and the two values of its physical status record.
  virtual void CreatureStatus(GameThingWithPos* /*creature*/, float* life, float* first, float* second) {
    *life = 1.0f;
    *first = 0.0f;
    *second = 0.0f;
  }
  // A villager's life and the two values of its status record; false for
  // anything that is not a villager.
  virtual bool VillagerStatus(GameThingWithPos* /*thing*/, float* /*life*/, float* /*first*/, float* /*second*/) {
    return false;
  }
  // The creature status overlay (four-bar flag, show level, three values).
  virtual void CreatureStatusOverlay(int32_t /*fourBars*/, int32_t /*level*/, float /*a*/, float /*b*/, float /*c*/) {}
  virtual void ShowHand() {}
  // The fight lock's overlay: one fighter's status at a show level.
  virtual void FighterStatusOverlay(GameThingWithPos* /*creature*/, int32_t /*level*/) {}
  // The icon and help drawing.
  // The hand's 3-D point; the stand-in is the land under the hand's screen place.
  virtual bool HandWorldPoint(TW3DVector* out);
  // False while the icons may not be drawn: no local player or interface,
  // the game not running, the hand hidden, the interface inactive, the game
  // paused or a menu box holding the input.
  virtual bool IconFrameAllowed() { return true; }
  // The hand's state allows push-scrolling (the steering icons show).
  virtual bool HandAllowsPushScroll() { return true; }
  // The interface's in-influence flag.
  virtual bool HandInInfluence() { return true; }
  // The interface's button state: 0 none, 1 grab, 2 action, 3 both.
  virtual int32_t InterfaceButtonState() { return 0; }
  // The mouse-picture row of a binding action's glyph (the default glyph 0).
  virtual int32_t ActionGlyphRow(int32_t /*action*/) { return 0; }
  // The caption of the locked-target hint, the shorter table's when `shorter`.
  virtual const char16_t* LockedTargetCaption(bool /*shorter*/) { return u""; }
  // An in-game dialog box is open and hides the help bubbles.
  virtual bool DialogHidesHelp() { return false; }
  // The language is an Asian one (taller help text).
  virtual bool AsianLanguage() { return false; }
  // A key's name (at most `size` - 1 characters), by the key bindings' rule.
  virtual void KeyName(int32_t key, char16_t* out, int size);
  // A player's hand point (computer players' hands for the script camera).
  virtual bool PlayerHandPoint(int32_t /*player*/, MapCoords* /*out*/) { return false; }
};

// The neighbours in force (a null set until the game installs its own).
CameraNeighbours& Neighbours();
void SetCameraNeighbours(CameraNeighbours* neighbours);

// The input the game gathers for the camera.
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
CameraInput& CameraInputState();
