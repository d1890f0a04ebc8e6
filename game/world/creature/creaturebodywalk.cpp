// The body's walk: starting or redirecting a walk to a point or a thing,
// the route search, the walk's sub-states (waiting and fidgeting, turning
// onto the route, the turning start), following the route at a speed that
// rises, slows on slopes and brakes before the end, and the stand, walk and
// run cycles blended by speed.
//
// The route search runs to its end within the turn that asks for it (at
// most kSearchUpdates rounds of the follower's steps): at every turn's end
// the follower holds a walked route and no running search, which is what a
// saved game keeps.
#include <cmath>
#include <memory>

#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebody.h"
#include "game/world/landscapetrack.h"
#include "game/world/things/footpathplanner.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/maths/fixed_trig.h"
#include "tw3dlib/path/route_follower.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.14159265f;
// 15 degrees: a smaller turn needs no turn on the spot before walking.
constexpr float kWalkOnLimit = 0.2617994f;
// 30 degrees: a route that bends away further than this breaks off the stride and starts a new
// step.
constexpr float kRouteTurnLimit = 0.5235988f;
constexpr int32_t kSearchSteps = 128;
constexpr int kSearchUpdates = 64;
constexpr float kCostLimit = 4000.0f;

// Heading 0 looks along -z and grows toward +x, so a step of (1, 0) gives a quarter turn. The
// facing is therefore (sin h, -cos h) throughout this code.
float HeadingOf(float dx, float dz) { return TWFixedAtan2(dx, -dz); }

// The owner is the body that EnsureFollower hands to SetCallbacks, and the cast holds only while
// that stays so.
float Braking(void* owner) { return static_cast<CreatureBody*>(owner)->stoppingDistance; }

// The ground a cycle covers in clip units: its recorded distance, or else the level length of its
// travel. It may be 0, so callers test it before dividing.
float Stride(const TW3DJointAnim* a) {
  if (a == nullptr) return 0.0f;
  if (a->travelDistance > 0.0f) return a->travelDistance;
  return std::sqrt(a->travel.x * a->travel.x + a->travel.z * a->travel.z);
}

}  // namespace

// Makes the track and follower at first need and keeps them. The follower is given a raw pointer
// to the track and to this body, so the track must outlive its use and the body must not move in
// memory.
void CreatureBody::EnsureFollower() {
  if (!follower_) {
    // The filler is set on the class, not on one track, so the methods that fill or search set it
    // again before they start.
    LandscapeTrack::SetCellFiller(&FillTrackCell);
    track_ = std::make_unique<LandscapeTrack>();
    follower_ = std::make_unique<TrackFollower>();
    follower_->Init(track_.get());
    follower_->SetCallbacks(this, nullptr, nullptr, &Braking, kSearchSteps);
  }
  // The route bends round what stands in this creature's way only.
  track_->SetRouteUser(creature_);
}

// Turns the follower's states into the numbers the walk tests: 0 nothing to follow, 2 searching, 3
// following, 4 following while searching, 6 blocked.
int32_t CreatureBody::RouteState() const {
  if (!follower_) return 0;
  switch (follower_->GetState()) {
    case TrackFollower::kSearching:
      return 2;
    case TrackFollower::kFollowing:
      return 3;
    case TrackFollower::kFollowingSearching:
      return 4;
    case TrackFollower::kBlocked:
      return 6;
    default:
      return 0;
  }
}

void CreatureBody::Search() {
  if (!follower_) return;
  LandscapeTrack::SetCellFiller(&FillTrackCell);
  for (int n = 0; n < kSearchUpdates; ++n) {
    const int32_t s = follower_->GetState();
    if (s != TrackFollower::kSearching && s != TrackFollower::kFollowingSearching) break;
    follower_->Update(nullptr, 0);
  }
  // A search that has not ended by now is given up: the walk keeps the route
  // it has, or stands.
  const int32_t s = follower_->GetState();
  if (s == TrackFollower::kSearching || s == TrackFollower::kFollowingSearching) follower_->Stop();
}

