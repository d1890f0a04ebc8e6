// GInterface: turns one player's mouse input into commands. The local
// interface (the one with a local link) queues the frame's input messages,
// keeps the pick record (what is under the pointer), runs the interaction
// state machine and sends commands; the command handlers (interfacecommands.h)
// carry them out at the next turn on every machine, on the interface of the
// player that sent them.
// Contract: main (game) thread. The input side (messages, pick records,
// interaction states, pointer state, the local hand) is LOCAL: it reads the
// local link, the clock and the pointer and changes nothing shared except by
// sending commands. The command handlers (On* and PickUpObject) are GAME
// STATE: they run alike on every machine and never look at which interface
// is local (what they show on the local hand only is display).
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/core/kernel/baseinfo.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapcoords.h"
#include "game/player/gestureactions.h"
#include "platform/win/threads.h"
#include "game/player/handthrow.h"
#include "tw3dlib/maths/vector.h"

class DisplayObject;
class GInterfaceStatus;
class GPlayer;
class Object;
class PlayerWorld;
struct TWPlayer;

inline constexpr int32_t kInterfaceSaveType = 100;
inline constexpr float kNoPickDistance = 3.4028235e38f;
inline constexpr int32_t kInterfaceQueueCapacity = 64;
inline constexpr uint32_t kClickTime = 225;  // a press released within this is a click
inline constexpr int32_t kSprinkleSoundTag = 3;      // follows the interface while sprinkling
inline constexpr int32_t kRefusedApplySample = 37;   // a held thing that cannot go there
inline constexpr int32_t kFightMoveSoundTag = 1;     // at a fight move's thing or point

// Message kinds.
enum InterfaceMessage : int32_t {
  kMsgPointer = 0,
  kMsgGrabPress = 1,
  kMsgGrabRelease = 2,
  kMsgActionPress = 3,
  kMsgActionRelease = 4,
  kMsgThirdButton = 5,
  kMsgActionDouble = 6,
  kMsgKindCount = 7,
};

// Click modes, button events and held buttons.
inline constexpr uint8_t kClickLandscape = 0x01;
inline constexpr uint8_t kClickNoAct = 0x02;
inline constexpr uint8_t kClickWaiting = 0x08;
inline constexpr uint8_t kClickDrag = 0x10;
inline constexpr uint8_t kClickGive = 0x20;
inline constexpr uint8_t kEventGrabPress = 0x01;
inline constexpr uint8_t kEventActionPress = 0x02;
// Drop the held thing straight down at the land point: no input message
// sets it; an input hook may.
inline constexpr uint8_t kEventDropAtPoint = 0x04;
inline constexpr uint8_t kEventActionDouble = 0x08;
inline constexpr uint8_t kEventApplyReleased = 0x10;
inline constexpr uint8_t kEventGrabRelease = 0x20;
inline constexpr uint8_t kEventActionRelease = 0x40;
inline constexpr uint8_t kHeldAction = 0x01;
inline constexpr uint8_t kHeldGrab = 0x02;
inline constexpr uint8_t kHeldThird = 0x04;
inline constexpr uint8_t kHeldSeedChosen = 0x08;

// Interface flags.
inline constexpr uint8_t kInterfaceInactive = 0x01;
inline constexpr uint8_t kInterfaceRestricted = 0x02;
inline constexpr uint8_t kInterfaceNoPickUp = 0x04;

// Interaction states.
enum InteractionState : int32_t {
  kStateNormal = 0,
  kStateProcessGui = 1,
  kStateLandscapeLock = 2,
  kStateWaitLockedSelect = 3,
  kStateInLockedSelect = 4,
  kStateWaitLockOff = 5,
  kStateWaitLockOffDone = 6,
  kStateWaitPlaceInHand = 7,
  kStateSprinkleAtPos = 8,
  kStateSprinkleAtObject = 9,
  kStateLockedApplyToPos = 10,
  kStateLockedApplyToObject = 11,
  kStateInThrow = 12,
  kStateWaitPluck = 13,
  kStateOff = 14,
  kStateWaitGive = 15,
  kStateCreatureFight = 16,
  kStateBubbleGrip = 17,
  kStateWaitApplyRelease = 18,
  kStateWaitStartLock = 19,
  kStateLeashApplyDelay = 20,
  kStateLeashInteract = 21,
  kStateFightApply = 22,
  kStateFightSelect = 23,
  kInteractionStateCount = 24,
};
const char* InteractionStateName(int32_t state);

