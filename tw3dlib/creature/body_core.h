// TW3DBodyCore: the turn-side creature body. Everything about a creature's
// body that the simulation reads: its size and speeds, the look and head
// aim, the face, the marks on its skin, the animation key points, mass,
// pushes and wobble, the pose composed once a turn from its animation
// layers, the frame blend of two turns' poses, the cue queue and the frame
// step's own systems (idle easing, blinking, shake, springs).
//
// The core owns its skeleton (the bone table of the body's first part and
// the rest pose) and reads its animations and the world through a few
// virtual operations its owner supplies: the game's creature body
// (game/world/creature/creaturebody.h) answers them from the game world,
// tests from fixtures. Drawing (meshes, skin painting, engine objects) is
// the engine's TW3DCreature's.
//
// Contract: game thread only. Device free and GAME STATE: every value here
// is computed alike headless or drawn, from the turn's milliseconds and the
// synchronised generator the owner hands in; the cue player and the draw
// factor only read it. Angles are radians; positions are world units,
// key points body space in mesh units.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tw3dlib/anim/joint_anim.h"
#include "tw3dlib/anim/skeleton.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

inline constexpr int kBodyAnimIds = 232;
inline constexpr int kBodyCueQueue = 16;
inline constexpr int kBodyMarks = 1024;
inline constexpr int kBodyLimbSpheres = 8;
inline constexpr int kBodyFightMoves = 12;
inline constexpr float kBodyHeightAtSize1 = 15.0F;

// The physical-action states (the body's MoveState); above 37 a state is
// kept but does nothing.
enum TW3DBodyState : std::int32_t {
  kBodyStateStanding = 0,
  kBodyStateMoving = 1,
  kBodyStateStartStatic = 2,
  kBodyStateDoStatic = 3,
  kBodyStateFinishStatic = 4,
  kBodyStateStartDance = 5,
  kBodyStateDoDance = 6,
  kBodyStateFinishDance = 7,
  kBodyStatePointing = 8,
  kBodyStateFinishPointing = 9,
  kBodyStateObjectRemove = 10,
  kBodyStateHeldObjectAction = 11,
  kBodyStateUseHeldObject = 12,
  kBodyStateThrowAtPos = 13,
  kBodyStatePickUp = 14,
  kBodyStateTakeFromHand = 15,
  kBodyStateStomp = 16,
  kBodyStateKiss = 17,
  kBodyStateKick = 18,
  kBodyStateCatchTurn = 19,
  kBodyStateCatchStep = 20,
  kBodyStateCatchGrab = 21,
  kBodyStateFightStart = 22,
  kBodyStateFightReady = 23,
  kBodyStateFightStrike = 24,
  kBodyStateFightEnd = 25,
  kBodyStateBlockStart = 26,
  kBodyStateBlockHold = 27,
  kBodyStateBlockHit = 28,
  kBodyStateBlockEnd = 29,
  kBodyStateFaint = 30,
  kBodyStateGettingUp = 31,
  kBodyStateSpellMoveStart = 32,
  kBodyStateSpellMoveRelease = 33,
  kBodyStateSpellMoveFinish = 34,
  kBodyStateTurnInPlace = 35,
  kBodyStateFainted = 36,
  kBodyStateAppear = 37,
};
inline constexpr std::int32_t kBodyStateCount = 38;
// The layer id of the body's own blended animation (a turn, a walk start).
inline constexpr int kBodyBlendAnim = kBodyAnimIds;

// An animation event of the body file: kinds 0 and 2 queue a cue (2 with
// its flag), kind 1 shows or hides hair (the drawn body's).
struct TW3DBodyEvent {
  std::int32_t kind = 0;
  std::int32_t position = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;
};

// A queued animation cue: played by the frame whose position in the turn
// passes `when`.
struct TW3DBodyCue {
  float when = 0.0F;
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::uint8_t flag = 0;
};

// A drawn body's place in its turn body's cue queue: the turn whose cues it
// is playing and how many of them it has played.
struct TW3DBodyCueCursor {
  std::uint32_t turn = 0;
  std::int32_t played = 0;
};

