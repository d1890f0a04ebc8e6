/*
 * Settles what the pointer is on by distance: things, second targets, the land and a leash line
 * compete in pick_, and the nearer one generally wins. OfferPickCandidate and OfferSecondTarget
 * keep the best offer so far; an offer with no distance goes through MeasurePick, which tries
 * RayTestHull before the engine's own ray test. ResolveCandidate weighs those winners against the
 * land point from UpdateLandPoint, so it belongs after them. While clickMode is set, offers and
 * resolving leave the pick as it is.
 */
#include "game/control/interfacecontroller.h"

#include <cmath>
#include <vector>

#include "game/control/controllerpoints.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/world/mapsearch.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/leash.h"

using controlpoints::IsZero;

// Thing and distance change together. A null thing, or one HandIsActive refuses, clears both, so a
// refused call also drops the earlier target.
void GInterfaceCollide::SetTarget(Object* object, float distance) {
  if (object == nullptr || HandIsActive(object) == 0) {
    target = nullptr;
    targetDistance = kNoPickDistance;
    return;
  }
  target = object;
  targetDistance = distance;
}

// ---------------------------------------------------------------- picking

void InterfaceController::UpdateLandPoint(int32_t x, int32_t y) {
  MapCoords land;
  float distance = kNoPickDistance;
  if (link_ != nullptr && link_->ScreenToLand(x, y, &land, &distance)) {
    pick_.land = land;
    // The land is stored 2.3 farther than the ray met it, so a thing just behind the surface still
    // wins: a hit at 100 becomes 102.3, and ResolveCandidate keeps a target at 101.
    pick_.landDistance = distance + 2.3f;
    previous_.land = land;
    previous_.landDistance = pick_.landDistance;
  } else {
    // Without a land hit previous_ is reset, while pick_ keeps the land it had.
    previous_.land = MapCoords();
    previous_.landDistance = kNoPickDistance;
  }
}

// Returns 1 only when the object has become the target. A distance of 0 asks for a measurement
// here; any other value is taken as already measured.
int InterfaceController::OfferPickCandidate(Object* object, float distance, DisplayObject* display) {
  if (clickMode != 0 || object == nullptr || HandIsActive(object) == 0) return 0;
  if ((object->mapFlags & kHandFlagHeld) != 0) return 0;
  if (distance != 0.0f) {
    if (pick_.target != nullptr && !(distance <= pick_.targetDistance)) return 0;
  } else if (!MeasurePick(object, display != nullptr ? display : object->display, &distance)) {
    return 0;
  }
  // Strictly nearer wins: with a target at 40, another thing at 40 is refused and the first one
  // stays.
  if (pick_.targetDistance > distance) {
    pick_.SetTarget(object, distance);
    return 1;
  }
  return 0;
}

namespace {
// What the engine's and the hull's ray tests leave for the offer.
float g_pickHitRatio = 0.0f;
// The given point's distance from the hand point at the last nearest search.
float g_nearestSearchDistance = kNoPickDistance;
}  // namespace

// Ray length divided by hit distance. A test that misses leaves the old value, so read it only
// straight after a hit.
float& InterfaceController::PickHitRatio() { return g_pickHitRatio; }
float InterfaceController::NearestSearchDistance() { return g_nearestSearchDistance; }

// Writes *distance only when it returns true.
bool InterfaceController::MeasurePick(Object* object, DisplayObject* display, float* distance) {
  InterfaceLocalLink::PickShape shape;
  if (link_ == nullptr || !link_->PickShapeOf(object, display, &shape)) return false;
  TW3DVector eye, focus, forward, toCentre;
  link_->CameraView(&eye, &focus);
  const float rayLength = link_->PickRayLength();
  shape.centre.Subtract(toCentre, eye);
  // A thing wholly behind the current target is not worth its ray test.
  if (pick_.target != nullptr) {
    focus.Subtract(forward, eye);
    forward.Normalise();
    // Depth is taken along the view axis, not along the pointer's ray. With a target at 50 and a
    // radius of 4, a thing 55 deep is skipped, since 55 > 54.
    if (toCentre.Dot(forward) > shape.radius + pick_.targetDistance) return false;
  }
  // A sphere thing needs no ray test, and the hit ratio is left untouched.
  if (shape.sphereTest) {
    *distance = std::sqrt(toCentre.Dot(toCentre)) - (shape.radius * shape.scale + rayLength);
    return true;
  }
  // A thing that flies or lies with a body is met by its hull; any other by
  // what its display object shows.
  if (RayTestHull(object) == 0) {
    float ratio = 0.0f;
    // The ratio is the divisor below, so zero, a negative value or NaN counts as a miss.
    if (!link_->PickRayTest(object, display, &ratio) || !(ratio > 0.0f)) return false;
    // RayTestHull stores its ratio itself; this branch has to do it by hand. Either way a ray of
    // 1000 with ratio 4 gives a distance of 250.
    PickHitRatio() = ratio;
  }
  *distance = rayLength / PickHitRatio();
  return true;
}