// Pointer states (the hand's pose and the tool tip).
enum PointerState : int32_t {
  kPtrNone = 0,
  kPtrNormal = 3,
  kPtrHasMagic = 5,
  kPtrCanPickUp = 9,
  kPtrOverPanel = 12,
  kPtrCanSelectLock = 13,
  kPtrSelectLock = 14,
  kPtrCanApplyLock = 15,
  kPtrApplyLock = 16,
  kPtrOverObject = 18,
  kPtrCreatureInteraction = 19,
  kPtrGripLandscape = 20,
  kPtrZoomLandscape = 22,
  kPtrInThrow = 23,
  kPtrObjectInHand = 24,
  kPtrOff = 25,
  kPtrWaitForGive = 26,
  kPtrFight = 27,
  kPtrOverBubble = 28,
  kPtrBubbleGrip = 29,
  kPtrInsideCitadel = 30,
  kPtrLeashInteract = 31,
  kPtrOverLeash = 32,
  kPtrStateCount = 34,
};
struct PointerStateRow {
  const char* name;
  int32_t tipKind;
  int32_t tipText;
  int32_t tipFlags;
};
// The row of a pointer state; the "Unknown" row outside 0..33.
const PointerStateRow& PointerStateInfo(int32_t state);

// What is under the pointer.
struct GInterfaceCollide {
  MapCoords land;
  float landDistance = kNoPickDistance;
  Object* target = nullptr;
  float targetDistance = kNoPickDistance;
  GameThing* second = nullptr;
  float secondDistance = kNoPickDistance;
  int32_t overLeash = 0;
  float leashDistance = kNoPickDistance;

  // An inactive object stores no target.
  void SetTarget(Object* object, float distance);
  void ClearTarget() { SetTarget(nullptr, kNoPickDistance); }
};

struct InterfaceQueuedMessage {
  int32_t kind = 0;
  int32_t a = 0, b = 0;
  GInterfaceCollide pick;
};

