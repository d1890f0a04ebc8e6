// CameraModeNew3: the player's own camera, at the bottom of every fresh mode
// stack. Each frame it reads the cursor, the wheel and the bound keys,
// decides how the player steers (dragging the land, turning about the
// screen centre, pitching, zooming, keys, two-button moves, the turn key,
// edge pushes), computes a new eye and focus, bends them around the land,
// the exclusion zones and the force field, limits their speed and hands
// them to the camera's eased values. It also flies to double-clicked
// places, locks onto fights and shows map places for the rest of the game.
// Contract: main (game) thread. LOCAL-ONLY: it changes only the camera and
// the pointer (its warps are marked as warps, never motion); it reports
// camera use to the help counters. The shared state (accumulators, flags,
// icon state) is module-wide; CameraControlFlags is in gcamera.h.
#pragma once

#include <cstdint>

#include "game/camera/gcamera.h"

struct CameraArena;

// Camera control events reported to the help counters.
enum CameraControlEvent : int32_t {
  kEventFlightIntoZone = 256,
  kEventFlightOutsideField = 257,
  kEventGrabFailed = 258,
  kEventHitFloor = 512,
  kEventHitCylinder = 513,
  kEventHitField = 514,
  kEventHitCeiling = 515,
  kEventTurned = 768,
  kEventTurnedPositive = 769,
  kEventTurnedNegative = 770,
  kEventPitched = 771,
  kEventZoomed = 772,
  kEventFlightToLand = 773,
  kEventFlightToThing = 774,
  kEventShowPlace = 775,
  kEventMoved = 776,
};

// A fight between two creatures, as the lock reads it.
struct CameraArena {
  TW3DVector position{};
  float radius = 0.0f;
  bool active = true;
  bool hasBoth = true;
  TW3DVector bodyA{}, bodyB{};
  float sizeA = 1.0f, sizeB = 1.0f;
  float heightA = 10.0f, heightB = 10.0f;
  bool localPlayerFights = false;
  bool holdFlag = false;  // one creature carries the map flag 0x400
  // The two fighters whose bodies stand in the arena (null without a body).
  GameThingWithPos* creatureA = nullptr;
  GameThingWithPos* creatureB = nullptr;
};

class CameraModeNew3 : public CameraMode {
 public:
  static CameraModeNew3* Create(GCamera* camera);

  int IsFollowingThing() override { return (locked && lockArena) ? 1 : 0; }
  void UpdateFrame() override;
  void UpdateTurn() override;
  void Resume() override;
  void HandleInput(uint32_t flags) override;
  const char* GetName() override { return "New3"; }
  CameraModeType Type() const override { return CameraModeType::Main; }

  void Reset(bool keepLock);
  void FlyTo(const TW3DVector& eye, const TW3DVector& focus, float arcFactor);
  void SetArcFlight(const TW3DVector& endEye, const TW3DVector& endFocus, const TW3DVector& startEye, float factor);
  uint32_t GetControlFlags() const;
  void SetFixedFocus(const TW3DVector* point);
  void ShowPlace(float x, float z, float distance, float pitch, bool closeUp);
  void EaseFocusTo(const TW3DVector& point);
  void SetAngles(float, float) {}
  void LockOnFight(CameraArena* arena);
  void BeginUnlock(bool forced);
  void Unlock(bool forced);
  int IsOrbiting() const;
  // While locked on an arena whose two fighters have bodies, both fighters'
  // status overlays at full show level; from the interface's frame drawing.
  void DrawFightStatus();

  // Shared state, module-wide.
  static bool& MovedByInput();
  static float& ForceFieldDistance();
  static uint32_t& IconFlags();

  // Frame values tests read.
  int32_t dragState = 0;
  int32_t dragMode = 0;
  uint32_t hoverKinds = 0;
  float zoomDistance = 0.0f;
  float viewDistance = 10.0f;
  float viewDepth = 0.0f;
  float timeSinceJump = 0.0f;
  int32_t locked = 0;
  CameraArena* lockArena = nullptr;
  int32_t lockState = 2;
  TW3DVector grabPoint{};
  bool arcFlight = false;
  int32_t deepGrabFlight = 0;