namespace {
// The search filter applies the same held and active tests as OfferPickCandidate, so both ways of
// finding a target agree on what may be one.
int AnyThing(Object* object, void*, void*) {
  return (object->mapFlags & kHandFlagHeld) == 0 && HandIsActive(object) != 0 ? 1 : 0;
}
}  // namespace

// Searches around the hand, not around the given point; the point only sets how near the thing
// must be to be returned. It may write pick_.target as a side effect.
Object* InterfaceController::FindNearestObject(const MapCoords& point) {
  const TW3DVector handWorld = HandWorldPoint();
  // Rounding a value that is not finite gives no defined integer, so such a hand position stops
  // here.
  if (!std::isfinite(handWorld.x) || !std::isfinite(handWorld.z)) return nullptr;
  // World units become map units at 6553.6 to one, so 10.0 becomes 65536.
  const MapCoords hand(static_cast<int32_t>(std::lround(handWorld.x * 6553.6f)),
                       static_cast<int32_t>(std::lround(handWorld.z * 6553.6f)));
  if (IsZero(hand) || hand.IsOnMap() == 0) return nullptr;
  // On water the farm whose fish swim under the pointer is found, though
  // the shoal stands in no map cell.
  if (pick_.land.IsWater() != 0 && link_ != nullptr) {
    if (Object* farm = link_->FishFarmNear(pick_.land)) {
      // The farm is taken ahead of the radius search, and NearestSearchDistance keeps its earlier
      // value.
      pick_.SetTarget(farm, kNoPickDistance);
      return farm;
    }
  }
  Object* nearest = FindNearestObjectInRadius(hand, &AnyThing, nullptr, nullptr, 5.0f);
  g_nearestSearchDistance = point.Distance(hand);
  if (nearest == nullptr) return nullptr;
  const float toNearest = nearest->position.Distance(hand);
  if (toNearest >= 5.0f) return nullptr;
  // The target is set before the last comparison. With the point 2 from the hand and the thing at
  // 3, pick_ holds the thing although null is returned.
  pick_.SetTarget(nearest, kNoPickDistance);
  return toNearest <= g_nearestSearchDistance ? nearest : nullptr;
}

void InterfaceController::ResolveCandidate() {
  if (clickMode != 0) return;
  // A second target strictly nearer than the thing removes the thing; on a tie the thing stays and
  // is then tested against the land.
  if (!(pick_.second != nullptr && pick_.secondDistance < pick_.targetDistance)) {
    // The land hides a farther thing, unless the land point lies within its
    // circle: then the thing stays and the second target goes.
    if (pick_.target != nullptr && pick_.landDistance < pick_.targetDistance) {
      if (pick_.land.Distance(pick_.target->position) <= pick_.target->GetRadius()) {
        pick_.second = nullptr;
        pick_.secondDistance = kNoPickDistance;
      } else {
        pick_.ClearTarget();
      }
    }
  } else {
    pick_.ClearTarget();
  }
  // A leash line nearer than what the pointer meets takes it (a thing that
  // is not a creature, the second target, or else the land).
  pick_.overLeash = 0;
  pick_.leashDistance = kNoPickDistance;
  float leash = kNoPickDistance;
  if (link_ != nullptr && Status() != nullptr && CurrentGame().Leash().LeashedThing(Status()) != nullptr &&
      link_->LeashRayTest(2.0f, &leash)) {
    bool over = false;
    // No creature is built, so no target is one.
    if (pick_.target != nullptr && leash < pick_.targetDistance) {
      pick_.ClearTarget();
      over = true;
    }
    if (pick_.second != nullptr && leash < pick_.secondDistance) {
      pick_.second = nullptr;
      pick_.secondDistance = kNoPickDistance;
      over = true;
    }
    // The land is asked last: it counts only when neither a thing nor a second target is left and
    // the leash has not already won.
    if (!over && pick_.target == nullptr && pick_.second == nullptr && leash < pick_.landDistance) over = true;
    if (over) {
      pick_.overLeash = 1;
      pick_.leashDistance = leash;
    }
  }
  if (pick_.target != nullptr) {
    // From here the land point means where the winner stands. This overwrites landDistance, so it
    // must follow the comparisons above.
    pick_.land = pick_.target->position;
    pick_.landDistance = pick_.targetDistance;
  } else if (pick_.second != nullptr) {
    TW3DVector at{};
    // A second target that cannot give its position leaves the land point as the ray found it.
    if (pick_.second->GetWorldPosition(&at) != 0) {
      pick_.land = MapCoords(static_cast<int32_t>(std::lround(at.x * 6553.6f)),
                             static_cast<int32_t>(std::lround(at.z * 6553.6f)));
      pick_.landDistance = pick_.secondDistance;
    }
  }
  // Counts how long the same target has stayed, starting at 0 on the frame it changes: three
  // frames of 0.04 s give 0, 0.04 and 0.08. No target at all counts as the same target too.
  if (pick_.target == candidate_) {
    candidateTime_ += link_ != nullptr ? link_->FrameSeconds() : 0.0f;
  } else {
    candidate_ = pick_.target;
    candidateTime_ = 0.0f;
  }
}