// The local-only services of the local interface. Null link: the interface
// is another player's (or this machine has no input), it receives no input.
class InterfaceLocalLink {
 public:
  virtual ~InterfaceLocalLink() = default;
  // The game's millisecond clock.
  virtual uint32_t Milliseconds() = 0;
  // The land under a screen point (map units) and its distance from the eye.
  virtual bool ScreenToLand(int32_t x, int32_t y, MapCoords* land, float* distance) = 0;
  virtual void CameraView(TW3DVector* eye, TW3DVector* focus) {
    *eye = TW3DVector{};
    *focus = TW3DVector{};
  }
  // The camera control flags allow zooming (0x4).
  virtual bool CameraAllowsZoom() { return true; }
  // The temple's rooms are shown (the pointer is then "Inside Citadel").
  virtual bool TempleRoomsShown() { return false; }
  // The camera keeps its hand icon hidden for at least `ms` milliseconds.
  virtual void SuppressCameraHandIcon(int32_t /*ms*/) {}
  // Seconds of the current frame.
  virtual float FrameSeconds() { return 0.0f; }
  // The view in pixels and the letterbox bar height (recordings keep the
  // pointer as fractions of it).
  virtual void ViewSize(int32_t* width, int32_t* height, int32_t* bar) {
    *width = 640;
    *height = 480;
    *bar = 0;
  }
  // A playback moves the cursor and places the camera.
  virtual void WarpCursor(int32_t /*x*/, int32_t /*y*/) {}
  virtual void PlaceCamera(const TW3DVector& /*eye*/, const TW3DVector& /*focus*/) {}
  // The camera control icons' flags and turn-angle display (radians).
  virtual void CameraIcons(int32_t* flags, float* turn) {
    *flags = 0;
    *turn = 0.0f;
  }
  virtual void SetCameraIcons(int32_t /*flags*/, float /*turn*/) {}
  // What a playback or recording sets around itself: the game at normal
  // speed, the help's widescreen mode (on, its transition reset), the game
  // core told that a playback runs.
  virtual void NormalGameSpeed() {}
  virtual void WidescreenOn() {}
  virtual bool WidescreenFullyOn() { return false; }
  virtual void PlaybackRuns(bool /*on*/) {}
  // The front end's and the help's say over a press: 20 when the pointer is
  // over a panel or dialog (the interface idles in "PROCESS GUI"), or when a
  // click stops a speaking spirit or closes a help display.
  virtual int32_t AskFrontEnd() { return 1; }
  virtual int32_t HelpConsumesClick(int32_t /*x*/, int32_t /*y*/, bool /*grabReleased*/, bool /*actionReleased*/) {
    return 0;
  }
  // The help keeps whether the grab button was pressed when the hand was
  // last switched on or off.
  virtual void KeepHandWasActive(bool /*grabPressed*/) {}
  // The script host's two playback-hold flags: both set holds the playback;
  // a recorded button change sets the first; the end clears them.
  virtual bool PlaybackHeld() { return false; }
  virtual void HoldPlayback() {}
  virtual void ClearPlaybackHold() {}
  // A thing's script sub-type (recorded with a clicked target).
  virtual int32_t ThingSubType(Object* /*thing*/) { return 0; }
  // The main camera's view is locked onto a creature fight.
  virtual bool CameraLockedOnFight() { return false; }
  // The landscape lock's reach: the hand's maximum distance from the eye
  // (1799 and more: nothing is pulled in), a world point on the screen, the
  // hand placed at a point, and whether the hand's effect query reports an
  // effect (a splash shows only without one).
  virtual float HandMaxDistance() { return 1800.0f; }
  virtual bool ProjectToScreen(const TW3DVector& /*point*/, int32_t* /*x*/, int32_t* /*y*/) { return false; }
  virtual void PlaceHand(const TW3DVector& /*point*/) {}
  virtual bool HandHasEffect() { return false; }
  // A sound of the game's sound bank at a land point (the slap's 4..6).
  virtual void PlaySoundAt(const MapCoords& /*point*/, int32_t /*sample*/) {}
  // A sample of the game's sound bank with no place (a refused apply's 37).
  virtual void PlaySample(int32_t /*sample*/) {}
  // The sound tags that follow the interface: one of a kind started (a
  // sprinkle's 3), every one of a kind stopped.
  virtual void StartInterfaceSoundTag(int32_t /*kind*/) {}
  virtual void StopInterfaceSoundTags(int32_t /*kind*/) {}
  // The pick shape of a drawn thing offered without a distance, from the
  // display object it was drawn with (`display`; null when it has none):
  // the mesh bound placed in the world (or the display position with radius
  // 1 when it shows no mesh), the display scale, and whether the display
  // object has a bounding-sphere test. False when nothing is drawn for it
  // (the offer is refused).
  struct PickShape {
    TW3DVector centre{};
    float radius = 1.0f;
    float scale = 1.0f;
    bool sphereTest = false;
  };
  virtual bool PickShapeOf(Object* /*thing*/, DisplayObject* /*display*/, PickShape* /*out*/) { return false; }
  // The display object's ray test along the pointer's ray (a tree kind
  // rebuilds its matrix when it is in the map and uses the second test):
  // the hit ratio (pick ray length / hit distance), false on a miss.
  virtual bool PickRayTest(Object* /*thing*/, DisplayObject* /*display*/, float* /*ratio*/) { return false; }
  // The pick ray's length, shared with the ray tests.
  virtual float PickRayLength() { return 1000.0f; }
  // The pointer's ray: the camera eye and the point `length` from it on the
  // camera ray through the pointer's screen point. False: no view.
  virtual bool PointerRay(float /*length*/, TW3DVector* /*eye*/, TW3DVector* /*through*/) { return false; }
  // The leashed thing's leash line against the pointer's ray, thickened to
  // `radius`: its distance from the eye on a hit. False on a miss or with no
  // leash line shown.
  virtual bool LeashRayTest(float /*radius*/, float* /*distance*/) { return false; }
  // The fish farm whose shoal swims within 2 world units of a point on the
  // water (the shoal the engine shows there, its farm from the game's list
  // of fish farms); null when none.
  virtual Object* FishFarmNear(const MapCoords& /*point*/) { return nullptr; }
  // A grab on water: a splash ripple at the point and the splash sample.
  virtual void Splash(const MapCoords& /*point*/, int32_t /*sample*/) {}
  // The held thing, or else the target, shows its disciple highlight when it
  // is a villager marked as a disciple (villagers decide; null: none).
  virtual void ShowDiscipleHighlight(Object* /*thing*/) {}
};