// Putting the follower at the body's own place leaves it no old route to walk, and clearing the
// goal stops WalkToPoint from comparing a new goal with the old one.
void CreatureBody::DropRoute() {
  if (follower_) follower_->Place({position.x, position.z}, GetWorldHalfLength());
  walkGoal_ = TW3DVector{};
  planner.state = follower_ ? follower_->GetState() : 0;
}

// Answers 4 when the walk is under way, 0 when the goal is not clear, and 1 when the body cannot
// walk now (busy, carried or without its walk and run clips). It only sets the destination;
// AnimateMoving runs the search.
int CreatureBody::WalkToPoint(const TW3DVector& point, float nearDistance, float farDistance, int32_t flags) {
  if (!IsStandingOrMoving()) return 1;
  if (!CreatureIsPositionClear(point, kCreaturePlaceRadius)) return 0;
  if (isCarried != 0) return 1;
  if (moveState == kBodyStateMoving && follower_) {
    const float gx = point.x - walkGoal_.x, gz = point.z - walkGoal_.z;
    // A goal less than 0.1 units from the present one keeps the walk as it is, and the new
    // distances and flags are not taken up.
    if (gx * gx + gz * gz < 0.01f) return 4;
    // A redirected walk keeps its walkState and cycle times, so the stride is not broken.
    routeStart = 0;
  } else {
    // A fresh walk must start from open ground, so a body standing too near a closed cell is moved
    // before the follower is placed.
    if (!CreatureIsPositionClear(position, kCreatureBodyPlaceRadius)) {
      TW3DVector free{};
      if (CreatureFindNearestValidPosition(position, &free)) position = free;
    }
    EnsureFollower();
    follower_->Place({position.x, position.z}, GetWorldHalfLength());
    walkState = 0;
    fidgetTimer = 3000;
    fidgeted = 0;
    lookAheadTimer = 0;
    routeStart = 1;
  }
  // The near distance is cut to just under the straight distance, and the far one kept above it.
  // With the goal 10 away, near 12 and far 8 become 9.95 and 9.951.
  const float dx = point.x - position.x, dz = point.z - position.z;
  const float d = std::sqrt(dx * dx + dz * dz) - 0.05f;
  if (nearDistance > d) nearDistance = d;
  if (farDistance < nearDistance + 0.001f) farDistance = nearDistance + 0.001f;
  if (Animation(1) == nullptr || Animation(2) == nullptr) return 1;
  EnsureFollower();
  // The goal, distances and flags are kept so that RestartBlocked can ask for the same walk again.
  walkGoal_ = {point.x, 0.0f, point.z};
  walkNear_ = nearDistance;
  walkFar_ = farDistance;
  walkFlags_ = flags;
  // The far distance goes first. The near one is raised to at least 0.1, which also covers a goal
  // so close that the cut above made it negative.
  follower_->SetDestination({point.x, point.z}, farDistance, nearDistance > 0.1f ? nearDistance : 0.1f,
                            GetWorldHalfLength(), kCostLimit);
  moveState = kBodyStateMoving;
  planner.state = follower_->GetState();
  return 4;
}

// Gives the index of the first spot that is on open cells and outside the obstacles, or -1. It
// works on a track of its own, so the route being walked is not disturbed.
int32_t CreatureBody::FirstSpotClearForRoutes(const TW3DVector* spots, int32_t count) {
  if (count <= 0) return -1;
  // The circles of the map squares round a spot (a thing's circle may reach
  // over a square's edge: the squares a circle of the largest margin could
  // come from are filled too).
  constexpr float kAround = 20.0f;
  LandscapeTrack::SetCellFiller(&FillTrackCell);
  if (!spotTrack_) spotTrack_ = std::make_unique<LandscapeTrack>();
  LandscapeTrack* track = spotTrack_.get();
  track->Init();
  track->SetMargin(GetWorldHalfLength());
  track->SetRouteUser(creature_);
  auto clear = [&](const TW3DVector& p) {
    return CreatureIsPositionClear(p, kCreaturePlaceRadius) && track->ObstacleHolding({p.x, p.z}) < 0;
  };
  // The first spot is most often clear (the spot on the line, or the walk's
  // own goal): it is tested on the squares round it alone, and the squares
  // round the others are filled only when it is walled off.
  track->FillBox(spots[0].x - kAround, spots[0].z - kAround, spots[0].x + kAround, spots[0].z + kAround);
  if (clear(spots[0])) return 0;
  if (count == 1) return -1;
  // One box round the remaining spots is filled at once: spots at x = 100 and x = 130 fill from 80
  // to 150.
  float x0 = spots[1].x, x1 = spots[1].x, z0 = spots[1].z, z1 = spots[1].z;
  for (int32_t i = 2; i < count; ++i) {
    x0 = std::fmin(x0, spots[i].x);
    x1 = std::fmax(x1, spots[i].x);
    z0 = std::fmin(z0, spots[i].z);
    z1 = std::fmax(z1, spots[i].z);
  }
  track->FillBox(x0 - kAround, z0 - kAround, x1 + kAround, z1 + kAround);
  for (int32_t s = 1; s < count; ++s)
    if (clear(spots[s])) return s;
  return -1;
}

