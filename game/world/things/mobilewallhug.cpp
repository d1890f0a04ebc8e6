/*
 * Moves a walker toward its destination one velocity step per HugStep call, steering it round
 * circular obstacles on the way. A call that sets the destination also aims and picks a movement
 * state; HugStep dispatches on that state, and a routed walk goes from route to circle to leave
 * and back, keeping its turning side. The integer velocity is derived from heading and speed, so a
 * change to either acts only after UpdateVelocity. Touching a water circle queues the walker, and
 * ResolvePendingSide later walks two temporary copies to pick a side. Loaded walkers hold their
 * obstacle as a record until it is resolved to a shape.
 */
#include "game/world/things/mobilewallhug.h"

#include <algorithm>
#include <string>
#include <cmath>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/living.h"
#include "tw3dlib/maths/vector.h"

namespace {

// Ten world units are 65536 map units, hence 6553.6. ToMap truncates toward zero, so a round trip
// through both helpers can lose a fraction of a map unit.
constexpr float kMapPerWorld = 6553.6f;
float ToWorld(int32_t v) { return static_cast<float>(v) / kMapPerWorld; }
int32_t ToMap(float v) { return static_cast<int32_t>(v * kMapPerWorld); }
constexpr float kTwoPi = 6.2831853f;

// Until the villagers exist the copy is a plain living of the walker's kind
// (its construction draws the age from the synchronized generator, alike on
// every machine).
MobileWallHug* PlainLivingCopy(MobileWallHug* walker, const MapCoords& at) {
  auto* copy = new (__FILE__, __LINE__) Living(at, walker->info);
  if (copy != nullptr) copy->InitDisplay(at);
  return copy;
}

struct WallHugState {
  // Loaded walkers waiting for their obstacle's owner to be fixed up, in the
  // order they were fixed up (the file's order).
  std::vector<MobileWallHug*> unresolvedObstacles;
  LookAheadCopyFactory copyFactory = &PlainLivingCopy;
};
const PerGame<WallHugState> kPerGame;

float WorldDistance2(const MapCoords& a, const MapCoords& b) {
  const float dx = ToWorld(b.x - a.x), dz = ToWorld(b.z - a.z);
  return dx * dx + dz * dz;
}

}  // namespace

void SetLookAheadCopyFactory(LookAheadCopyFactory factory) {
  // A null factory restores the default, so SimulateOtherSide can call the pointer without testing
  // it.
  kPerGame->copyFactory = factory != nullptr ? factory : &PlainLivingCopy;
}

MobileWallHug::MobileWallHug(const MapCoords& at, GObjectInfo* record) : Mobile(at, record) {
  target = nullptr;
  velocityX = velocityZ = 0;
  velocityY = 0.0f;
  route.Init();
  destination = MapCoords();
  // ResetMotion zeroes the speed, so it has to run before the kind's starting speed is set. A
  // record that is not a GLivingInfo leaves the walker at speed 0.
  ResetMotion();
  if (GLivingInfo* kind = dynamic_cast<GLivingInfo*>(info); kind != nullptr) SetSpeedMapUnits(kind->StartingSpeed());
}

// The waiting list holds bare pointers, so a walker that dies before its obstacle is resolved must
// take itself off, or ResolveLoadedObstacles would follow a dangling pointer.
MobileWallHug::~MobileWallHug() {
  auto& own = *kPerGame;
  if (!own.unresolvedObstacles.empty())
    own.unresolvedObstacles.erase(std::remove(own.unresolvedObstacles.begin(), own.unresolvedObstacles.end(), this),
                                own.unresolvedObstacles.end());
  route.Reset(this);
}

void MobileWallHug::ResetMotion() {
  speed = 0;
  countdown = 0;
  SetHeadingIndex(0);
  target = nullptr;
  savedReference = nullptr;
}

// ---- speeds and headings ----