 private:
  explicit CameraModeNew3(GCamera* camera) : CameraMode(camera) {}
  void Initialise();
  void GatherInput(float dt);
  void CursorGeometry(const TW3DVector& e);
  void AnchorDrag(const TW3DVector& eye, const TW3DVector& focus, bool withGround);
  void FocusAtViewDepth(TW3DVector& e, TW3DVector& f);
  bool ApplyEdgeScroll(TW3DVector& e, TW3DVector& f, float& yaw, float pitch, float dt, uint32_t mask);
  void BuildNearZones(const TW3DVector& e);
  float FloorHeight(const TW3DVector& p) const;
  float FloorPoint(TW3DVector& p, TW3DVector* normal) const;
  void ThirdButtonFlight(TW3DVector& e, TW3DVector& f, bool deepGrab, int& placement);
  void LockView(TW3DVector& e, TW3DVector& f, float dt, int& placement);
  bool ViewLeftArena(const CameraArena& arena, float scale, const TW3DVector& eye) const;
  void Report(int32_t event, uint32_t mask);
  void UpdateControlIcons();

  // The working values of one frame's update, handed from step to step.
  struct FrameWork {
    float dt = 0.0f;
    TW3DVector e{}, f{};    // the eye and focus being placed
    TW3DVector startEye{};  // the eye's target when the frame began
    uint32_t allowed = 0;   // the control flags in force
    float speed = 0.0f;     // the height's speed factor
    float zoom = 0.0f;      // this frame's zoom step
    float yaw = 0.0f, pitch = 0.0f, distance = 0.0f;  // the orbit the steering starts from
    float viewDepthBefore = 0.0f;
    int placement = 0;      // how the view is placed: none, orbit, grab, flight or pan
    bool eyePivot = false, autoPitch = false;
    bool pushed = false, clamped = false;  // by the constraints
  };
  // UpdateFrame's steps, in their order.
  void StepLock();
  FrameWork BeginFrame();
  void CheckFightLock(FrameWork& w);
  void ChooseDragMode(FrameWork& w);
  void ApplyZoom(FrameWork& w);
  void EdgeScrollStep(FrameWork& w);
  void SteerByKeys(FrameWork& w);
  void FeedAngleRates(const FrameWork& w, float yawBefore, float pitchBefore, bool keyTurn, bool keyTilt);
  void SteerByHandDrag(FrameWork& w);
  void ChooseHandDragState(uint32_t allowed);
  void TurnByHandDrag(FrameWork& w);
  void PitchByHandDrag(FrameWork& w);
  void PanByHandDrag(FrameWork& w);
  void PitchLift(FrameWork& w, float delta);
  void PlaceView(FrameWork& w);
  void PivotEye(FrameWork& w);
  void BlendHandView(FrameWork& w);
  void Constrain(FrameWork& w);
  void PushOutOfCylinders(FrameWork& w);
  void PushOffFloor(FrameWork& w, const TW3DVector& sight);
  void KeepInsideForceField(FrameWork& w);
  void KeepUnderCeiling(FrameWork& w);
  void KeepInsideWorld(FrameWork& w);
  void HandOver(FrameWork& w);
  void RestoreCursor();