// The distances are meant from edge to edge, so both bodies' sizes are added: near 2 with a radius
// of 3 and a half length of 4 becomes 9. Only the place at the time of the call is used; the walk
// does not follow a thing that moves on.
int CreatureBody::WalkToObject(Object* thing, float nearDistance, float farDistance, int32_t flags) {
  if (!IsStandingOrMoving() || thing == nullptr) return 1;
  TW3DVector at{};
  thing->position.ToWorld(&at);
  const float around = thing->GetRadius() + GetWorldHalfLength();
  return WalkToPoint(at, nearDistance + around, farDistance + around, flags);
}

// Chooses how the body sets off and answers the next walkState: 5 for a blended starting step, 6
// to walk straight on, 4 to turn on the spot first.
int32_t CreatureBody::StartWalkStep(const TW3DVector& from, const TW3DVector& to) {
  const float dx = to.x - from.x, dz = to.z - from.z;
  requiredHeading = HeadingOf(dx, dz);
  float s = 0.0f, c = 0.0f;
  TWFixedSinCos(heading, &s, &c);
  // Which side of the facing (sin h, -cos h) the step lies on.
  const bool right = s * dz + c * dx > 0.0f;
  // Three clips a side, for turns of 0, 90 and 180 degrees.
  const int first = right ? 10 : 13;
  turnSide = right ? 1 : 2;
  const TW3DJointAnim* a[3] = {Animation(first), Animation(first + 1), Animation(first + 2)};
  const float turn = TWWrapAngle(requiredHeading - heading);
  if (a[0] != nullptr && a[1] != nullptr && a[2] != nullptr && walkSpeed > 0.0f) {
    // Divided by the scale to compare with the clips' own travel. The step must be longer than all
    // three clips travel, or the start could carry the body past its end.
    const float distance = std::sqrt(dx * dx + dz * dz) / worldScale;
    bool beyond = true;
    for (const TW3DJointAnim* anim : a)
      beyond = beyond && distance > std::sqrt(anim->travel.x * anim->travel.x + anim->travel.y * anim->travel.y +
                                              anim->travel.z * anim->travel.z);
    if (beyond) {
      cycleTime[0] = 0;
      const float size = std::fabs(turn);
      // A turn of 45 degrees mixes the first two clips half and half; one of 135 degrees does so
      // with the last two.
      const bool made = size < kHalfPi ? MakeBlend(first, first + 1, size * 2.0f / kPi)
                                       : MakeBlend(first + 1, first + 2, (size - kHalfPi) * 2.0f / kPi);
      if (made) {
        float ts = 0.0f, tc = 0.0f;
        TWFixedSinCos(turn, &ts, &tc);
        const TW3DVector& t = blend_->travel;
        // The blend's travel along the new heading is timed to walking speed: 6 clip units at
        // scale 2 and a speed of 4 take 3000 ms.
        const auto length = static_cast<int32_t>((ts * t.x - tc * t.z) * worldScale / walkSpeed * 1000.0f);
        // At least 1, since the starting step divides by this length.
        blend_->duration = length > 1 ? length : 1;
        blendLength = blend_->duration;
        return 5;
      }
    }
  }
  if (std::fabs(turn) < kWalkOnLimit) {
    cycleTime[0] = cycleTime[1] = 0;
    return 6;
  }
  SetTurnTarget(requiredHeading);
  return 4;
}