float MobileWallHug::GetSpeed() { return static_cast<float>(speed) * 10.0f / 65536.0f; }
void MobileWallHug::SetSpeed(float worldSpeed, float) { SetSpeedMapUnits(static_cast<int32_t>(worldSpeed * kMapPerWorld)); }
float MobileWallHug::GetInfoSpeed() {
  GLivingInfo* kind = dynamic_cast<GLivingInfo*>(info);
  return kind != nullptr ? static_cast<float>(kind->StartingSpeed()) * 10.0f / 65536.0f : 0.0f;
}
float MobileWallHug::GetInfoSpeed2() {
  GLivingInfo* kind = dynamic_cast<GLivingInfo*>(info);
  return kind != nullptr ? static_cast<float>(kind->SecondSpeed()) * 10.0f / 65536.0f : 0.0f;
}
// The speed is kept in 16 bits, so the value is clamped to 0..65535 rather than left to wrap: -5
// becomes 0 and 70000 becomes 65535, just under 10 world units per turn.
void MobileWallHug::SetSpeedMapUnits(int32_t value) {
  speed = static_cast<uint16_t>(value < 0 ? 0 : (value > 65535 ? 65535 : value));
}
void MobileWallHug::SetSpeedTenths(float value) { SetSpeedMapUnits(static_cast<int32_t>(value * 0.1f * kMapPerWorld)); }

TW3DVector MobileWallHug::GetVelocity() {
  if ((mapFlags & kMapFlagInFlight) != 0) return Object::GetVelocity();
  return TW3DVector{static_cast<float>(velocityX), 0.0f, static_cast<float>(velocityZ)};
}

float MobileWallHug::GetFacingAngle() { return Angle2048ToRadians(heading & 0x7FF) + 1.5707963f; }

void MobileWallHug::SetAngle(float radians) {
  Object::SetAngle(radians);
  // The mask wraps negative angles into one turn: minus a quarter turn gives about -512, which
  // becomes 1536.
  heading = static_cast<uint16_t>(static_cast<int32_t>(radians * 2048.0f / kTwoPi) & 0x7FF);
}

void MobileWallHug::SetHeadingIndex(int32_t index) {
  heading = static_cast<uint16_t>(index);
  // The base SetAngle is called by name: this class's own override would compute the heading again
  // from the radians, and its truncation could lose a step.
  Object::SetAngle(Angle2048ToRadians(index & 0x7FF));
}

// The comparison is strict. At speed 100 with margin 0, a point 60 by 80 units away is exactly 100
// off and does not count, and a walker at speed 0 is not in reach even of the point it stands on.
int MobileWallHug::IsWithinStep(const MapCoords& point, float margin) {
  const float dx = static_cast<float>(position.x - point.x), dz = static_cast<float>(position.z - point.z);
  const float reach = static_cast<float>(speed) + margin;
  return reach * reach > dx * dx + dz * dz ? 1 : 0;
}

void MobileWallHug::UpdateVelocity() {
  // The division drops the low four bits, so a speed below 16 gives no movement. The cosine is
  // read a quarter turn (512 steps) further along the sine table, which therefore has to reach
  // index 2047 + 512 = 2559.
  const int32_t s = speed / 16;
  const int32_t h = heading & 0x7FF;
  velocityX = (SineTable[h + 512] * s) >> 12;
  velocityZ = (SineTable[h] * s) >> 12;
  velocityY = 0.0f;
}

void MobileWallHug::AimAtTarget() {
  SetHeading(MapAngle(position, GetTargetPoint()) & 0x7FF);
  UpdateVelocity();
}

void MobileWallHug::FaceVelocity() { SetHeadingIndex(MapAngle(MapCoords(), MapCoords(velocityX, velocityZ)) & 0x7FF); }

// Beyond farDistance the walker turns to the centre, inside nearDistance it turns away, and
// between the two, or without a centre, it veers at random from its present heading. Distances are
// cut to whole numbers before the tests. A random number is drawn only in the last case, so
// changing the branches changes the sequence of draws.
void MobileWallHug::ChooseWanderHeading(const MapCoords* centre, float nearDistance, float farDistance) {
  int32_t h;
  if (centre != nullptr && static_cast<float>(static_cast<int32_t>(position.Distance(*centre))) > farDistance) {
    h = MapAngle(position, *centre);
  } else if (centre != nullptr && static_cast<float>(static_cast<int32_t>(position.Distance(*centre))) < nearDistance) {
    h = MapAngle(*centre, position);
  } else {
    const int32_t r = static_cast<int32_t>(GameRand(128, __FILE__, __LINE__));
    // Subtracting 64 centres the draw on the present heading: 64 keeps it, 0 turns 64 steps back,
    // about 11 degrees.
    h = heading + r - 64;
  }
  SetHeading(h & 0x7FF);
  UpdateVelocity();
}