// The bones and key times of a body (the body file's keys).
struct TW3DBodyKeys {
  std::int32_t rightHand = 0, rightFoot = 0, rightArmpit = 0, bellyBone = 0, headBone = 0, anus = 0;
  std::int32_t leashBone = -1, itchBone = -1;
  // The bone (with its twin) a freezing spell's frost rises from.
  std::int32_t freezeBone = 0;
  std::int32_t pickUpTime = 0, graspTime = 0, catchTime = 0, reachHoldTime = 0, destroyTime = 0, discardTime = 0,
               eatTime = 0, throwTime = 0, putDownTime = 0, kickTime = 0, kissTime = 0;
  std::array<std::int32_t, 7> danceMultipliers{};  // the dance loops 147..153
  std::int32_t boneOneFlip = 0;
  std::array<std::int32_t, kBodyFightMoves> strikeTime{}, strikeBone{}, markKind{};
};

// The marks on the skin: one word each, a surface position in the low half
// and the age (low 6 bits of the high half) with, for other marks, the kind
// in bits 8..10 of the high half.
struct TW3DBodyMarks {
  std::uint32_t bloodCount = 0;
  std::uint32_t otherCount = 0;
  std::array<std::uint32_t, kBodyMarks> blood{};
  std::array<std::uint32_t, kBodyMarks> other{};
};

struct TW3DBodySpring {
  TW3DVector position{0.0F, 0.0F, 0.0F};
  TW3DVector velocity{0.0F, 0.0F, 0.0F};
};

struct TW3DLimbSphere {
  TW3DVector centre{0.0F, 0.0F, 0.0F};
  float radius = 0.0F;
  std::int32_t bone = -1;
};

// The spring approach of the look angles: the value moves towards the
// target under a capped acceleration (dt seconds), limited to +-limit.
void TW3DSpringApproach(float* value, float target, float* rate, float acceleration, float dt, float limit);
// destination[i] = x source[i] (+ destination[i] unless first), count floats.
void TW3DBlendPoses(float* destination, const float* source, float x, int count, bool first);

class TW3DBodyCore {
 public:
  TW3DBodyCore();
  virtual ~TW3DBodyCore() = default;
  TW3DBodyCore(const TW3DBodyCore&) = default;
  TW3DBodyCore& operator=(const TW3DBodyCore&) = default;

  // ---- What the owner supplies ----
  // The animation of an id, or null (default: the table set by SetAnimation).
  virtual const TW3DJointAnim* Animation(int id) const;
  // The ground height under a world point (default 0).
  virtual float GroundHeight(float x, float z) const;
  // The marks aged: the drawn body paints its skin again.
  virtual void MarksAged() {}
  // A uniform draw in [0, n) from the synchronised generator (default 0).
  virtual std::uint32_t Random(std::uint32_t /*n*/) { return 0; }
  // The frame's actions: the individual overlay and the physical-action
  // machine fill the layers (default: standing, layer 0 on animation 0 at
  // the idle phase).
  virtual void AdvanceActions();
  // The head's aim point instead of the look point (the walk's look-ahead,
  // the opponent's head), or null.
  virtual const TW3DVector* HeadAimOverride() { return nullptr; }
  // A draw in [0, n) for the action machine's choices: the synchronised
  // generator in a creature's body (default: Random).
  virtual std::uint32_t ActionRandom(std::uint32_t n) { return Random(n); }
  // Walking (state 1): the owner's route and its steps (default: stand).
  virtual void AnimateMoving();
  // The route dropped at the body's position (faint, stop).
  virtual void DropRoute() {}
  // Moves the body out of places that are not free (fainting, getting up).
  virtual void PushOutOfObstacles() {}
  // The world's side of the static loops: a dropping every fifth frame of
  // loop 32, dust each frame of loop 35.
  virtual void MakeDropping() {}
  virtual void MakeDust() {}
  // The body's fight ends: its creature's life takes the fight's toll.
  virtual void FightEnded() {}
  // The fight states' transition and animate steps (states 22-29, 32-34),
  // played by the owner's fight; false: not handled (the state holds until
  // the fight is asked to end, then the body stands).
  virtual bool AdvanceFightState() { return false; }
  virtual bool AnimateFightState() { return false; }
  // Whether the game's settings allow the wide moves outside the arena's
  // inner part.
  virtual bool WideMovesAllowed() const { return false; }
  // Sets an animation's length (the dance loops from the beat); the body
  // that owns its animations does (default: nothing).
  virtual void SetAnimationLength(int /*id*/, std::int32_t /*length*/) {}