// Sets off toward a point ahead on the route's heading, as far as the first segment still runs. A
// curved segment's length is laid out straight, as only direction and distance matter here.
void CreatureBody::StartFromProbe() {
  const TrackSegment* seg = follower_ ? follower_->FirstSegment() : nullptr;
  float remaining = 0.0f;
  if (seg != nullptr) remaining = seg->Length(*track_) - follower_->GetDistance();
  // Never zero, or the step would have no direction.
  if (remaining < 0.01f) remaining = 0.01f;
  const float h = follower_ ? follower_->GetHeading() : heading;
  float s = 0.0f, c = 0.0f;
  TWFixedSinCos(h, &s, &c);
  const TW3DVector probe{position.x + s * remaining, position.y, position.z - c * remaining};
  // The starting step measures the route's later bending from this heading.
  lastPlannerHeading = h;
  walkState = StartWalkStep(position, probe);
}

// Stand-in: the look-ahead point lies four half lengths ahead of the body along its facing, at its head height;
// renewed every 2 s. Replaced by: the body's walk look-ahead along its route.
static void UpdateLookAhead(CreatureBody& b) {
  // Setting this timer to 0 makes the next call renew the point.
  if (b.lookAheadTimer > 0) {
    b.lookAheadTimer -= b.animTimeInc;
    return;
  }
  float s = 0.0f, c = 0.0f;
  TWFixedSinCos(b.heading, &s, &c);
  const float ahead = 4.0f * b.GetWorldHalfLength();
  b.lookAhead = {b.position.x + s * ahead, b.position.y + kBodyHeightAtSize1 * b.userSize, b.position.z - c * ahead};
  b.lookAheadTimer = 2000;
}

// One turn of a walk: the search is finished first, so the walk states see a settled route, and
// the planner's state is copied out after them.
void CreatureBody::AnimateMoving() {
  reverseAnim = 0;
  const bool wasSearching = RouteState() == 2;
  // The search of this turn (the route-change search with its obstacle
  // call is not asked for: nothing sets the change yet).
  const int32_t before = RouteState();
  Search();
  // No way through: the body stands and the route is dropped, so nothing of it is left for the
  // next walk.
  if (RouteState() == 6) {
    walkState = 0;
    SetMoveState(kBodyStateStanding);
    CancelToStanding();
    DropRoute();
    return;
  }
  UpdateWalkStates();
  // Done for every walk state, because a body moved to a free place arrives with height 0.
  position.y = GroundHeight(position.x, position.z);
  if (!wasSearching && before == 2 && creature_ != nullptr) creature_->AvoidOtherCreatures();
  planner.state = follower_ ? follower_->GetState() : 0;
  // Searching, or with nothing left to search or follow (the route dropped):
  // a walk that is not fidgeting or pointing ends.
  if (moveState == kBodyStateMoving && (RouteState() == 2 || RouteState() == 0)) {
    // A body that is pointing is sent to the end of the gesture rather than cut off.
    if (walkState == 2) walkState = 3;
    if (walkState == 5 || walkState == 0 || walkState == 6) {
      // The starting step has not yet turned the body fully, so it takes the route's heading
      // before it stands.
      if (walkState == 5 && follower_) heading = follower_->GetHeading();
      walkState = 0;
      SetMoveState(kBodyStateStanding);
      CancelToStanding();
    }
  }
}