// ---- starting a walk ----

void MobileWallHug::SetDestination(const MapCoords& to) {
  destination = to;
  AimAtTarget();
  // Clearing the mark lets the new walk look ahead again at its first water circle.
  wallhug::RemoveLookedAhead(this);
  // A new walk keeps no leave distance of the last (circling sets its own):
  // no stale value stays in the state, so a saved walk reads back whole.
  wallhug::EraseOverflowLeaveDistance(this);
  route.leaveDistance = 0;
  if (IsTargetInReach(0.0f) != 0) {
    // Already within one step: the next HugStep sees kHugStart, puts the walker on the target and
    // reports arrival.
    movementState = kHugStart;
    return;
  }
  route.Reset(this);
  // HugStep counts down before testing for zero, so 1 makes the first direct step aim afresh.
  reaimCountdown = 1;
  movementState = kHugDirect;
}

void MobileWallHug::SetRouteDestination(const MapCoords& to, int32_t mode) {
  destination = to;
  AimAtTarget();
  wallhug::RemoveLookedAhead(this);
  // A new walk keeps no leave distance of the last (circling sets its own):
  // no stale value stays in the state, so a saved walk reads back whole.
  wallhug::EraseOverflowLeaveDistance(this);
  route.leaveDistance = 0;
  if (IsTargetInReach(0.0f) != 0) {
    movementState = kHugStart;
    return;
  }
  if (mode == kHugRoute) {
    FindNextObstacle(position);
    movementState = kHugRoute;
  } else if (mode == kHugDirect) {
    reaimCountdown = 1;
    movementState = kHugDirect;
  } else {
    // Other modes are stored as the state unchecked; a value HugStep has no case for makes it
    // return 0 without moving.
    movementState = static_cast<uint8_t>(mode);
  }
}

void MobileWallHug::SetDestinationNearObject(Object* object) {
  if (object == nullptr) return;
  target = object;
  // The rim toward this thing at both collision radii (every walker is a living).
  if (auto* self = dynamic_cast<Living*>(this); self != nullptr) {
    object->GetEdgePointTowardLiving(&destination, self);
  } else {
    // Aims short of the object's centre by the sum of both collision radii, so the two shapes
    // would touch there instead of overlapping.
    destination = MapPointTowards(object->position, position, object->GetCollisionRadius() + GetCollisionRadius());
  }
  AimAtTarget();
  if (IsTargetInReach(0.0f) != 0) {
    movementState = kHugStart;
    return;
  }
  reaimCountdown = 1;
  movementState = kHugDirect;
}

// The target's activity is tested before its position is used, and closeness before the speed is
// raised, so arrival is judged at the walker's present speed and without moving it.
int32_t MobileWallHug::FollowTargetObject(int32_t* stateToEnter) {
  if (target == nullptr || target->IsActive() == 0) {
    if (stateToEnter != nullptr) *stateToEnter = LostTargetState();
    return 38;
  }
  const float d = position.Distance(target->position);
  const float v = GetSpeed();
  if (d < v) return kStepArrived;
  if (IsAnimalWalker() == 0) {
    MobileWallHug* mover = dynamic_cast<MobileWallHug*>(target);
    const float theirs = mover != nullptr ? 1.25f * mover->GetSpeed() : 0.0f;
    // A walker that is no animal speeds up to 1.25 times its quarry's speed but does not slow down
    // here: at 2.0 behind a quarry at 2.0 it goes to 2.5, and at 3.0 it keeps 3.0. A target that
    // is no MobileWallHug counts as speed 0.
    SetSpeed(v > theirs ? v : theirs);
  }
  destination = target->position;
  if (AimsWhileChasing() != 0) AimAtTarget();
  return HugStep();
}

void MobileWallHug::ClearRoute() {
  route.Reset(this);
  movementState = kHugHold;
}

bool MobileWallHug::IsWalking() const {
  // The range test relies on the enum order: direct, route, circle and leave states are numbered
  // 11 to 18 without a gap. Grid wandering (5) and holding (10) fall outside it.
  return movementState == kHugStart || movementState == kHugArriving ||
         (movementState >= kHugDirect && movementState <= kHugLeaveCw);
}

// ---- steps ----