  // ---- The world's side of the actions with things (body_objects.cpp) ----
  // The action's target: its point (map position at its height), whether it
  // is a living thing and its speed and walking heading; false without one.
  virtual bool ActionTargetPoint(TW3DVector* /*at*/, float* /*speed*/, float* /*walkHeading*/) { return false; }
  virtual void ClearActionTarget() {}
  // Contact of a pick-up: 1 when the target is now held.
  virtual int PickUpTarget() { return 0; }
  // Contact of a stomp: the target is hit.
  virtual void StompTarget() {}
  // The held thing let go at `at` with `velocity` (zero: put down), or
  // eaten (`eaten`); the hold is released either way.
  virtual void LetGoHeld(const TW3DVector& /*at*/, const TW3DVector& /*velocity*/, bool /*eaten*/) {}
  // The held thing launched from the hand towards the throw's target.
  virtual void ThrowHeld(const TW3DVector& /*at*/, const TW3DVector& /*velocity*/) {}
  // A held thing that will not be thrown (its own test).
  virtual bool HeldRefusesThrow() { return false; }
  // The hand's thing taken: false when there is none.
  virtual bool TakeTargetFromHand() { return false; }
  // A kick's contact at the world point along the unit direction.
  virtual void KickTarget(const TW3DVector& /*point*/, const TW3DVector& /*direction*/) {}
  // A thing in flight: its physics position and velocity; false when it is
  // not flying.
  virtual bool FlyingTarget(TW3DVector* /*position*/, TW3DVector* /*velocity*/) { return false; }
  // A catch's contact: 1 when the thing is now held.
  virtual int CatchTarget() { return 0; }
  // A world point is free for a step (catch side step).
  virtual bool IsStepFree(const TW3DVector& /*point*/) { return true; }
  // The body's own place test and the nearest valid place (catch step).
  virtual bool IsOwnPlaceValid(const TW3DVector& /*point*/) { return true; }
  virtual void MoveToNearestValidPlace() {}

  // ---- Skeleton and animations (body_core.cpp) ----
  // The bones of the body's first part: the rest matrices, their inverses
  // and the pose arrays follow; the mirror table is reset to -1.
  void SetSkeleton(const std::vector<TW3DBone>& bones);
  void SetAnimation(int id, const TW3DJointAnim* anim);
  // The events of an animation (the list outlives the body's use; null: none).
  void SetAnimationEvents(int id, const std::vector<TW3DBodyEvent>* events);
  // An animation's length in ms (0 when the body lacks it).
  std::int32_t AnimationLength(int id) const;
  // Advances an animation's time by `step`, queueing the cues of the events
  // passed: wrapped past the end (never more than length - 1), or clamped
  // at the length.
  std::int32_t AdvanceAnimation(int id, std::int32_t time, std::int32_t step);
  std::int32_t AdvanceAnimationClamped(int id, std::int32_t time, std::int32_t step);
  // Cues of an animation's events in [from, to).
  void FireEvents(int id, std::int32_t from, std::int32_t to);
  TW3DSkeleton Skeleton() const { return {bones_.data(), static_cast<std::int32_t>(bones_.size())}; }
  std::int32_t BoneCount() const { return static_cast<std::int32_t>(bones_.size()); }
  // The left/right twin of a bone; -1 for -1 or a bone outside the table.
  std::int32_t GetMirrorBone(std::int32_t bone) const;