// LOCAL: the engine side of the turning markers that show where other
// players' hands are. Each interface registers one marker list (a blob list
// with the interface as owner and DrawMarker as its draw call-back); the
// sprite is drawn by the engine. Without a sink nothing is registered.
struct HandMarkerSprite {
  TW3DVector position{};
  float angle = 0.0f;        // radians, 0..2 pi
  int32_t kind = 4;
  uint32_t colourField = 0;  // the player's number in the low six bits
  uint32_t flags = 0;        // bits 28 and 29
  float size = 3.0f;
};
class InterfaceMarkerSink {
 public:
  virtual ~InterfaceMarkerSink() = default;
  // A handle for the interface's list (null: none made).
  virtual void* AddMarkerList(GInterface* owner) = 0;
  virtual void RemoveMarkerList(void* list) = 0;
  virtual GInterface* LocalInterface() = 0;
  virtual void DrawMarkerSprite(const HandMarkerSprite& sprite) = 0;
};
// Null: no sink (a headless game draws no markers). The sink must outlive
// its installation.
void SetInterfaceMarkerSink(InterfaceMarkerSink* sink);

// The local hand's part of the interface until the hand itself is built:
// the pluck pose (the pose blends in 0.13 s; a thing with a display object
// is tugged until the pose is done), the held display, the throw spring
// and the motion record the hand sends.
struct LocalHandState {
  bool plucking = false;
  uint32_t pluckStart = 0;
  bool tug = false;
  Object* shown = nullptr;  // the held thing's display
  // The throw spring (holding in throw mode).
  bool throwMode = false;
  uint32_t springStepped = 0;  // ms of the spring already stepped
  TW3DVector springPoint{};
  TW3DVector springVelocity{};
  float maxSpringSpeed = 0.0f;  // the fastest the spring has gone (tests)
  HandMotionRecord motion;
};

// The local hand as the interface drives it (the hand itself lives above
// this library): its pluck pose and tug flag, the display of what it holds,
// the throw mode of its holding state and its motion record. The game puts
// it beside the local interface; without one the interface keeps
// LocalHandState. LOCAL: display only; borrowed, it must outlive its use.
class InterfaceHand {
 public:
  virtual ~InterfaceHand() = default;
  virtual void StartPluck(Object* object, bool pluck) = 0;
  virtual bool IsPluckDone() const = 0;
  virtual void SetTug(bool tug) = 0;
  // The thing the hand shows held (null: none).
  virtual Object* HeldObject() const = 0;
  virtual void TakeObject(Object* object) = 0;
  virtual Object* ReleaseHeldObject() = 0;
  virtual bool InThrowMode() const = 0;
  // The holding state forgets its throw.
  virtual void ClearThrowMode() = 0;
  virtual HandMotionRecord& Motion() = 0;
  virtual TW3DVector HandPosition() = 0;
  // The creature the hand offers its load to (null: none); an action press
  // with something held means it before the pointer's target.
  virtual Object* GetObjectUnderHand() { return nullptr; }
};