int32_t MobileWallHug::StepReportingCell() {
  const int32_t r = SetPositionInCell(MapCoords(position.x + velocityX, position.z + velocityZ, position.height));
  return r == kChangedCell ? kChangedCell : 1;
}

// Moves three steps along the old direction first, so the velocity may be negated only after the
// move. It is negated rather than read again from the sine table because the table product is
// shifted down, which rounds negative values differently and could leave the two directions a unit
// apart.
void MobileWallHug::TurnAround() {
  SetPositionInCell(MapCoords(position.x + 3 * velocityX, position.z + 3 * velocityZ, position.height));
  velocityX = -velocityX;
  velocityZ = -velocityZ;
  velocityY = 0.0f;
  SetHeadingIndex((heading - 1024) & 0x7FF);
}

int32_t MobileWallHug::GridWanderStep(const MapCoords* centre, float nearDistance, float farDistance) {
  const int32_t r = SetPositionInCell(MapCoords(position.x + velocityX, position.z + velocityZ, position.height));
  // A new heading is chosen only on entering another cell, so the walker goes straight within a
  // cell.
  if (r == kChangedCell) ChooseWanderHeading(centre, nearDistance, farDistance);
  return r;
}

// The height moves in fixed steps of 0.2 without clamping to the destination's height, so it can
// pass it by less than 0.2. The walk's moves carry the walker's own height along, which keeps this
// change.
int32_t MobileWallHug::HugStepWithHeight() {
  if (destination.height < position.height) {
    position.height -= 0.2f;
  } else if (destination.height > position.height) {
    position.height += 0.2f;
  }
  return HugStep();
}

// Only marks the arrival: the following HugStep, in kHugArriving, snaps the walker to the target
// and returns kStepArrived. A walk that comes into reach while moving thus reports it one call
// later.
void MobileWallHug::Arrive() {
  movementState = kHugArriving;
  velocityX = position.x - destination.x;
  velocityZ = position.z - destination.z;
  velocityY = 0.0f;
}

int32_t MobileWallHug::HugStep() {
  // Cleared on each call so that the test after the switch sees only a contact made by this step.
  wallhug::Flags().contact = 0;
  int32_t result = 0;
  switch (movementState) {
    case kHugStart:
      if (IsTargetInReach(0.0f) != 0) {
        const MapCoords to = GetTargetPoint();
        SetPositionInCell(MapCoords(to.x, to.z, position.height));
        return kStepArrived;
      }
      // The fall-through counts this call too, so a walker that is no animal aims again on the
      // sixteenth direct step and then every 127 steps.
      reaimCountdown = 16;
      movementState = kHugDirect;
      [[fallthrough]];
    case kHugDirect:
      if (IsAnimalWalker() != 0) {
        // Animals aim on every step and leave the countdown alone. For others it must be non-zero
        // on entry, since the byte would wrap from 0 to 255 and put off the next aim.
        AimAtTarget();
      } else if (--reaimCountdown == 0) {
        reaimCountdown = 127;
        AimAtTarget();
      }
      result = SetPositionInCell(MapCoords(position.x + velocityX, position.z + velocityZ, position.height));
      if (IsTargetInReach(0.0f) != 0) Arrive();
      break;
    case kHugArriving: {
      const MapCoords to = GetTargetPoint();
      SetPositionInCell(MapCoords(to.x, to.z, position.height));
      return kStepArrived;
    }
    case kHugGridWander:
      result = GridWanderStep(nullptr, 0.0f, 0.0f);
      break;
    case kHugHold:
      return 1;
    case kHugRoute:
    case kHugRouteCw:
    case kHugRouteAcw:
      // A count of 255 means no contact is expected; any other count needs an obstacle, so one
      // that has gone is searched for again before the step.
      if (route.stepsToObstacle != 255 && route.obstacle == nullptr) FindNextObstacle(position);
      result = RouteStep();
      if (IsTargetInReach(0.0f) != 0) Arrive();
      break;
    case kHugCircleCw:
    case kHugCircleAcw:
      result = CircleStep();
      break;
    case kHugLeaveAcw:
    case kHugLeaveCw:
      result = LeaveStep();
      break;
    default:
      return 0;
  }
  // The side look-ahead's trigger.
  if (wallhug::Flags().contact != 0 && !wallhug::IsLookedAhead(this) && wallhug::Flags().simulating == 0)
    wallhug::AddPending(this);
  return result;
}