  // ---- Size, speed, look and face (body_core.cpp) ----
  // Speeds from the asked size itself, the stored size limited to 0.05..4
  // (a size that is no finite number is the limit it lies beyond).
  void SetScale(float size);
  void SetRequiredSpeed(float fraction);
  const std::vector<TW3DMatrix>& GetBoneMatrices() const { return poseFrozen ? frozenPose : currentPose; }
  TW3DVector GetBonePosition(std::int32_t bone) const;
  TW3DVector GetArsePosition() const { return GetBonePosition(keys.anus); }
  TW3DVector GetHeadPosition() const { return GetBonePosition(keys.headBone); }
  void GetBoundingSphere(TW3DVector* centre, float* radius);
  int SetFaceExpression(std::int32_t id, std::int32_t milliseconds);
  bool HasFaceExpression() const { return faceExpression != 0; }
  void UpdateFace();
  // Ignored while the owner reports hand interaction.
  void SetLookPoint(const TW3DVector& point);
  bool HasLookPoint() const { return lookPoint.x != 0.0F || lookPoint.y != 0.0F || lookPoint.z != 0.0F; }
  float GetLookHeading() const;
  bool CanLookNow() const;
  // The head's aim point: set by the owner (the opponent's head, the walk's
  // look-ahead) before UpdateHeadAim; null aims at the look point.
  void UpdateHeadAim(const TW3DVector* aimOverride);
  bool IsInPhysicalAction() const { return moveState != kBodyStateStanding; }
  bool IsMoving() const { return moveState == kBodyStateMoving; }
  bool IsStandingOrMoving() const { return moveState == kBodyStateStanding || moveState == kBodyStateMoving; }
  bool IsGrasping() const { return moveState == kBodyStateTakeFromHand; }
  bool IsWalkingFree() const { return moveState == kBodyStateMoving && walkState == 0; }
  bool IsLookingStraight() const { return lookRelativeHeading == 0.0F && lookRelativePitch == 0.0F; }
  void FreezePose();
  void UnfreezePose();
  void SetHandFlag() { handFlag = 1; }
  void ClearHandFlag() { handFlag = 0; }
  float GetMarksFill() const { return static_cast<float>(marks.otherCount) / 1024.0F; }
  void AgeMarks(int steps);
  // Stops a walk: 1 when the body was walking.
  int StopRoute();

  // ---- The physical-action machine (body_actions.cpp) ----
  // Enters a state and runs its entry action.
  void SetMoveState(std::int32_t state);
  // The transition step and the animate step of a frame.
  void AdvanceMoveState();
  void AnimateMoveState();
  int StartStaticAnimation(std::int32_t a);
  int StartStaticAnimationMirrored(std::int32_t a, std::int32_t variant);
  int FinishStaticAnimation();
  int StartDancing(std::int32_t beatMs);
  int FinishDancing();
  int StartObjectRemoveAnimation(std::int32_t a);
  int PlayObjectRemoveAnimation(std::int32_t a);
  float GetActionProgress() const;
  int StartFaint(std::int32_t a);
  bool IsFainting() const { return moveState == kBodyStateFaint; }
  bool IsInPhysicalState36() const { return moveState == kBodyStateFainted; }
  int GetUp();
  int StartTurn(float heading);
  void TurnToHeading(float heading);
  void SetTurnTarget(float heading);
  int AdvanceTurn();
  void CancelToStanding();
  int SetNextIndividualAnimation(std::int32_t a);
  // Plays the action out at twice the speed where it may; MoveState - 2.
  int ForceFinish();
  void Reset(int stopWalking, int finishActions);
  // The standing rule: layer 0 on the idle cycle at its phase.
  void AnimateStanding();
  // The blend of two animations by x made the body's blended animation
  // (kBodyBlendAnim); false (none) when either is missing.
  bool MakeBlend(std::int32_t first, std::int32_t second, float x);
  void FreeBlend();
  const TW3DJointAnim* Blend() const { return blend_.get(); }
  // The body's debug name of a state ("Invalid!" from 38 on).
  static const char* StateName(std::int32_t state);