// The state changes come before the pose, so a state entered by the first switch is already shown
// this turn. State 0 waits, 1 plays a fidget, 2 points, 3 ends the pointing, 4 turns on the spot,
// 5 is the starting step and 6 follows the route.
void CreatureBody::UpdateWalkStates() {
  // The changes.
  switch (walkState) {
    case 0: {
      // Asked only while waiting, so a fidget or gesture already begun is finished before the walk
      // sets off.
      const int32_t rs = RouteState();
      if (rs == 3 || rs == 4) {
        StartFromProbe();
        break;
      }
      fidgetTimer -= animTimeInc;
      if (fidgetTimer >= 0) break;
      // The first fidget of a walk is always the pointing one; later ones are drawn.
      const uint32_t r = fidgeted == 0 ? 0 : ActionRandom(3);
      fidgeted = 1;
      if (r == 0) {
        // Forces a fresh point, as the old one may lie where the body no longer faces.
        lookAheadTimer = 0;
        UpdateLookAhead(*this);
        StartPointing(lookAhead, true);
        fidgetTimer = 6000;
      } else if (r == 1) {
        SetFaceExpression(22, 2000);
        fidgetTimer = 3000;
      } else if (Animation(63) != nullptr) {
        reverseAnim = static_cast<int32_t>(ActionRandom(2));
        cycleTime[0] = 0;
        walkState = 1;
      }
      break;
    }
    case 1:
      // The coming step is counted in, so the state ends on the turn that would reach the clip's
      // end.
      if (cycleTime[0] + animTimeInc >= AnimationLength(63)) {
        walkState = 0;
        fidgetTimer = 3000;
      }
      break;
    case 2:
      fidgetTimer -= animTimeInc;
      if (fidgetTimer < 0) walkState = 3;
      break;
    case 3:
      // Both must hold: the turn is done and the clip has run out.
      if (turnDone != 0 && cycleTime[0] + animTimeInc >= AnimationLength(210)) {
        walkState = 0;
        fidgetTimer = 3000;
        lookAheadTimer = 0;
      }
      break;
    default:
      break;
  }
  // The pose.
  switch (walkState) {
    case 0:
      AnimateStanding();
      return;
    case 1:
      layerUsed[0] = 1;
      layerAnim[0] = 63;
      layerWeight[0] = 1.0f;
      cycleTime[0] = AdvanceAnimation(63, cycleTime[0], animTimeInc);
      return;
    case 2:
      UpdateLookAhead(*this);
      SetReachPoint(lookAhead);
      AnimatePointing(false);
      return;
    case 3:
      AnimatePointing(true);
      return;
    case 4:
      // Once the turn is finished the heading is set exactly, and the route is followed in the
      // same turn so that none is lost standing.
      if (AdvanceTurn() == 0) return;
      heading = requiredHeading;
      if (follower_ && follower_->FirstSegment() != nullptr) {
        walkState = 6;
        cycleTime[0] = cycleTime[1] = 0;
        FollowRoute();
      } else {
        walkState = 0;
      }
      return;
    case 5: {
      if (!follower_ || !blend_) {
        walkState = 0;
        return;
      }
      const float ph = follower_->GetHeading();
      // The blend was made for one turn angle. When the route has bent too far from it, the body
      // stops, takes the heading it was turning to and chooses a new step.
      if (std::fabs(TWWrapAngle(requiredHeading - ph)) > kRouteTurnLimit) {
        follower_->SetSpeed(0.0f);
        heading = requiredHeading;
        currentSpeed = 0.0f;
        position = {follower_->GetPosition().x, 0.0f, follower_->GetPosition().z};
        position.y = GroundHeight(position.x, position.z);
        FreeBlend();
        AnimateStanding();
        StartFromProbe();
        return;
      }
      // Only the route's change is added, because the blend itself still shows the rest of the
      // turn. With the route going from 1.0 to 1.1, a heading of 0 becomes 0.1 while the required
      // one becomes 1.1.
      heading = TWWrapAngle(heading + TWWrapAngle(ph - lastPlannerHeading));
      requiredHeading = ph;
      lastPlannerHeading = ph;
      layerUsed[0] = 1;
      layerAnim[0] = kBodyBlendAnim;
      layerWeight[0] = 1.0f;
      const int32_t length = blend_->duration;
      // The step is over: the heading jumps to the route's as the blend that showed the turn goes,
      // and the walk cycle is entered at the matching phase.
      if (cycleTime[0] + intTimeInc >= length) {
        heading = requiredHeading;
        layerUsed[1] = 1;
        layerAnim[1] = 1;
        layerWeight[1] = 0.0f;
        cycleTime[1] = static_cast<int32_t>(static_cast<float>(AnimationLength(1)) * blendFraction);
        currentSpeed = walkSpeed;
        FreeBlend();
        walkState = 6;
        FollowRoute();
        return;
      }
      const int32_t from = cycleTime[0];
      cycleTime[0] += intTimeInc;
      const int32_t share = AnimationLength(11);
      // The blend has no events of its own here, so those of clip 11 are fired at scaled times:
      // 300 of 1200 ms falls at 200 in a clip of 800. The 64-bit product keeps long times from
      // overflowing.
      if (length > 0 && share > 0)
        FireEvents(11, static_cast<int32_t>(static_cast<int64_t>(from) * share / length),
                   static_cast<int32_t>(static_cast<int64_t>(cycleTime[0]) * share / length));
      // The share of the blend's travel that falls in this turn, in world units.
      const float k = static_cast<float>(intTimeInc) * worldScale / static_cast<float>(length);
      const float stepX = blend_->travel.x * k, stepZ = blend_->travel.z * k;
      if (follower_->FirstSegment() == nullptr) {
        heading = requiredHeading;
        walkState = 0;
        return;
      }
      // The place is taken before the follower moves, so in this state the body shows the
      // follower's last move, unlike FollowRoute, which moves first.
      position = {follower_->GetPosition().x, 0.0f, follower_->GetPosition().z};
      position.y = GroundHeight(position.x, position.z);
      if (IsOwnPlaceValid(position)) {
        follower_->SetSpeed(10.0f * std::sqrt(stepX * stepX + stepZ * stepZ));
        follower_->Move();
      } else {
        RestartBlocked();
      }
      return;
    }
    case 6:
      FollowRoute();
      return;
    default:
      return;
  }
}