int32_t MobileWallHug::RouteStep() {
  // The step's end is fixed before any new aim, so a change of direction made on crossing into a
  // new cell takes effect on the next step.
  const MapCoords next(position.x + velocityX, position.z + velocityZ, position.height);
  if (next.CellRow() != position.CellRow() || next.CellColumn() != position.CellColumn()) {
    AimAtTarget();
    FindNextObstacle(next);
  }
  if (route.stepsToObstacle != 255) {
    // The old count is tested after the decrement. From 2, three steps see 2, 1 and 0; the third
    // makes contact and the byte wraps to 255, which stops the countdown unless a search or plan
    // sets it again.
    const uint8_t was = route.stepsToObstacle--;
    if (was == 0) Contact();
  }
  return SetPositionInCell(next);
}

void MobileWallHug::Contact() {
  const CollisionShape* o = route.obstacle;
  if (o == nullptr) {
    FindNextObstacle(position);
    return;
  }
  if (wallhug::IsWaterCircle(o)) wallhug::Flags().contact = 1;
  // A fresh route picks its side from the cross product of the offset from the centre and the
  // velocity. With the circle at (0, 0) and the walker at (-5, 1) moving along +x, the result is
  // positive and it goes clockwise; a head-on 0 goes anticlockwise. Later obstacles keep the side
  // already taken.
  if (movementState == kHugRoute) {
    const float px = ToWorld(position.x), pz = ToWorld(position.z);
    const float side = (pz - o->z) * static_cast<float>(velocityX) - (px - o->x) * static_cast<float>(velocityZ);
    movementState = side > 0.0f ? kHugCircleCw : kHugCircleAcw;
  } else {
    movementState = movementState == kHugRouteCw ? kHugCircleCw : kHugCircleAcw;
  }
  if (movementState == kHugCircleCw) {
    PlanOrbitClockwise(position);
  } else {
    PlanOrbitAnticlockwise(position);
  }
  // Stores the distance to the destination in 1/128 world units, less one, so the walker has to
  // get truly nearer before it may leave. Ten world units give 1279; from 512 world units the
  // value reaches 65535 and goes to the overflow map.
  float d = std::sqrt(WorldDistance2(position, destination)) * 128.0f - 1.0f;
  if (!(d > 0.0f)) d = 0.0f;
  const int32_t distance = static_cast<int32_t>(d);
  if (distance >= 65535) {
    wallhug::SetOverflowLeaveDistance(this, distance);
    route.leaveDistance = kLeaveDistanceInMap;
  } else {
    route.leaveDistance = static_cast<uint16_t>(distance);
  }
}

void MobileWallHug::LostObstacle() {
  AimAtTarget();
  // Back to routing on the same side, so losing a shape does not make the walker change its way
  // round.
  movementState = (movementState == kHugCircleCw || movementState == kHugLeaveCw) ? kHugRouteCw : kHugRouteAcw;
  FindNextObstacle(position);
}