  // ---- Starters and actions with things (body_objects.cpp) ----
  int StartPointing(const TW3DVector& point, bool withinWalk);
  int ReleasePoint();
  void SetReachPoint(const TW3DVector& point) { reachPoint = point; }
  int StartHeldObjectAction(std::int32_t a);
  int StartUseHeldObject(std::int32_t a);
  int StartThrowAtPos(const TW3DVector& point, float flightTime);
  int StartReach(std::int32_t state);
  int StartTakeFromHand(bool withObject);
  int StartSingleKiss();
  int StartKiss(TW3DBodyCore& partner);
  int StartKick();
  int StartCatch();
  // A fight against an opponent's body (none: alone) in an arena.
  int StartFight(TW3DBodyCore* opponent, const TW3DVector& arenaCentre, float arenaRadius);
  int StartFightMove(std::int32_t a, float strength);
  int EndFight();
  int ChooseReachSide(const TW3DVector& target, std::int32_t state, float* turn);
  void ComputeThrow();
  TW3DVector GetThrowReleasePoint(float heading, float fraction);
  bool GetPointingGraspPoint(TW3DVector* out);
  TW3DVector GetHandsMidpoint();
  // The hand's grasp point in the world (the right hand, or its mirror).
  TW3DVector HandPoint();
  // The pointing pose; `releasing` lets the time run past the hold.
  void AnimatePointing(bool releasing);
  // The throw's step this frame: the hand's speed near the release.
  std::int32_t ThrowStep() const;
  void AnimateUseHeld();
  void AnimateThrow();
  void AnimateReach();
  void AnimateTakeFromHand();
  void AnimateKiss();
  void AnimateKick();
  void AnimateCatchTurn();
  void AnimateCatchStep();
  void AnimateCatchGrab();

  // ---- Key points, mass and pushes (body_keys.cpp) ----
  void MarkKeyPointsStale() { keyPointsValid = 0; }
  void UpdateThrowPoints();
  void UpdateKissPoints();
  void UpdateGraspPoint();
  void UpdatePickUpPoints();
  void UpdateDiscardPoints();
  void UpdateStompPoints();
  void UpdateCatchPoints();
  void UpdateKickPoint();
  void UpdateFightMovePoints();
  TW3DVector GetKissPoint(float fraction);
  TW3DVector GetGraspPoint(bool sameSide, float heading);
  int CanReachForKiss(TW3DBodyCore& partner);
  float GetKissReach(TW3DBodyCore& partner);
  float GetMass() const;
  void ApplyPush(const TW3DVector& point, const TW3DVector& impulse);
  void SetShake(float intensity) { shakeIntensity = intensity >= 0.2F ? intensity : 0.0F; }
  float GetFightPaceFactor() const;
  float GetPutDownReach();
  // The half length, scaled by the size the creature grows towards.
  float GetWorldHalfLength() const {
    return growthScale > 0.0F ? worldHalfLength * growthScale / userSize : worldHalfLength;
  }

  // ---- Pose composition and frame blending (body_pose.cpp) ----
  TW3DMatrix GetBodyMatrix() const;
  void ScaleBones(TW3DMatrix* pose, float leash, float limb, float itch) const;
  float LeashFactor() const;
  float LimbFactor() const;
  float ItchFactor() const;
  float DrawFactor() const;
  void ComposePose();
  // The pose of a frame at f (0..2) through the turn: f x current +
  // (1 - f) x previous into `out`; the cues due before f are handed to
  // `play` (or dropped without one).
  void BlendFrame(float f, std::vector<TW3DMatrix>* out, void (*play)(void*, const TW3DBodyCue&), void* context);
  void QueueCue(float when, std::int32_t a, std::int32_t b, bool flag);
  // A new turn's cues: the frames after a turn play the cues that turn
  // queued, so the turn before's are let go here, alike on a machine that
  // draws them and on one that draws nothing; the queue never holds more
  // than one turn's.
  void BeginCueTurn();
  // The drawn body's cue player: hands `play` the cues due before f (at
  // most 2) that the cursor has not yet passed, in order, and moves the
  // cursor; the queue itself is left as the turn made it.
  void PlayDueCues(float f, TW3DBodyCueCursor* cursor, void (*play)(void*, const TW3DBodyCue&), void* context) const;
  // Sound classes of a cue: size 1..3 from UserSize, alignment 1..3 from
  // weight A.
  int SizeClass() const;
  int AlignmentClass() const;
  virtual void ResetBody();
  float GetPoseRadius() const;