// Returns 1 without storing anything while clickMode is set, so 1 does not prove that the thing
// was taken.
int InterfaceController::OfferSecondTarget(GameThing* thing, float distance) {
  if (clickMode != 0) return 1;
  if (thing == nullptr || !(distance < pick_.secondDistance)) return 0;
  pick_.second = thing;
  pick_.secondDistance = distance;
  return 1;
}

// Returns 1 with the ratio stored, or 0 when there is no body, no face, no pointer ray or no hit;
// MeasurePick then falls back to the display object.
int InterfaceController::RayTestHull(Object* object) {
  PhysicsObject* record = object != nullptr ? PhysicsObject::FindForObject(object) : nullptr;
  if (record == nullptr || link_ == nullptr) return 0;
  const TW3DPhysicsBody& body = record->body;
  if (body.faces.empty()) return 0;
  const float rayLength = link_->PickRayLength();
  TW3DVector eye, through;
  if (!link_->PointerRay(rayLength, &eye, &through)) return 0;
  // The faces where the body stands now, three corners each.
  std::vector<TW3DVector> corners;
  corners.reserve(body.faces.size() * 3);
  const size_t points = body.points.size();
  for (const TW3DPhysicsFace& face : body.faces) {
    // A face naming a point the body does not have is left out, as reading it would run past the
    // array.
    if (face.a >= points || face.b >= points || face.c >= points) continue;
    for (uint32_t index : {face.a, face.b, face.c}) {
      // Works on a copy, because the transform changes the vector in place and the body's local
      // points must stay as they are.
      TW3DVector at = body.points[index].local;
      body.world.TransformPoint(at);
      corners.push_back(at);
    }
  }
  float t = 0.0f;
  if (!RayTestTriangles(eye, through, corners.data(), static_cast<int32_t>(corners.size() / 3), &t) || !(t > 0.0f))
    return 0;
  // Stored as a ratio so that MeasurePick's division gives t back.
  PickHitRatio() = rayLength / t;
  return 1;
}

// Finds the nearest hit from the eye through the second point and beyond it, on either side of a
// face. *t is a world distance, as the direction is normalised, and is written only on a hit.
bool InterfaceController::RayTestTriangles(const TW3DVector& eye, const TW3DVector& through, const TW3DVector* corners,
                                  int32_t triangles, float* t) {
  TW3DVector direction;
  through.Subtract(direction, eye);
  if (direction.Normalise() == 0.0f) return false;
  bool hit = false;
  float best = 0.0f;
  for (int32_t i = 0; i < triangles; ++i) {
    const TW3DVector& a = corners[3 * i];
    const TW3DVector& b = corners[3 * i + 1];
    const TW3DVector& c = corners[3 * i + 2];
    TW3DVector ab, ac, normal;
    b.Subtract(ab, a);
    c.Subtract(ac, a);
    ab.Cross(normal, ac);
    if (normal.Normalise() == 0.0f) continue;  // a degenerate triangle
    const float facing = normal.Dot(direction);
    // A ray almost parallel to the face would divide by nearly nothing in the next step.
    if (std::fabs(facing) <= 0.005f) continue;
    TW3DVector toA;
    a.Subtract(toA, eye);
    const float along = normal.Dot(toA) / facing;
    if (!(along > 0.0f)) continue;  // the ray starts at the eye
    const TW3DVector p{eye.x + direction.x * along, eye.y + direction.y * along, eye.z + direction.z * along};
    // Inside when the three edge tests agree in sign.
    const TW3DVector* points[3] = {&a, &b, &c};
    int32_t positive = 0;
    for (int32_t e = 0; e < 3; ++e) {
      TW3DVector edge, toP, cross;
      points[(e + 1) % 3]->Subtract(edge, *points[e]);
      p.Subtract(toP, *points[e]);
      edge.Cross(cross, toP);
      // For corners (0,0), (1,0), (0,1) the point (0.25,0.25) counts 3 and is inside; (1,1) fails
      // the second edge, counts 2 and is skipped.
      positive += cross.Dot(normal) > 0.0f ? 1 : 0;
    }
    if (positive != 0 && positive != 3) continue;
    if (!hit || along < best) {
      best = along;
      hit = true;
    }
  }
  if (hit) *t = best;
  return hit;
}

// The fallback search can set pick_.target, so a later call may return at the first line.
Object* InterfaceController::TargetOrNearest() {
  if (pick_.target != nullptr) return pick_.target;
  return FindNearestObject(pick_.land);
}

bool InterfaceController::NeedsOutsideInfluence(Object* object) const {
  return inInfluence == 0 && HandNeedsInfluence(object) != 0;
}