// Picks a speed, moves the follower, then brings the body to it. The speed is the lower of what
// the slope and acceleration allow and what braking allows.
void CreatureBody::FollowRoute() {
  const int32_t rs = RouteState();
  if (rs == 0 || rs == 2) {
    walkState = 0;
    if (rs == 0) {
      SetMoveState(kBodyStateStanding);
      CancelToStanding();
    } else {
      AnimateStanding();
    }
    return;
  }
  if (rs != 3 && rs != 4) return;
  const TrackSegment* seg = follower_->FirstSegment();
  const float wanted = plannerSpeedLimit;
  float vmax = wanted;
  if (seg != nullptr) {
    const float g = seg->Length(*track_) - follower_->GetDistance();
    const float left = g > 0.0f ? g : 0.0f;
    if (seg->next == nullptr) {
      // From v^2 = 2 x 12 x distance: with 6 units left the speed may be 12. The floor of 0.1
      // keeps the body creeping until the route is used up.
      vmax = std::sqrt(24.0f * left);
      if (vmax < 0.1f) vmax = 0.1f;
    } else if (seg->next->kind == TrackSegment::kArc && seg->obstacle >= 0) {
      // The speed at the joint may hold the arc with 12 units a second
      // squared: v^2 = 12 x its radius.
      const float r = track_->Obstacle(seg->obstacle).radius;
      // An arc of radius 6 with 3 units to go gives the root of 72 + 72, which is 12.
      vmax = std::sqrt(12.0f * r + 24.0f * left);
      if (vmax < 0.1f) vmax = 0.1f;
    }
  }
  float s = 0.0f, c = 0.0f;
  TWFixedSinCos(heading, &s, &c);
  const float half = GetWorldHalfLength();
  float f = 1.0f;
  if (half > 0.0f) {
    const float h = GroundHeight(position.x + s * half, position.z - c * half);
    // The slope is measured half a body length ahead: ground 2.5 higher over a half length of 5
    // gives 0.7. The factor is held between 0.3 and 1.1.
    f = 1.0f - ((h - position.y) / half) * 0.6f;
    f = f < 0.3f ? 0.3f : (f > 1.1f ? 1.1f : f);
  }
  const float target = f * wanted;
  float speed = follower_->GetSpeed();
  // Only a speed below the target is changed here, by at most 1.2 a turn; cutting it is left to
  // vmax.
  if (speed < target) speed = speed + 1.2f < target ? speed + 1.2f : target;
  if (speed > vmax) speed = vmax;
  follower_->SetSpeed(speed);
  follower_->Move();
  currentSpeed = speed;
  planner.state = follower_->GetState();
  const TrackXZ at = follower_->GetPosition();
  // Asked anew, since the move may have used up the segment read above. None left means the walk
  // has arrived.
  if (follower_->FirstSegment() == nullptr) {
    position = {at.x, GroundHeight(at.x, at.z), at.z};
    walkState = 0;
    SetMoveState(kBodyStateStanding);
    CancelToStanding();
    return;
  }
  // The body keeps its old heading here, so StartFromProbe sees the full angle and can pick a turn
  // for it.
  if (std::fabs(TWWrapAngle(heading - follower_->GetHeading())) >= kRouteTurnLimit) {
    follower_->SetSpeed(0.0f);
    currentSpeed = 0.0f;
    position = {at.x, GroundHeight(at.x, at.z), at.z};
    AnimateStanding();
    StartFromProbe();
  } else {
    position = {at.x, GroundHeight(at.x, at.z), at.z};
    heading = follower_->GetHeading();
    // The cycles advance by the distance really moved, which keeps the feet from sliding.
    BlendWalkCycles(follower_->GetStep());
  }
  if (!IsOwnPlaceValid(position)) RestartBlocked();
}

