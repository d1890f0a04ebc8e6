// The body queries and shared shapes of the sub-action handlers: the slot's
// arguments, distances and turns, the walk and its results, nearness and
// the grasp position, turning, the waits, and the world questions the
// handlers ask of a thing (its food value, whether it is edible).
#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/animals/animal.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/pot.h"
#include "game/world/townsearch.h"
#include "tw3dlib/maths/angles.h"

int32_t CurrentGameTurn() { return GetGameData() != nullptr ? GetGameData()->gameTurn : 0; }

CreatureSubAction& CurrentSlot(Creature& c) {
  const int32_t i = c.agenda.current;
  return c.agenda.slots[i >= 0 && i < CreatureSubActionAgenda::kSlots ? i : 0];
}

Object* LiveObject(GameThing* thing) {
  if (thing == nullptr || thing->IsActive() == 0) return nullptr;
  return dynamic_cast<Object*>(thing);
}

GameThing* LiveThing(GameThing* thing) { return thing != nullptr && thing->IsActive() != 0 ? thing : nullptr; }

GameThing* SlotThing(Creature& c) {
  GameThing* thing = CurrentSlot(c).object;
  return thing != nullptr && thing->IsActive() != 0 ? thing : nullptr;
}

Object* SlotObject(Creature& c) { return LiveObject(CurrentSlot(c).object); }

void CreatureLetGoOfSpentThing(Creature& c, GameThing* thing) {
  if (thing == nullptr || thing == &c) return;
  CreatureSubActionAgenda& a = c.agenda;
  for (int32_t i = std::max(a.current, 0); i < a.count && i < CreatureSubActionAgenda::kSlots; ++i)
    if (a.slots[i].object == thing) a.slots[i].object = nullptr;
  CreaturePlan& plan = c.mind.plan;
  for (GameThing** named : {&plan.desireObject, &plan.target, &plan.extra})
    if (*named == thing) *named = c.mind.selfBelief;
  for (CreatureBelief** belief : {&plan.targetBelief, &plan.objectBelief, &plan.secondBelief})
    if (*belief != nullptr && (*belief)->thing == thing) *belief = nullptr;
}

TW3DVector ThingWorldPoint(GameThing* thing) {
  TW3DVector p{};
  if (auto* placed = dynamic_cast<GameThingWithPos*>(thing)) {
    if (Creature* other = placed->AsCreature()) return other->body.position;
    placed->position.ToWorld(&p);
  }
  return p;
}

TW3DVector CreatureBodyPoint(Creature& c) { return c.body.position; }