  // ---- The frame step's own systems (body_update.cpp) ----
  void EaseIdlePeriod();
  void SetTimeSteps(std::int32_t ms);
  void StepBlink();
  // The shake's push towards `target` and the springs' new target.
  TW3DVector StepShake(const TW3DVector& target);
  void StepWobble(const TW3DVector& newTarget);
  void SetUpLimbSpheres();
  void LimbSpheresOn();
  void LimbSpheresOff() { limbSpheresOn = 0; }
  // The device-free half of the frame: steps 1-14 of the update (time,
  // marks, blink, shake, springs, face, layers, action, head aim, pose);
  // `shakeTarget` is where the shake pulls (the hand, else the body).
  void StepFrame(std::int32_t ms, const TW3DVector& shakeTarget);

  // ---- State ----
  TW3DBodyKeys keys;
  TW3DVector position{0.0F, 0.0F, 0.0F};
  float heading = 0.0F;
  float restSize = 1.0F;
  float userSize = 1.0F;
  float worldScale = 15.0F;
  float morphWeightA = 0.0F, morphWeightB = 0.0F, morphWeightC = 0.0F;
  float builtWeightA = 0.0F, builtWeightB = 0.0F;
  std::int32_t posed = 0;
  // Motion.
  float currentSpeed = 0.0F, requiredSpeed = 0.0F, requiredHeading = 0.0F;
  float walkSpeed = 0.0F, runSpeed = 0.0F, acceleration = 12.0F;
  float bodyTurnAccel = 0.0F, bodyTurnRate = 0.0F;
  float lookTurnAccel = 0.0F, baseLookTurnAccel = 15.0F * 3.1415927F;
  float lookHeadingRate = 0.0F, lookRelativeHeading = 0.0F, lookPitchRate = 0.0F, lookRelativePitch = 0.0F;
  float plannerSpeedLimit = 0.0F;
  std::array<TW3DBodySpring, 2> wobble{};  // 0 low, 1 high
  TW3DVector wobbleTarget{0.0F, 0.0F, 0.0F};
  std::uint8_t wobbleActive = 0;
  float shakeIntensity = 0.0F;
  std::int32_t intTimeInc = 0;
  float floatTimeInc = 0.0F;
  std::int32_t animTimeInc = 0;
  std::int32_t noVariance = 0, doubleSpeed = 0;
  float idlePeriod = 5.0F, idlePeriodTarget = 5.0F;
  std::int32_t blinkTimer = 0, blinkPhase = 0, blinkInterval = 4000;
  // Look.
  TW3DVector lookPoint{0.0F, 0.0F, 0.0F};
  std::int32_t inHandInteraction = 0;
  // Action (the state machine's own fields are set by its owner).
  std::int32_t moveState = kBodyStateStanding;
  std::int32_t walkState = 0;
  std::int32_t currentAnim = 0;
  std::int32_t reverseAnim = 0, mirrored = 0;
  std::int32_t hasHeldObject = 0;
  std::int32_t turnDone = 0;
  std::int32_t individualAnim = 0, individualTime = 0;
  std::int32_t releasePassed = 0;
  std::array<std::int32_t, 4> layerAnim{};  // animation ids, 0 none (layer 0 may hold id 0 with cycle)
  std::array<std::int32_t, 4> layerUsed{};
  std::array<std::int32_t, 4> cycleTime{};
  std::array<float, 4> layerWeight{1.0F, 0.0F, 0.0F, 0.0F};
  // Face.
  std::int32_t faceExpression = 0, wantedFaceExpression = 0, faceTimeLeft = 0, facePosition = 0;
  // Poses.
  std::vector<TW3DMatrix> previousPose, currentPose, workPose, frozenPose;
  std::int32_t poseFrozen = 0;
  std::int32_t poseStarted = 0;
  std::vector<std::int32_t> mirrorBone;
  // Marks.
  TW3DBodyMarks marks;
  std::int32_t marksClock = 0;
  std::int32_t fastAgeing = 0;
  std::int32_t handFlag = 0;
  // Geometry.
  float halfLength = 0.0F;
  float worldHalfLength = 0.0F;
  std::int32_t boundsValid = 0;
  TW3DVector boundsCentre{0.0F, 0.0F, 0.0F};
  float boundsRadius = 0.0F;
  std::int32_t isCarried = 0;
  // Key points (body space, mesh units), nine sets with their cached bits.
  std::uint32_t keyPointsValid = 0;
  TW3DVector throwPosHigh{}, throwPosFlat{};
  float throwZH = 0.0F, throwYH = 0.0F, throwZL = 0.0F, throwYL = 0.0F;
  TW3DVector kissHigh{}, kissLow{};
  float kissBlend = 1.0F;
  TW3DVector graspPoint{};
  std::array<TW3DVector, 4> pickUpPoint{};
  TW3DVector discardPosition{}, discardVelocity{}, putDownPoint{};
  std::array<TW3DVector, 4> stompPoint{};
  std::array<TW3DVector, 4> catchPoint{};
  TW3DVector kickPoint{};
  std::array<TW3DVector, kBodyFightMoves> fightMoveReach{}, fightMoveStrikeDir{};
  float fightPace = 1.1F;
  // Limb spheres.
  std::array<TW3DLimbSphere, kBodyLimbSpheres> limbSphere{};
  std::int32_t limbSpheresOn = 0;
  // Cues.
  std::array<TW3DBodyCue, kBodyCueQueue> cueQueue{};
  std::int32_t cueCount = 0;
  // The turns whose cues were queued (BeginCueTurn's count): a drawn body
  // knows by it that the queue holds a new turn's cues.
  std::uint32_t cueTurn = 0;
  // The scale the creature's physique grows towards (1: none).
  float growthScale = 0.0F;
  // The action machine's own fields.
  std::int32_t finishRequested = 0;
  float idlePhase = 0.0F;
  std::int32_t turnSide = 0;
  std::int32_t pendingTurn = 0;
  float pendingTurnHeading = 0.0F;
  // The lids: 0 held at rest, 1 closed (asleep), 2 open and blinking (a new
  // body's), 3 wide-eyed, 4 blinking with the eyes fixed ahead.
  std::int32_t eyelidState = 2;
  std::int32_t dropCounter = 0;
  std::int32_t objectActionStatus = 0;
  std::int32_t fightMove = 0;
  TW3DBodyCore* fightOpponent = nullptr;
  TW3DVector arenaCentre{0.0F, 0.0F, 0.0F};
  float arenaRadius = 0.0F;
  float moveStrength = 0.0F;
  std::int32_t fightMoveTimer = 0;
  std::int32_t mirrorStomp = 0;
  float reachLR = 0.0F, reachLRFar = 0.0F, reachBF = 0.0F;  // the four-way reach's blend
  TW3DVector reachPoint{0.0F, 0.0F, 0.0F};
  TW3DVector throwTarget{0.0F, 0.0F, 0.0F};
  float throwFlightTime = 0.0F;
  float throwZR = 0.0F, throwYR = 0.0F;
  std::int32_t catchOutOfReach = 0;
  // The blended animation's making (first, second, fraction, length), kept
  // so that a loaded body makes it again; first -1: none.
  std::int32_t blendFirst = -1, blendSecond = -1, blendLength = 0;
  float blendFraction = 0.0F;

