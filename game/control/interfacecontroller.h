// InterfaceController: this machine's mouse driving the local player's
// interface. It queues the frame's input messages, keeps the pick record
// (what is under the pointer), runs the interaction state machine, shows the
// pointer state, the tool tips and the force-feedback effects, records and
// plays back input, plays the hand's sounds, and sends commands; the shared
// interface (GInterface, game/player) carries them out at the next turn on
// every machine and tells the controller what they came to (InterfaceDriver).
// Contract: main (game) thread. LOCAL: it reads the link (the clock, the
// camera, the pointer) and changes nothing shared except by sending
// commands. One controller drives one interface at a time; it lets go when
// that interface is removed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/control/controllerlink.h"
#include "game/control/gestureactions.h"
#include "game/control/interfacehand.h"
#include "game/core/kernel/baseinfo.h"
#include "game/core/kernel/mapcoords.h"
#include "game/player/ginterface.h"
#include "game/player/handthrow.h"
#include "platform/win/threads.h"
#include "tw3dlib/maths/vector.h"

class DisplayObject;
class GameThing;
class GInterfaceStatus;
class GPlayer;
class Object;

inline constexpr float kNoPickDistance = 3.4028235e38f;
inline constexpr int32_t kInterfaceQueueCapacity = 64;
inline constexpr uint32_t kClickTime = 225;  // a press released within this is a click
inline constexpr int32_t kSprinkleSoundTag = 3;      // follows the interface while sprinkling
inline constexpr int32_t kRefusedApplySample = 37;   // a held thing that cannot go there
inline constexpr int32_t kFightMoveSoundTag = 1;     // at a fight move's thing or point
inline constexpr int32_t kPointerIconHoldMs = 250;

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

// Interface flags: the hand switched off (the help's widescreen mode, a
// playback, the game), and the script's restrictions of this machine's
// player.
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

class InterfaceController final : public InterfaceDriver {
 public:
  InterfaceController();
  ~InterfaceController() override;
  InterfaceController(const InterfaceController&) = delete;
  InterfaceController& operator=(const InterfaceController&) = delete;

  // Drives `face` from here on (null: none), starting afresh; the previous
  // interface is let go. `face` must outlive the attachment or be removed
  // (its removal lets go).
  void Attach(GInterface* face);
  void Detach();
  GInterface* Interface() const { return face_; }
  // The link makes this machine's input and services reach the controller
  // (null: none: no input, no camera, no sounds). The link must outlive its
  // installation.
  void SetLocalLink(InterfaceLocalLink* link);
  InterfaceLocalLink* Link() const { return link_; }
  bool IsLocal() const { return link_ != nullptr; }

  // What the shared interface tells.
  void OnOutcome(const InterfaceOutcome& outcome) override;
  bool InCreatureFight() const override { return state_ == kStateCreatureFight; }

  GInterfaceStatus* Status() const;
  int32_t PlayerNumber() const;
  GPlayer* GetPlayer() const;
  bool IsEnabled() const { return (interfaceFlags & kInterfaceInactive) == 0; }
  // The hand switched on or off (the help's widescreen mode, a playback):
  // what the player was doing is abandoned.
  void SetActive(bool active);
  // LOCAL: while the gesture trail holds points, its last point; always 1.
  // Not the shared GetWorldPosition: the trail is this machine's alone and
  // the state digest reads every thing's world position.
  int GetGestureWorldPosition(TW3DVector* out) const;
  // The ping ring: a hand or camera command carries the slot its send time
  // was stored under; when it comes back the round trip (milliseconds)
  // becomes the last ping.
  uint32_t LastPing() const { return lastPing_; }

  // ---- the last click (this machine's; the scripts read the click command's record) ----
  Object* GetLastClickedObject() const;
  void SetLastClickedObject(Object* object);
  const MapCoords& LastClickedPoint() const { return lastClickedPoint_; }
  int32_t LastClickedPointTurn() const { return lastClickedPointTurn_; }
  // The last clicked land point lies within `radius` world units of the point.
  bool IsNearLastClickedPoint(const MapCoords& point, float radius) const;
  // The current target when it is locked and a hand target.
  Object* GetLockedTarget() const;

  // ---- per turn and per frame ----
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
  // A saved game was loaded (the commands not yet run dropped with the game
  // that went): the picks, which named that game's things, and the commands
  // awaited are forgotten, the ping ring starts afresh, and the hand and
  // camera last announced are the loaded status's, so a view that has not
  // moved from them sends nothing.
  void AfterGameLoaded();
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
  // The pick distance of a thing offered without one (the camera and the
  // display objects); false when it is refused.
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

  // ---- recording and playback ----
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

  // ---- gestures ----
  GestureActions& Gestures() { return gestures_; }
  // Command 77 with only the held thing's orientation, then command 29.
  void DropHeldGently();

  // ---- the local hand ----
  LocalHandState& Hand() { return hand_; }
  // The local hand (null: none; LocalHandState stands in).
  void SetHand(InterfaceHand* hand) { localHand_ = hand; }
  InterfaceHand* LocalHand() const { return localHand_; }
  HandMotionRecord& HandMotion() { return localHand_ != nullptr ? localHand_->Motion() : hand_.motion; }
  // Once a frame: the pluck pose and the throw spring.
  void UpdateHand();
  bool IsPluckDone() const;

  // Flipped each time this controller locks another player's living.
  int32_t LockToggle(int32_t player) const { return lockToggles_[player & 7]; }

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
  // What the key commands count or choose: hand-action and interface
  // action requests, and the leash mode shown (1..3).
  int32_t handActions = 0;
  int32_t actionsStarted = 0;
  int32_t leashMode = 1;

 private:
  friend class GestureActions;
  using Handler = int (InterfaceController::*)();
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

  // The local state of a fresh interface.
  void ResetLocal();
  // The hand's display of what the status now holds.
  void ShowHeld(Object* object, bool taken);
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
  // LOCAL: the pointer's world point on the picked thing, `distance` along
  // the pointer's ray from the eye; the land point under the pointer when
  // there is no ray or no distance.
  TW3DVector PointerPointAt(float distance) const;
  void RememberLastClick();
  int32_t AskFrontEndAndHelp();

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
  // A click on the temple heart's leash posts or entrance (true: handled).
  bool ClickHeartObject(Object* object);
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

  GInterface* face_ = nullptr;
  InterfaceLocalLink* link_ = nullptr;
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
  BaseInfo lastClicked_;
  int32_t lastClickedTurn_ = 0;
  MapCoords lastClickedPoint_;
  int32_t lastClickedPointTurn_ = 0;
  int32_t commandSent_ = 0;
  int32_t commandDone_ = 0;
  int32_t lockToggles_[8] = {};
  // Hand and camera commands: what was last sent and the idle countdown.
  TW3DVector sentHand_{};
  MapCoords sentLand_;
  TW3DVector sentEye_{}, sentFocus_{};
  int32_t sendCountdown_ = 0;
  int32_t lockSound_ = 0;       // cleared when a landscape lock starts
  int32_t splashCounter_ = 0;   // the splash samples' rotation (0..9)
  uint32_t slapRandom_ = 1;     // the slap's and the cries' sample choice
  uint8_t pingIndex_ = 0;
  uint32_t pingStamps_[32] = {};
  uint32_t lastPing_ = 0;
  LocalHandState hand_;
  InterfaceHand* localHand_ = nullptr;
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