float HorizontalDistance(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

int32_t SecondsToTurns(float seconds) {
  return static_cast<int32_t>(static_cast<float>(kCreatureTurnsPerSecond) * seconds);
}

float StepSeconds(Creature& c) {
  return static_cast<float>(c.agenda.stepTurns) / static_cast<float>(kCreatureTurnsPerSecond);
}

bool BodyBusy(Creature& c) { return c.body.IsInPhysicalAction(); }

int32_t WaitForBody(Creature& c) { return BodyBusy(c) ? SUB_STATE_CONTINUE : SUB_STATE_DONE; }
int32_t WaitForWalk(Creature& c) { return c.body.IsMoving() ? SUB_STATE_CONTINUE : SUB_STATE_DONE; }
int32_t WaitForRelease(Creature& c) { return c.body.heldObject == nullptr ? SUB_STATE_DONE : SUB_STATE_CONTINUE; }

// The walk is sent to stop between the arrival distance and a unit beyond
// it: the route ends at that band's far edge, which the route search steps
// back from by a few thousandths, so a walk ended there stands a hair beyond
// the edge.
constexpr float kWalkBand = 1.0f;
constexpr float kRouteEndSlack = 0.05f;

int32_t CreatureMoveTo(Creature& c, const TW3DVector& point, float arrival, float minimum) {
  const float near = arrival > 0.1f ? arrival : 0.1f;
  const float d = HorizontalDistance(c.body.position, point);
  if (d <= near && d >= minimum) {
    if (c.body.IsMoving()) c.body.Reset(1, 0);
    return 3;
  }
  const bool goalThere = HorizontalDistance(c.body.WalkGoal(), point) < 0.01f;
  // A walk already on its way there goes on (this sub-action's from now);
  // one the route planner gave up fails.
  if (c.body.IsMoving() && goalThere) {
    c.agenda.ownWalk = 1;
    return c.body.planner.state == 6 ? 2 : 1;
  }
  // A walk this sub-action sent to this very point has ended: where it was
  // sent (within the band, the route's end step included) it has arrived;
  // short of that (its route search gave up, or no route ends there) it has
  // failed, for started again every turn it would keep the creature standing
  // for ever. A goal an earlier walk left there is no failure of this one.
  if (c.agenda.ownWalk != 0 && !c.body.IsMoving() && goalThere) {
    if (d > near + kWalkBand + kRouteEndSlack) return 2;
    if (d >= minimum) return 3;
  }
  int started = c.body.WalkToPoint(point, near, near + kWalkBand, 0);
  if (started == 0) {
    // A goal where a creature cannot stand (a building, a crowded spot): the
    // nearest place it can, when that is still within the arrival distance.
    TW3DVector free{};
    if (CreatureFindNearestValidPosition(point, &free) && HorizontalDistance(free, point) <= near + kCreaturePlaceRadius)
      started = c.body.WalkToPoint(free, 0.5f, 1.5f, 0);
  }
  if (started == 4) c.agenda.ownWalk = 1;
  return started == 4 ? 4 : started == 1 ? 1 : 0;
}

int32_t CreatureMoveToObject(Creature& c, Object* thing, float stop) {
  if (thing == nullptr) return 0;
  return CreatureMoveTo(c, ThingWorldPoint(thing), stop + thing->GetRadius(), 0.0f);
}

bool CreatureIsNearObject(Creature& c, Object* thing) {
  if (thing == nullptr) return false;
  const float d = MapDistance3D(c.body.position, ThingWorldPoint(thing));
  return d < 10.0f || d < 50.0f * thing->GetDisplayHeight();
}

namespace {

// The mean of the body's four reach points for the animation (14 pick up,
// 16 stomp) in world units, body space, and the nearest and farthest.
void ReachSpan(Creature& c, int32_t animation, float* mean, float* nearest, float* farthest) {
  if (animation == kBodyStatePickUp)
    c.body.UpdatePickUpPoints();
  else
    c.body.UpdateStompPoints();
  const auto& points = animation == kBodyStatePickUp ? c.body.pickUpPoint : c.body.stompPoint;
  float mx = 0.0f, mz = 0.0f, lo = 1e9f, hi = 0.0f;
  for (const TW3DVector& p : points) {
    const float x = p.x * c.body.worldScale, z = p.z * c.body.worldScale;
    mx += x * 0.25f;
    mz += z * 0.25f;
    const float l = std::sqrt(x * x + z * z);
    lo = l < lo ? l : lo;
    hi = l > hi ? l : hi;
  }
  *mean = std::sqrt(mx * mx + mz * mz);
  *nearest = lo;
  *farthest = hi;
}

// Whether the body's reach meets a thing at the point once it has turned to
// it (the reach's own test, asked of the body and its state put back).
bool ReachMeets(Creature& c, int32_t animation, const TW3DVector& at) {
  TW3DBodyCore& b = c.body;
  const float heading = b.heading, lr = b.reachLR, lrFar = b.reachLRFar, bf = b.reachBF;
  const int32_t mirrored = b.mirrored, mirrorStomp = b.mirrorStomp;
  float turn = heading;
  bool fits = b.ChooseReachSide(at, animation, &turn) != 0;
  if (!fits) {
    b.heading = turn;
    fits = b.ChooseReachSide(at, animation, nullptr) != 0;
  }
  b.heading = heading;
  b.reachLR = lr;
  b.reachLRFar = lrFar;
  b.reachBF = bf;
  b.mirrored = mirrored;
  b.mirrorStomp = mirrorStomp;
  return fits;
}

// The ways round a thing the creature may stand to reach it: the line
// through the creature first, then a sixteenth of a turn more to either side
// in turn, to the far side of the thing.
constexpr int32_t kGrabDirections = 16;
constexpr float kGrabSin[kGrabDirections] = {0.0f,        0.38268343f,  -0.38268343f, 0.70710678f,
                                             -0.70710678f, 0.92387953f, -0.92387953f, 1.0f,
                                             -1.0f,       0.92387953f,  -0.92387953f, 0.70710678f,
                                             -0.70710678f, 0.38268343f, -0.38268343f, 0.0f};
constexpr float kGrabCos[kGrabDirections] = {1.0f,         0.92387953f,  0.92387953f,  0.70710678f,
                                             0.70710678f,  0.38268343f,  0.38268343f,  0.0f,
                                             0.0f,         -0.38268343f, -0.38268343f, -0.70710678f,
                                             -0.70710678f, -0.92387953f, -0.92387953f, -1.0f};

// Within this of the spot it walks to for a reach, a creature is there (the
// walk's arrival, with its band).
constexpr float kAtGrabSpot = 1.5f;

// The distance from the body at which the reach meets a thing best along the
// direction (dx, dz): the middle of the distances it meets, sampled out to
// twice the farthest reach point; 0 when none.
float BestReach(Creature& c, int32_t animation, float farthest, float dx, float dz) {
  float first = -1.0f, last = -1.0f;
  for (int i = 1; i <= 64; ++i) {
    const float d = farthest * 2.0f * static_cast<float>(i) / 64.0f;
    const TW3DVector p{c.body.position.x + dx * d, c.body.position.y, c.body.position.z + dz * d};
    if (ReachMeets(c, animation, p)) {
      if (first < 0.0f) first = d;
      last = d;
    }
  }
  return first < 0.0f ? 0.0f : 0.5f * (first + last);
}

}  // namespace

float CreatureReachDistance(Creature& c, int32_t animation) {
  float mean = 0.0f, lo = 0.0f, hi = 0.0f;
  ReachSpan(c, animation, &mean, &lo, &hi);
  const float best = BestReach(c, animation, hi, 0.0f, 1.0f);
  return best > 0.0f ? best : mean;
}

int32_t CreatureGetGrabPosition(Creature& c, Object* thing, int32_t animation, TW3DVector* standAt) {
  if (thing == nullptr || thing == &c) return 2;
  const int first = animation == kBodyStatePickUp ? 81 : 113;
  for (int id = first; id < first + 4; ++id)
    if (c.body.Animation(id) == nullptr) return 2;
  float mean = 0.0f, lo = 0.0f, hi = 0.0f;
  ReachSpan(c, animation, &mean, &lo, &hi);
  const TW3DVector at = ThingWorldPoint(thing);
  const float d = HorizontalDistance(c.body.position, at);
  if (ReachMeets(c, animation, at)) return 0;
  // Stand where the reach meets it best, on the line through the creature.
  float dx = c.body.position.x - at.x, dz = c.body.position.z - at.z;
  if (d < 0.0001f) {
    dx = 1.0f;
    dz = 0.0f;
  } else {
    dx /= d;
    dz /= d;
  }
  const float best = BestReach(c, animation, hi, -dx, -dz);
  if (best <= 0.0f) return 2;
  // Where to stand: that far from the thing, on the line through the
  // creature, else the nearest way round the thing (a sixteenth of a turn at
  // a time, to either side in turn) where its routes can take it: the spot
  // on the line may lie in the circle a house or a tree by the thing keeps
  // its routes out of, and every walk there would end short of it. A walk
  // already on its way to a spot that far from the thing keeps it.
  TW3DVector spots[kGrabDirections + 1];
  int32_t n = 0;
  if (c.body.IsMoving()) {
    const TW3DVector goal = c.body.WalkGoal();
    if (std::fabs(HorizontalDistance(goal, at) - best) < 0.01f) spots[n++] = {goal.x, c.body.position.y, goal.z};
  }
  const int32_t line = n;
  for (int32_t k = 0; k < kGrabDirections; ++k) {
    const float s = kGrabSin[k], co = kGrabCos[k];
    const float rx = dx * co - dz * s, rz = dz * co + dx * s;
    spots[n++] = TW3DVector{at.x + rx * best, c.body.position.y, at.z + rz * best};
  }
  // A creature already standing at the spot on the line reaches from there.
  const int32_t chosen =
      HorizontalDistance(c.body.position, spots[line]) <= kAtGrabSpot ? line : c.body.FirstSpotClearForRoutes(spots, n);
  *standAt = spots[chosen >= 0 ? chosen : line];
  return 1;
}

bool CreatureStartReach(Creature& c, Object* thing, int32_t animation) {
  c.body.SetActionTarget(thing);
  if (c.body.StartReach(animation) != 0) {
    c.body.objectActionStatus = 1;
    return true;
  }
  c.body.SetActionTarget(nullptr);
  return false;
}

float HeadingDifference(float a, float b) { return TWWrapAngle(a - b); }

bool CreaturePlayBodyAction(Creature& c, float heading) {
  if (c.body.IsMoving()) c.body.Reset(1, 0);
  return c.body.StartTurn(heading) != 0;
}

void CreatureEndIndividual(Creature& c) {
  if (c.body.moveState == kBodyStatePointing) c.body.ReleasePoint();
}

void CreatureStaticAnimationStop(Creature& c) {
  if (c.body.moveState == kBodyStateDoStatic)
    c.body.SetMoveState(kBodyStateFinishStatic);
  else if (c.body.moveState == kBodyStateStartStatic)
    c.body.finishRequested = 1;
}

void CreatureMarkBeliefUsed(Creature& c, GameThing* thing) {
  // A thing the creature holds no belief about is left alone: the choice only ever offers believed things.
  if (CreatureBelief* b = CreatureFindBelief(c, thing)) b->MarkUsed();
}

void CreatureAddFailedDestination(Creature& c, GameThing* thing) {
  if (auto* placed = dynamic_cast<GameThingWithPos*>(thing)) c.sub.AddFailedDestination(placed->position);
}

bool CreatureOwnerHandPoint(Creature& c, TW3DVector* out) {
  MapCoords hand;
  if (c.OwnerNumber() < 0 || !CurrentGame().World().PlayerHandPoint(c.OwnerNumber(), &hand)) return false;
  hand.ToWorld(out);
  return true;
}

bool CreatureNearestHandCamera(Creature& c, TW3DVector* out) {
  GInterfaceStatus* status = c.FindNearestOwnerHand(nullptr);
  if (status == nullptr) return false;
  constexpr int32_t kMaxViews = 8;
  GameWorld::PlayerView views[kMaxViews];
  const int32_t n = CurrentGame().World().PlayerViews(c.OwnerNumber(), views, kMaxViews);
  for (int32_t i = 0; i < n; ++i) {
    if (views[i].status != status) continue;
    *out = TW3DVector{views[i].eye[0], views[i].eye[1], views[i].eye[2]};
    return true;
  }
  return false;
}

// An animal gives its kind's meat value and a pot the food it holds.
// Stand-in: any other living thing gives its life x 10 (alive), anything else nothing; food pots are edible and
// nothing tastes vile. Replaced by: the things' own answers (Object::GetFoodValue with kind 3,
// Object::IsEdible, Object::TastesVile).
float CreatureFoodValue(Object* thing) {
  if (thing == nullptr) return 0.0f;
  if (auto* animal = dynamic_cast<Animal*>(thing)) return animal->FoodValue();
  if (auto* pot = dynamic_cast<Pot*>(thing)) return pot->AmountOf(0);
  if (thing->IsAlive() != 0) return 10.0f * thing->GetLife();
  return 0.0f;
}
bool CreatureThingIsEdible(Object* thing) {
  auto* pot = dynamic_cast<Pot*>(thing);
  return pot != nullptr && pot->GetResourceKind() == 0;
}
bool CreatureThingTastesVile(Object* /*thing*/) { return false; }

GameThing* CreatureCreatePot(Creature& c, const TW3DVector& at, int32_t entry, float amount, float scale) {
  const MapCoords where = MapCoords::FromWorldWithHeight(at);
  Town* town = dynamic_cast<Town*>(GetNearestTown(where, 1e9f));
  return Pot::Create(where, entry, amount, &c, town, 0, 0.0f, scale, false);
}

float CreatureSizeFactor(Creature& c) { return c.sub.sizeFactor; }

void CreatureStopWith(Creature& c, const char* text) { c.SetActivityText(text, 1, 1); }

void CreatureApplyHit(Creature& c, Object* thing, int32_t kind, float strength) {
  if (thing == nullptr) return;
  // The hit's kind as an effect value: 1 a stomp (crush), 2 fire (burn), 3 a healing touch (heal).
  const int32_t index = kind == 1 ? 1 : kind == 2 ? 0 : kind == 3 ? 3 : 2;
  // The creature is the hit's source: a town whose thing it harms records
  // the creature's player as its attacker, and the deed is the creature's.
  thing->ApplyEffect(EffectValues(index, strength, &c, 1.0f, c.Owner()));
}