// Moves the body to open ground and asks for the same walk again. The goal is copied first because
// WalkToPoint takes it by reference and writes walkGoal_ itself.
void CreatureBody::RestartBlocked() {
  const TW3DVector goal = walkGoal_;
  const float nearDistance = walkNear_, farDistance = walkFar_;
  const int32_t flags = walkFlags_;
  MoveToNearestValidPlace();
  ResetBody();
  walkState = 0;
  const int result = WalkToPoint(goal, nearDistance, farDistance, flags);
  // Anything but 4 means no walk was started, and the creature is told so.
  if (result != 4 && creature_ != nullptr) creature_->CannotFindRoute();
}

// Mixes two cycles by speed: standing and walking below the walk speed, walking and running above
// it. The walk stays in layer 1 in both cases, so its time carries over when the speed crosses the
// border.
void CreatureBody::BlendWalkCycles(float distance) {
  if (currentSpeed <= 0.0001f || walkSpeed <= 0.0f) return;
  const TW3DJointAnim* walk = Animation(1);
  const TW3DJointAnim* run = Animation(2);
  if (walk == nullptr || run == nullptr) return;
  const float w = currentSpeed / walkSpeed;
  if (w < 1.0f) {
    const int32_t standLength = AnimationLength(0);
    layerUsed[0] = layerUsed[1] = 1;
    layerAnim[0] = 0;
    layerAnim[1] = 1;
    layerWeight[0] = 1.0f - w;
    layerWeight[1] = w;
    cycleTime[0] = static_cast<int32_t>(static_cast<float>(standLength) * idlePhase);
    // Standing covers no ground, so the stride shrinks with the walk's weight. A stride of 8 at
    // half speed counts as 4, and moving 1 unit advances a 1000 ms cycle by 250 ms.
    const float stride = Stride(walk) * worldScale * w;
    if (stride > 0.0f)
      cycleTime[1] = AdvanceAnimation(
          1, cycleTime[1], static_cast<int32_t>(static_cast<float>(walk->duration) * distance / stride));
    return;
  }
  const float span = runSpeed - walkSpeed;
  // With no gap between the two speeds the walk cycle is used alone.
  float wr = span > 0.0f ? (currentSpeed - walkSpeed) / span : 0.0f;
  if (wr > 1.0f) wr = 1.0f;
  layerUsed[0] = layerUsed[1] = 1;
  layerAnim[1] = 1;
  layerAnim[0] = 2;
  layerWeight[1] = 1.0f - wr;
  layerWeight[0] = wr;
  const float stride = (wr * Stride(run) + (1.0f - wr) * Stride(walk)) * worldScale;
  if (stride > 0.0f)
    cycleTime[1] = AdvanceAnimation(
        1, cycleTime[1], static_cast<int32_t>(static_cast<float>(walk->duration) * distance / stride));
  // The run is held at the walk's phase so that the feet fall together: 400 of a 1000 ms walk puts
  // a 600 ms run at 240.
  cycleTime[0] = walk->duration > 0 ? static_cast<int32_t>(static_cast<int64_t>(cycleTime[1]) * run->duration /
                                                            walk->duration)
                                    : 0;
}