 protected:
  // Poses animation `id` at `time` into the scratch pose (identity root,
  // no mirroring) composed; false when the animation is missing.
  bool PoseAt(int id, int time, std::vector<TW3DMatrix>* out) const;
  // The key point of a bone in a composed pose: the group centre, or the
  // bone's own position.
  TW3DVector GroupPoint(const std::vector<TW3DMatrix>& pose, std::int32_t bone) const;
  TW3DVector BonePoint(const std::vector<TW3DMatrix>& pose, std::int32_t bone) const;
  // The layer's pose into `out`, parent-relative.
  void PoseLayer(int id, int time, const std::int32_t* map, std::vector<TW3DMatrix>* out) const;
  void AddOverlay(int id, float time, bool middle, const std::int32_t* map, std::vector<TW3DMatrix>* pose) const;
  float EffectiveHeading() const;

  std::vector<TW3DBone> bones_;
  std::vector<TW3DMatrix> rest_, invRest_;
  TW3DJointRest restFrame_;
  std::array<const TW3DJointAnim*, kBodyAnimIds> anims_{};
  std::array<const std::vector<TW3DBodyEvent>*, kBodyAnimIds> events_{};
  std::shared_ptr<TW3DJointAnim> blend_;
  std::vector<TW3DMatrix> scratch_;
};