int32_t MobileWallHug::CircleStep() {
  const CollisionShape* o = route.obstacle;
  if (o == nullptr) {
    LostObstacle();
    return 1;
  }
  const bool clockwise = movementState == kHugCircleCw;
  // Turns by the arc walked: speed / 6553.6 / radius radians times 2048 / 2 pi, whose constants
  // make 0.0497359. Speed 6554 on radius 10 gives 32.6, cut to 32; the extra step makes 33, so the
  // turn is never less than the arc needs and never zero.
  const int32_t t = static_cast<int32_t>(static_cast<float>(speed) / o->radius * 0.0497359f);
  SetHeadingIndex(clockwise ? (heading - t - 1) & 0x7FF : (heading + t + 1) & 0x7FF);
  UpdateVelocity();
  const MapCoords next(position.x + velocityX, position.z + velocityZ, position.height);
  // Reads the state and the obstacle afresh on each call, because a plan can end the circling.
  // Both calls below can run in one step, and the second must then do nothing.
  auto plan = [&](const MapCoords& from) {
    if (route.obstacle == nullptr) return;
    if (movementState == kHugCircleCw) {
      PlanOrbitClockwise(from);
    } else if (movementState == kHugCircleAcw) {
      PlanOrbitAnticlockwise(from);
    }
  };
  if (next.CellRow() != position.CellRow() || next.CellColumn() != position.CellColumn()) plan(next);
  if (route.stepsToObstacle != 255) {
    const uint8_t was = route.stepsToObstacle--;
    if (was == 0) plan(next);
  }
  const int32_t result = SetPositionInCell(next);
  if (movementState != kHugCircleCw && movementState != kHugCircleAcw) {
    // The planner ended the routing (the destination lies in the circle).
    if (IsTargetInReach(0.0f) != 0) Arrive();
    return result;
  }
  // Read after the plans and before LeaveCircle, which erases the overflow entry and zeroes the
  // field.
  const int32_t leave = route.leaveDistance == kLeaveDistanceInMap ? wallhug::OverflowLeaveDistance(this)
                                                                   : static_cast<int32_t>(route.leaveDistance);
  if (IsTargetInReach(0.0f) != 0) {
    Arrive();
    return result;
  }
  const float l = static_cast<float>(leave) / 128.0f;
  const float px = static_cast<float>(position.x), pz = static_cast<float>(position.z);
  const float dx = static_cast<float>(destination.x), dz = static_cast<float>(destination.z);
  const float vx = static_cast<float>(velocityX), vz = static_cast<float>(velocityZ);
  // Leaving needs all three: nearer than at contact, moving toward the destination, and the
  // destination on the outer side of the path. Clockwise at (0, 10) round (0, 0) with velocity (1,
  // 0), a destination at (5, 15) gives -5 for both products, so the last two hold. Without the
  // outer test the walker could set off through the circle.
  const bool nearer = WorldDistance2(position, destination) < l * l;
  const bool ahead = (px - dx) * vx + (pz - dz) * vz < 0.0f;
  const float outer = vx * (pz - dz) - vz * (px - dx);
  const bool outside = movementState == kHugCircleCw ? outer < 0.0f : outer > 0.0f;
  if (nearer && ahead && outside) LeaveCircle();
  return result;
}

void MobileWallHug::LeaveCircle() {
  const CollisionShape* o = route.obstacle;
  // Heads straight out from the centre, not yet at the destination. The obstacle is used without a
  // null test, so one must be set on entry.
  SetHeadingIndex(MapAngle(MapCoords(ToMap(o->x), ToMap(o->z)), position) & 0x7FF);
  UpdateVelocity();
  movementState = movementState == kHugCircleCw ? kHugLeaveCw : kHugLeaveAcw;
  // The next water circle may trigger a look-ahead of its own.
  wallhug::RemoveLookedAhead(this);
  if (route.leaveDistance == kLeaveDistanceInMap) {
    wallhug::EraseOverflowLeaveDistance(this);
    route.leaveDistance = 0;
  }
}

int32_t MobileWallHug::LeaveStep() {
  const CollisionShape* o = route.obstacle;
  if (o == nullptr) {
    LostObstacle();
    return 1;
  }
  const int32_t result = SetPositionInCell(MapCoords(position.x + velocityX, position.z + velocityZ, position.height));
  if (IsTargetInReach(0.0f) != 0) {
    Arrive();
    return result;
  }
  // The walker aims at its destination only once it stands outside the circle; until then it keeps
  // going outward. The side is carried into the route state for the next obstacle.
  if (o->radius * o->radius < WorldDistance2(MapCoords(ToMap(o->x), ToMap(o->z)), position)) {
    AimAtTarget();
    movementState = movementState == kHugLeaveCw ? kHugRouteCw : kHugRouteAcw;
    FindNextObstacle(position);
  }
  return result;
}

// ---- the side look-ahead ----

