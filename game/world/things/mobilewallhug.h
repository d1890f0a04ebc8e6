// MobileWallHug: the movement layer of every walking living thing. It owns
// the speed, the heading (2048 steps to a turn), an integer velocity, the
// destination and a small movement state machine; once per turn the
// living's behaviour calls HugStep, which moves one velocity step and
// answers kStepArrived when the destination is reached. A routed walk goes
// round the circles of fixed things and water cells it meets (follow the
// wall, leave when closer), with the obstacle search and orbit planning of
// wallhugroute.h and a once-per-turn side look-ahead for some obstacles.
// Contract: main (game) thread only. GAME STATE: velocities are integer map
// arithmetic through the sine table; the planners' float geometry uses only
// + - * / and square roots (and the deterministic arc cosine of
// wallhugroute.h), without contraction, alike on every machine. Registries
// are ordered by game-heap offsets, never by addresses.
#pragma once

#include <cstdint>

#include "game/world/things/mobile.h"
#include "game/world/things/wallhugroute.h"

// HugStep answers.
inline constexpr int32_t kStepWalking = 1;
inline constexpr int32_t kStepArrived = 10;

// Movement states (any value not listed is idle).
enum HugState : uint8_t {
  kHugIdle = 0,
  kHugStart = 1,
  kHugArriving = 4,
  kHugGridWander = 5,
  kHugHold = 10,
  kHugDirect = 11,
  kHugRoute = 12,
  kHugRouteCw = 13,
  kHugRouteAcw = 14,
  kHugCircleCw = 15,
  kHugCircleAcw = 16,
  kHugLeaveAcw = 17,
  kHugLeaveCw = 18,
};

class MobileWallHug : public Mobile {
 public:
  MobileWallHug() = default;  // the save-game factory's form
  MobileWallHug(const MapCoords& at, GObjectInfo* record);
  ~MobileWallHug() override;
  void Archive(GameArchive& ar) override;
  // Turns a loaded obstacle record back into a shape.
  void AfterLoad() override;

  // Speeds: map units per turn inside, world units outside.
  virtual float GetSpeed();
  virtual void SetSpeed(float worldSpeed, float ignored = 0.0f);
  // The kind's base speed and its second speed (the info record's).
  virtual float GetInfoSpeed();
  virtual float GetInfoSpeed2();
  float GetSpeedTimes10() { return GetSpeed() * 10.0f; }
  float GetInfoSpeedTimes10() { return GetInfoSpeed() * 10.0f; }
  float GetInfoSpeed2Times10() { return GetInfoSpeed2() * 10.0f; }
  virtual void SetSpeedMapUnits(int32_t value);
  void SetSpeedTenths(float value);
  // In flight, the physics record's velocity; otherwise the walking
  // velocity in map units per turn (y 0).
  TW3DVector GetVelocity() override;
  int IsWallHugMover() override { return 1; }
  float GetFacingAngle();
  void SetAngle(float radians) override;
  // 1 when (speed + margin)^2 > the squared map distance to the point.
  int IsWithinStep(const MapCoords& point, float margin);
  virtual MapCoords GetTargetPoint() { return destination; }
  virtual void SetHeading(int32_t index) { SetHeadingIndex(index); }
  // Stores the index as given and turns the thing to it.
  void SetHeadingIndex(int32_t index);
  // Kind queries the step asks (animals and villagers answer 1).
  virtual int IsAnimalWalker() { return 0; }
  virtual int AimsWhileChasing() { return 0; }
  virtual void ChooseWanderHeading(const MapCoords* centre, float nearDistance, float farDistance);
  virtual int32_t GetMoveMask() { return 0; }

  // Starting and steering a walk.
  void SetDestination(const MapCoords& to);
  void SetRouteDestination(const MapCoords& to, int32_t mode);
  void SetDestinationNearObject(Object* object);
  // Chases the target object: 10 on reaching it, 38 when it is gone (the
  // state to enter then is written to `stateToEnter` when given), else the
  // walk step's answer.
  int32_t FollowTargetObject(int32_t* stateToEnter = nullptr);
  // The state a walker enters when the thing it follows is gone (0 here).
  virtual int32_t LostTargetState() { return 0; }
  void AimAtTarget();
  int IsTargetInReach(float margin) { return IsWithinStep(GetTargetPoint(), margin); }
  void FaceVelocity();
  void ResetMotion();
  void UpdateVelocity();
  int32_t StepReportingCell();
  void TurnAround();
  // Ends any walk: the route is reset and the thing holds.
  void ClearRoute();
  // Whether a walk is under way (start, arriving, direct, routed, circling,
  // leaving).
  bool IsWalking() const;

  // One turn of movement.
  virtual int32_t HugStep();
  int32_t HugStepWithHeight();
  int32_t GridWanderStep(const MapCoords* centre, float nearDistance, float farDistance);

  // Obstacles and orbit planning (wallhugroute.cpp).
  int FindNextObstacle(const MapCoords& probe);
  int PlanOrbitAnticlockwise(const MapCoords& probe);
  int PlanOrbitClockwise(const MapCoords& probe);
  // The side look-ahead (once per game turn) and the side flip.
  static void ResolvePendingSide();
  void SwapSide();
  // A loaded walker whose obstacle's owner had no shape yet when the walker
  // was fixed up (things are fixed up in the file's order) finds it here,
  // once every loaded thing is fixed up. The world's reset forgets them.
  static void ResolveLoadedObstacles();
  // A walker whose obstacle waits in its saved form (kept once).
  static void AwaitObstacle(MobileWallHug* walker);
  static void ForgetUnresolvedObstacles();

  uint16_t GetHeading() const { return heading; }

  int16_t countdown = 0;  // the spare word: the living layer's
  uint16_t speed = 0;
  uint16_t heading = 0;
  uint8_t movementState = 0;
  Object* target = nullptr;
  int32_t velocityX = 0;
  float velocityY = 0.0f;
  int32_t velocityZ = 0;
  WallHugRoute route;
  uint8_t reaimCountdown = 0;
  GameThing* savedReference = nullptr;
  MapCoords destination;

 private:
  int32_t RouteStep();
  int32_t CircleStep();
  int32_t LeaveStep();
  void Contact();
  void Arrive();
  void LeaveCircle();
  void LostObstacle();
  int PlanOrbit(const MapCoords& probe, int direction);
};

// The copy the side look-ahead walks (a real villager in the game; a plain
// living of the walker's kind until the villagers exist). The factory places
// it on the map at the position; the look-ahead removes it afterwards.
using LookAheadCopyFactory = MobileWallHug* (*)(MobileWallHug* walker, const MapCoords& at);
void SetLookAheadCopyFactory(LookAheadCopyFactory factory);