  int32_t showPlacePending = 0;
  TW3DVector lastEye{}, lastFocus{}, savedEye{}, savedFocus{};
  uint8_t zoomUsed = 0, turnUsed = 0, pitchUsed = 0;
  float lockYaw = 1.5707964f, lockPitch = 0.0f, lockDistanceFactor = 1.0f;
  int32_t unlockCountdown = 0;
  int32_t arenaTime = 0;
  float edgeSide = 0.0f, edgeForward = 0.0f, edgeTurn = 0.0f;
  TW3DVector fixedFocus{};
  uint8_t fixedFocusFlag = 0;
  uint32_t inputKinds = 0;
  float offsetX = 0.0f, offsetY = 0.0f;
  int32_t motionX = 0, motionY = 0;
  int32_t cursorX = 0, cursorY = 0;
  int32_t pinnedX = 0, pinnedY = 0;
  int32_t virtualX = 0, virtualY = 0;
  int32_t centreHitsLand = 0;
  TW3DVector cursorLand{};
  float grabPitch = 0.0f, grabYaw = 0.0f, grabDepth = 0.0f;
  TW3DVector centreLand{};
  float grabHeight = 0.0f;
  bool arcFirstHalf = false;
  TW3DVector arcMiddle{}, arcEndEye{}, arcFocus{};
  uint32_t grabTime = 0;
  TW3DVector orbitCentre{};
  TW3DVector anchorEye{};
  int32_t cursorHitsLand = 0;
  int32_t grabHitLand = 0;
  TW3DVector planeNormal{};
  double planeDistance = 0.0;
  TW3DVector grabEye{}, grabFocus{};
  float offsetAtGrabX = 0.0f, offsetAtGrabY = 0.0f;
  float travelX = 0.0f, travelY = 0.0f;
  float heightMargin = 0.0f;
  TW3DVector lastGoodEye{}, lastGoodFocus{};
  SmoothFloat lockYawValue;
  SmoothVector lockFocus;
  uint8_t firstLockFrame = 1;
  int32_t anchorX = 0, anchorY = 0;
  int32_t sumX = 0, sumY = 0;
  float idleTime = 0.0f;
  int32_t inputSuspended = 0;
  uint32_t showPlaceTime = 0;
  struct CameraZone* nearZones = nullptr;
  // The hand view: where it started, where it looks, the thing it follows.
  TW3DVector handStartEye{}, handStartFocus{}, handTargetEye{}, handTargetFocus{};
  float handYaw = 0.0f, handPitch = 0.0f, handDistance = 10.0f;
  GameThingWithPos* handThing = nullptr;
};

// The eye placed near a target so the land does not hide it.
void ChooseViewpoint(const TW3DVector& startEye, const TW3DVector& target, TW3DVector* eye, TW3DVector* focus);
float ChooseViewHeading(float yaw, float distance, const TW3DVector& target, float* pitch, int32_t* index = nullptr);
// The projected distance of a point along the line of sight from eye to focus.
float ProjectedDistance(const TW3DVector& eye, const TW3DVector& focus, const TW3DVector& point);
// The arenas the main camera looks for fights in (the game's list).
void SetCameraArenas(CameraArena* const* arenas, int32_t count);
// The icon frame's fade step, once a rendered frame from the icons' call-back
// (dt in seconds): without the camera-icon option or when the hand's state
// allows no push-scrolling the steering icons go; shown icons ease towards their target (0.6 idle, 0.9
// while steering by two buttons, the turn key or keys, else 1.0; the hand
// icon 0.2/0.6/1.0 by hint level, 0 while a target is locked or the icon is
// held back) at 5 per second, the hand icon falling at 0.3 per second.
void UpdateCameraIconFades(float dt);
float CameraIconFade(int icon);
bool CameraHintShown();
float CameraTurnAngleDisplay();
// The rate (radians a second) at which the player turned or tilted the view
// in the main mode's last update, taken once; false when the player did not
// turn (tilt) it. The spoken comments on the camera watch them.
bool TakeCameraTurnRate(float* rate);
bool TakeCameraTiltRate(float* rate);
float CameraHandViewBlend();
// The interface holds the hand icon back for at least `ms` milliseconds.
void SuppressCameraHandIcon(int32_t ms);
int32_t CameraHandIconHold();

// A game reset: the level's persistent zones and every zone of the game go,
// the zone settings return to their defaults, and the main modes' shared
// state (input, flags, icon flags and fades, hand view blend, turn-angle
// display, hand-icon hold) is cleared; the force-field distance becomes the
// largest float.
void ResetCameraState();