namespace {

struct SimulatedWalk {
  int32_t score;
  float distance2;
};

// Serves both the real walker and its copy. The state changes before the orbit is planned because
// the planner may replace it, and the plan is made from the position TurnAround has moved to.
// States without a side are left as they are.
void ApplySideFlip(MobileWallHug* w) {
  switch (w->movementState) {
    case kHugRouteCw:
      w->movementState = kHugRouteAcw;
      w->TurnAround();
      break;
    case kHugRouteAcw:
      w->movementState = kHugRouteCw;
      w->TurnAround();
      break;
    case kHugCircleCw:
      w->movementState = kHugCircleAcw;
      w->TurnAround();
      if (w->route.obstacle != nullptr) w->PlanOrbitAnticlockwise(w->position);
      break;
    case kHugCircleAcw:
      w->movementState = kHugCircleCw;
      w->TurnAround();
      if (w->route.obstacle != nullptr) w->PlanOrbitClockwise(w->position);
      break;
    case kHugLeaveAcw:
      w->movementState = kHugLeaveCw;
      w->TurnAround();
      break;
    case kHugLeaveCw:
      w->movementState = kHugLeaveAcw;
      w->TurnAround();
      break;
    default:
      break;
  }
}

SimulatedWalk SimulateOtherSide(MobileWallHug* w, bool flip) {
  // The copy takes the route, motion and destination but not the target, so it walks to the
  // destination as it stands now.
  MobileWallHug* c = kPerGame->copyFactory(w, w->position);
  if (c == nullptr) return {-1, kNoHit};
  c->route.stepsToObstacle = w->route.stepsToObstacle;
  c->route.leaveDistance = w->route.leaveDistance;
  // Overflow distances are kept per walker, so the copy needs an entry of its own.
  if (w->route.leaveDistance == kLeaveDistanceInMap)
    wallhug::SetOverflowLeaveDistance(c, wallhug::OverflowLeaveDistance(w));
  c->route.SetObstacle(w->route.obstacle, c);
  c->movementState = w->movementState;
  c->destination = w->destination;
  c->velocityX = w->velocityX;
  c->velocityY = w->velocityY;
  c->velocityZ = w->velocityZ;
  c->SetHeadingIndex(w->heading);
  // At four times the speed, 1501 steps cover up to about 6000 of the walker's own; speeds above
  // 16383 are clamped and gain less. The copied velocity still has the old length until the copy
  // next aims or turns.
  c->SetSpeedMapUnits(4 * static_cast<int32_t>(w->speed));
  SimulatedWalk out{0, kNoHit};
  if (flip) ApplySideFlip(c);
  // A flip that ends in kHugDirect is not walked and keeps score 0, which still beats the -1 of a
  // walk that fails to arrive.
  if (!(flip && c->movementState == kHugDirect)) {
    int32_t n = 0;
    bool arrived = false;
    while (n < 1501) {
      ++n;
      if (c->HugStep() == kStepArrived) {
        arrived = true;
        break;
      }
    }
    // Fewer steps score higher: arrival on step 1 gives 1500, on step 1501 gives 0, and no arrival
    // gives -1. The distance left then decides between equal scores.
    out.score = arrived ? 1501 - n : -1;
    out.distance2 = WorldDistance2(c->destination, c->position);
  }
  c->Remove(true);
  return out;
}

}  // namespace

void MobileWallHug::SwapSide() { ApplySideFlip(this); }

// Handles one waiting walker per call. While the simulating flag is set, HugStep queues nobody, so
// the copies cannot ask for look-aheads themselves. The flag's former value is put back at the
// end.
void MobileWallHug::ResolvePendingSide() {
  if (wallhug::PendingCount() == 0) return;
  const uint8_t wasSimulating = wallhug::Flags().simulating;
  wallhug::Flags().simulating = 1;
  MobileWallHug* w = wallhug::TakeFirstPending();
  wallhug::AddLookedAhead(w);
  const SimulatedWalk keep = SimulateOtherSide(w, false);
  const SimulatedWalk other = SimulateOtherSide(w, true);
  // The present side wins a full tie; the walker turns only for a better score or, at equal
  // scores, a copy that ended strictly nearer.
  if (other.score > keep.score || (other.score == keep.score && other.distance2 < keep.distance2)) {
    w->SwapSide();
  } else if (w->route.obstacle != nullptr &&
             (w->movementState == kHugCircleCw || w->movementState == kHugCircleAcw)) {
    const CollisionShape* o = w->route.obstacle;
    const int32_t toCentre = MapAngle(w->position, MapCoords(ToMap(o->x), ToMap(o->z)));
    // Staying on its side, the walker is set square to the line to the centre. Clockwise at (0,
    // 10) round (0, 0), the centre lies at 1536; adding 512 wraps to 0, which is along +x.
    w->SetHeadingIndex((w->movementState == kHugCircleCw ? toCentre + 512 : toCentre - 512) & 0x7FF);
    w->UpdateVelocity();
  }
  wallhug::Flags().simulating = wasSimulating;
}

// ---- saving ----