inline constexpr uint32_t kHandPoseBlend = 130;  // ms
inline constexpr int32_t kPointerIconHoldMs = 250;
inline constexpr float kSpringStiffness = 260.0f;
inline constexpr float kSpringDamping = 40.0f;
inline constexpr float kSpringMaxSpeed = 124.0f;
inline constexpr uint32_t kSpringStep = 10;  // ms

class GInterface : public GameThingWithPos {
 public:
  GInterface();
  ~GInterface() override;

  const char* GetDebugName() override { return "Interface:"; }
  const char* GetKindName() override { return "Interface"; }
  int32_t GetSaveType() override { return kInterfaceSaveType; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void SaveInstanceIndex(GameOSFile* file) override;
  void Remove(bool deleteNow) override;

  void InitForPlayer(int32_t number);
  void Reset();
  // The turn's start: nothing to do.
  void BeginTurn() {}
  // LOCAL: while the gesture trail holds points, its last point; always 1.
  // Not the shared GetWorldPosition: the trail is this machine's alone and
  // the state digest reads every thing's world position.
  int GetGestureWorldPosition(TW3DVector* out) const;
  // The marker list's draw call-back: the turning marker at the list's
  // position, unless the local interface is in a creature fight, this is the
  // local interface, or its player is a computer whose marker is off or a
  // human without a network player. `frameMilliseconds` turns it.
  void DrawMarker(const TW3DVector& listPosition, uint32_t frameMilliseconds);
  void* MarkerList() const { return markerList_; }
  // ValidateInteraction, then every player's statuses' turn update (a game
  // starting).
  void ValidateAndUpdateStatuses();
  // The local link makes this the local interface (null: not local). The
  // link must outlive its installation.
  void SetLocalLink(InterfaceLocalLink* link);
  bool IsLocal() const { return link_ != nullptr; }
  // The ping ring: a hand or camera command carries the slot its send time
  // was stored under. When it comes back to the local interface the round
  // trip (milliseconds) becomes the last ping; another player's command
  // measures nothing. LOCAL: never feeds game state.
  void MeasurePing(uint8_t slot);
  uint32_t LastPing() const { return lastPing_; }

  GInterfaceStatus* Status() { return status_; }
  int32_t PlayerNumber() const;
  GPlayer* GetPlayer() override;
  bool IsEnabled() const { return (interfaceFlags & kInterfaceInactive) == 0; }
  void SetActive(bool active);
  // The network player driving this interface (borrowed; null: none) and
  // its role (1: a player in play; the session's records carry no role, so
  // the binding gives it).
  void SetNetworkPlayer(const TWPlayer* networkPlayer, int32_t role = 1) {
    networkPlayer_ = networkPlayer;
    networkRole_ = role;
  }
  const TWPlayer* NetworkPlayer() const { return networkPlayer_; }
  void SetNetworkRole(int32_t role) { networkRole_ = role; }
  // Its network player is in play (role 1), or it has none and neither has
  // any interface of its player.
  bool IsActiveInterface() const;
  // The player's powers switch went on: nothing to do here.
  void OnPowersChanged() {}
  // After a saved game is loaded: the interaction is abandoned and the
  // status is no longer busy.
  void AfterGameLoaded();
  // Loaded once at start-up: there are no interface files.
  static int LoadInterfaceFiles() { return 1; }

  // ---- the last click (the script host reads it) ----
  Object* GetLastClickedObject() const;
  void SetLastClickedObject(Object* object);
  const MapCoords& LastClickedPoint() const { return lastClickedPoint_; }
  int32_t LastClickedPointTurn() const { return lastClickedPointTurn_; }
  // The last clicked land point lies within `radius` world units of the point.
  bool IsNearLastClickedPoint(const MapCoords& point, float radius) const;
  // The current target when it is locked and a hand target.
  Object* GetLockedTarget() const;

  // ---- per turn and per frame (local interface) ----
  void Step();
  void FrameStep();
  void BeforeRender();
  void AfterRender();
  void ProcessMessages();
  int DispatchMessage(const InterfaceQueuedMessage& message);
  void ProcessInput();
  void ValidateInteraction();

  // 0 when refused (arity, or a full queue).
  int PostMessage(int32_t kind, int32_t a, int32_t b);
  int PostButtonMessage(int32_t kind);

  void ResetInteraction();
  void SetState(int32_t next) { state_ = next; }
  int32_t State() const { return state_; }
  void ChooseIdleState();
  void MarkCommandSent();
  void MarkCommandDone();
  bool CommandOutstanding() const { return commandSent_ != 0; }

  // ---- picking ----
  void UpdateLandPoint(int32_t x, int32_t y);
  // `display`: the display object the thing was drawn with (null: its own).
  int OfferPickCandidate(Object* object, float distance, DisplayObject* display = nullptr);
  Object* FindNearestObject(const MapCoords& point);
  // The distance from the point last given to FindNearestObject to the hand
  // point (map units; the largest float before any search).
  static float NearestSearchDistance();
  void ResolveCandidate();
  // The pick distance of a thing offered without one (LOCAL: the camera and
  // the display objects); false when it is refused.
  bool MeasurePick(Object* object, DisplayObject* display, float* distance);
  // A help or bubble thing offered as the second target: taken while the
  // click mode is idle when nearer than the one held; 1 then, and always 1
  // while a drag runs.
  int OfferSecondTarget(GameThing* thing, float distance);
  // The pointer's ray against the thing's collision hull (the faces of the
  // body it flies or lies with; a thing without one has no hull): 1 on a
  // hit, and the hit ratio (pick ray length / hit distance) is stored in
  // PickHitRatio(); 0 on a miss.
  int RayTestHull(Object* object);
  // A ray from the eye through `through` against triangles (three points
  // each): the nearest hit's distance from the eye along the ray; triangles
  // nearly parallel to it (|normal . unit direction| <= 0.005) are skipped.
  // False on a miss.
  static bool RayTestTriangles(const TW3DVector& eye, const TW3DVector& through, const TW3DVector* corners,
                               int32_t triangles, float* t);
  // The hit ratio the last ray test that hit left: pick ray length / hit
  // distance.
  static float& PickHitRatio();
  const GInterfaceCollide& Pick() const { return pick_; }
  const GInterfaceCollide& PreviousPick() const { return previous_; }

  // ---- pointer state ----
  void UpdatePointerState();
  int32_t ChoosePointerState();
  int32_t PointerStateNow() const { return pointerState_; }

  // ---- command handlers (every machine, the sender's interface) ----
  int PickUpObject(Object* object);
  int OnInteract(Object* object);
  int OnApplyHeldAt(const MapCoords& point, const uint8_t* applyRecord);
  int OnApplyHeldTo(Object* target, const uint8_t* applyRecord);
  int OnGive(Object* receiver, int32_t mirrored);
  int OnLock(Object* object);
  int OnUnlock(Object* object);
  int OnEndLockedApply(Object* object, int32_t value);
  int OnReleaseHeld();
  // The creature's fights, spells and leash (interfacecommands.cpp; what
  // they act on is reached through InterfaceCommandNeighbours).
  int OnFightMoveAtObject(Object* creature, int32_t zone, int32_t hand);
  int OnFightMoveAtLand(const MapCoords& point, int32_t hand);
  int OnEndFightMove(int32_t duration);
  int OnCastIconSpell(int32_t seedKind);
  int OnCastPlayerSpell();
  int OnCastWorshipSpell(Object* icon, int32_t slot);
  int OnReleaseCreatureFromLeash();
  int32_t FinishHandAction(int32_t result, Object* held, const MapCoords* point);
  Object* PopHeld();

  // The status tells its interface (the local hand shows or lets go).
  void OnHeldChanged(Object* object, bool taken);
  void OnStatusLockEnded();

  // ---- recording and playback (local) ----
  // Records every dispatched message into the file at `path` (made empty).
  bool StartRecording(const char* path);
  void StopRecording();
  bool IsRecording() const { return recordFile_ != nullptr; }
  // Plays a recording: a bare file name (null: "InterfaceRecord.hnd");
  // false when the name is refused or the file does not open.
  // `resume`: the held thing and the status are left as they are.
  bool StartPlayback(const char* fileName, int32_t id, bool resume = false);
  void StopPlayback();
  bool IsPlayingBack(int32_t id) const { return playFile_ != nullptr && (id == 0 || id == playbackId_); }
  // Dispatches the records that are due; whether one ran the input step.
  int ReadDueRecords(bool single);
  // The nearest thing of a recorded target's type and sub-type within 3
  // world units of its recorded place; null when none.
  Object* FindRecordedTarget(const MapCoords& at, int32_t type, int32_t subType);

  // ---- gestures (local) ----
  GestureActions& Gestures() { return gestures_; }
  // Command 77 with only the held thing's orientation, then command 29.
  void DropHeldGently();

  // ---- the local hand (stand-in) ----
  LocalHandState& Hand() { return hand_; }
  // The local hand (null: none; LocalHandState stands in).
  void SetHand(InterfaceHand* hand) { localHand_ = hand; }
  InterfaceHand* LocalHand() const { return localHand_; }
  HandMotionRecord& HandMotion() { return localHand_ != nullptr ? localHand_->Motion() : hand_.motion; }
  // Once a frame: the pluck pose and the throw spring.
  void UpdateHand();
  bool IsPluckDone() const;

  // State the tests and the game read.
  uint8_t interfaceFlags = 0;
  uint8_t clickMode = 0;
  uint8_t events = 0;
  uint8_t held = 0;
  int32_t waitingTurn = 0;
  int32_t inInfluence = 0;
  int32_t pointerX = 0, pointerY = 0;
  int32_t moveX = 0, moveY = 0;
  uint32_t grabStartTick = 0;
  int32_t grabStartTurn = 0;
  int32_t pluckPending = 0;
  uint8_t applyRecord[24] = {};
  // What the key commands count or choose (local): hand-action and interface
  // action requests, and the leash mode shown (1..3).
  int32_t handActions = 0;
  int32_t actionsStarted = 0;
  int32_t leashMode = 1;

 private:
  friend class GestureActions;
  using Handler = int (GInterface::*)();
  struct StateRow {
    Handler handler;
    Handler exit;
    bool needsHeld;
    bool needsTarget;
    bool twoButtons;
    int32_t pointer;  // -1 chosen, -2 landscape, -3 locked select; else fixed
    bool hidesIcon;
  };
  static const StateRow kStates[kInteractionStateCount];

  void ClearClickWord() { clickMode = events = 0; }
  void EndClick();
  uint32_t Elapsed() const;
  uint32_t Now() const;
  int32_t Turn() const;
  bool Paused() const;
  float FrameSecondsNow() const;
  void StartPressTiming();
  Object* HeldObject() const;
  Object* TargetOrNearest();
  bool NeedsOutsideInfluence(Object* object) const;
  void SendThing(uint8_t code, Object* thing);
  TW3DVector HandWorldPoint() const;
  TW3DVector AnnouncedHandPoint() const;
  TW3DVector LandWorldPoint() const;

  // Message handlers.
  int OnPointerMoved(int32_t x, int32_t y);
  int OnPointerPoint(int32_t x, int32_t y);

  // State handlers and exits.
  int HandleNormal();
  int HandleLandscapeLock();
  int HandleWaitLockedSelect();
  int HandleInLockedSelect();
  int HandleWaitLockOff();
  int HandleWaitLockOffDone();
  int HandleWaitPlaceInHand();
  int HandleSprinkle();
  int HandleLockedApplyToPos();
  int HandleLockedApplyToObject();
  int HandleThrow();
  int HandleWaitPluck();
  int HandleStay();
  int HandleWaitGive();
  int HandleCreatureFight();
  int HandleReleaseToIdle();
  int HandleWaitApplyRelease();
  int HandleWaitStartLock();
  int HandleLeashApplyDelay();
  int HandleLeashInteract();
  int HandleFightRelease();
  void FightAtObject(Object* object, uint8_t command, int32_t hand);
  void FightAtLand(uint8_t command);
  int EndLock();
  int EndSprinkle();
  int EndLockedApply();
  int EndThrow();
  int EndPluck();
  int EndGive();
  int EndFightMove();

  // Actions.
  int Act();
  int ActWithHeld();
  int DoubleClick();
  int StartLandscapeLock();
  void StartPluck(Object* object);
  bool SendPickUp(Object* object);
  void ClickTarget(Object* object);
  // Command 93: the player's creature (owned by this player) goes to the thing.
  bool SendCreatureTo(Object* object);
  void SendInteract(Object* object);
  void ClickLand(const MapCoords& point);
  void StartLockedSelect(Object* object);
  void SendLock(Object* object);
  void SendUnlock(Object* object);
  void StartSprinkle(int32_t next);
  void StartLeashInteract();
  void FinishSprinkle();
  void ApplyHeldAtLand();
  int ApplyToObject();
  void ApplyAtPosition();
  void RefuseApply(const MapCoords& point);
  void StartGive(Object* receiver);
  void SendMotionRecord(const HandMotionRecord& record);
  void MarkWaiting();

  void RecordMessage(const InterfaceQueuedMessage& message);

  int32_t LandscapePointer();
  int32_t LockedSelectPointer();
  // The pointer over something the hand acts on hides the camera's hand icon.
  void HideCameraHandIcon();

  InterfaceLocalLink* link_ = nullptr;
  GInterfaceStatus* status_ = nullptr;
  void* markerList_ = nullptr;
  int32_t state_ = kStateNormal;
  int32_t pointerState_ = kPtrNormal;
  GInterfaceCollide previous_;
  GInterfaceCollide pick_;
  float candidateTime_ = 0.0f;
  Object* candidate_ = nullptr;
  InterfaceQueuedMessage queue_[kInterfaceQueueCapacity];
  uint16_t queueCount_ = 0;
  // The interface-input lock: the queue is filled and a dispatched message
  // recorded under it, so input posted from another thread never meets a
  // half-written queue entry or record.
  platform::CriticalSection inputSection_;
  void RememberLastClick();
  int32_t AskFrontEndAndHelp();
  BaseInfo lastClicked_;
  int32_t lastClickedTurn_ = 0;
  MapCoords lastClickedPoint_;
  int32_t lastClickedPointTurn_ = 0;
  int32_t commandSent_ = 0;
  int32_t commandDone_ = 0;
  int32_t lockToggles_[8] = {};

 public:
  // Flipped each time this interface locks another player's living.
  int32_t LockToggle(int32_t player) const { return lockToggles_[player & 7]; }

 private:
  // Hand and camera commands: what was last sent and the idle countdown.
  TW3DVector sentHand_{};
  MapCoords sentLand_;
  TW3DVector sentEye_{}, sentFocus_{};
  int32_t sendCountdown_ = 0;
  int32_t lockSound_ = 0;       // cleared when a landscape lock starts
  int32_t splashCounter_ = 0;   // the splash samples' rotation (0..9)
  uint32_t slapRandom_ = 1;     // LOCAL: the slap's and the cries' sample choice
  uint8_t pingIndex_ = 0;
  uint32_t pingStamps_[32] = {};
  uint32_t lastPing_ = 0;
  LocalHandState hand_;
  InterfaceHand* localHand_ = nullptr;
  const TWPlayer* networkPlayer_ = nullptr;
  int32_t networkRole_ = 1;
  GestureActions gestures_;
  bool inTurn_ = false;
  std::FILE* recordFile_ = nullptr;
  int32_t recordedButtons_ = 0;
  std::FILE* playFile_ = nullptr;
  int32_t playbackId_ = 0;
  int32_t playbackFirstTime_ = 0;
  uint32_t playbackStartTime_ = 0;
  long playbackSize_ = 0;
  long playbackRead_ = 0;
};