void MobileWallHug::Archive(GameArchive& ar) {
  Mobile::Archive(ar);
  if (ar.Reading()) route.Reset(this);
  ar.Field(countdown);
  ar.Field(speed);
  ar.Field(heading);
  // The state comes before the fields that depend on it: a load uses the value just read to decide
  // whether the re-aim count and the route follow, so this order is part of the save format.
  ar.Field(movementState);
  if (movementState == kHugDirect) ar.Field(reaimCountdown);
  if (movementState >= kHugRoute && movementState <= kHugLeaveCw) {
    ar.Field(route.stepsToObstacle);
    // A leave distance too long for the route's word is kept in the
    // overflow map; the record holds the distance itself.
    int32_t leave = 0;
    if (!ar.Reading()) {
      leave = route.leaveDistance == kLeaveDistanceInMap ? wallhug::OverflowLeaveDistance(this)
                                                         : static_cast<int32_t>(route.leaveDistance);
    }
    ar.Field(leave);
    if (ar.Reading()) {
      if (leave >= 0 && leave < 65535) {
        route.leaveDistance = static_cast<uint16_t>(leave);
      } else {
        wallhug::SetOverflowLeaveDistance(this, leave);
        route.leaveDistance = kLeaveDistanceInMap;
      }
    }
    // The obstacle in its saved form; a load keeps it until AfterLoad turns
    // it back into a shape.
    ObstacleRef ref;
    // A walker saved before its obstacle was resolved writes the record it was loaded with, since
    // it has no shape to describe yet.
    if (!ar.Reading()) ref = route.loaded != nullptr ? *route.loaded : ObstacleRef::FromShape(route.obstacle);
    ar.Thing(ref.owner);
    ar.Field(ref.index);
    ar.Field(ref.x);
    ar.Field(ref.z);
    ar.Field(ref.height);
    if (ar.Reading()) route.loaded = new ObstacleRef(ref);
  }
  ar.Thing(savedReference);
  ar.Coords(destination);
  ar.Thing(target);
  ar.Field(velocityX);
  ar.Field(velocityY);
  ar.Field(velocityZ);
  // Whether its side look-ahead has run for this obstacle (and whether one
  // waits): a loaded walker does not look ahead again, and so picks the side
  // the saved one walks on.
  if (ar.Since(kSaveFormatWalkerLookAhead)) {
    // Bit 0 marks a finished look-ahead and bit 1 a waiting one, so 3 means both; larger values
    // fail the load before any mark is set.
    uint8_t sets = 0;
    if (!ar.Reading()) sets = static_cast<uint8_t>((wallhug::IsLookedAhead(this) ? 1 : 0) | (wallhug::IsPending(this) ? 2 : 0));
    ar.Field(sets);
    if (ar.Reading() && ar.Ok()) {
      if (sets > 3) {
        ar.Fail("a walker's look-ahead marks " + std::to_string(sets) + " are not 0 to 3");
        return;
      }
      if ((sets & 1) != 0) wallhug::AddLookedAhead(this);
      if ((sets & 2) != 0) wallhug::AddPending(this);
    }
  }
}

void MobileWallHug::AfterLoad() {
  Mobile::AfterLoad();
  // A building fixed up after its walkers has no shape yet.
  if (route.loaded != nullptr && route.loaded->owner != nullptr && route.loaded->owner->GetCollisionShape() == nullptr) {
    AwaitObstacle(this);
    return;
  }
  route.ResolveAfterLoad(this);
}

void MobileWallHug::AwaitObstacle(MobileWallHug* walker) {
  auto& own = *kPerGame;
  // A linear search keeps each walker in the list once without disturbing the order of arrival.
  if (std::find(own.unresolvedObstacles.begin(), own.unresolvedObstacles.end(), walker) == own.unresolvedObstacles.end())
    own.unresolvedObstacles.push_back(walker);
}

void MobileWallHug::ResolveLoadedObstacles() {
  std::vector<MobileWallHug*> waiting;
  // The list is swapped out first, so a walker added while this loop runs goes to the emptied list
  // and cannot invalidate the iteration. A walker whose record has gone meanwhile is skipped.
  waiting.swap(kPerGame->unresolvedObstacles);
  for (MobileWallHug* w : waiting)
    if (w->route.loaded != nullptr) w->route.ResolveAfterLoad(w);
}

void MobileWallHug::ForgetUnresolvedObstacles() { kPerGame->unresolvedObstacles.clear(); }
