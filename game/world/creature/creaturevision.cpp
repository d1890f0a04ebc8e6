// The creature's vision: the ring-by-ring sweep of the cells round it, the
// attention's one interest, the nearest town and temple noticed, and the
// point the head turns to.
#include "game/world/creature/creaturevision.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureagenda.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturedesires.h"
#include "game/world/gmap.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadel.h"
#include "game/world/things/fixed.h"
#include "game/world/things/object.h"
#include "game/world/townsearch.h"

namespace {

// Sweeps the map cells round a creature a few at a time and turns what it finds into beliefs, one
// held attention and a point for the head. CreatureLookAround runs the sweep first, where each
// thing found gets its belief and then competes for the attention, and afterwards ages or drops
// that attention. CreatureUpdateLookPoint reads the attention only when neither a script nor the
// running sub-action names a point. The state kept between turns sits in mind.visionState, whose
// thing pointers CreatureVisionForgetRemoved has to clear.
constexpr float kWorldUnitsPerCell = 10.0f;
constexpr float kMapUnitsPerWorldUnit = 6553.6f;

float Character(const Creature& c, int32_t i) { return c.mind.desires.character[i]; }

// The attention's reach for the current sweep: sqrt(n) x 10 world units
// (the sweep's side, n being its square).
float AttentionReach(Creature& c) {
  return static_cast<float>(CreatureSweepSide(c.GetBodyScale())) * kWorldUnitsPerCell;
}

float Falloff(float d, float reach) {
  if (d < reach * 0.5f) return 1.0f;
  return 1.0f - d / reach;
}

bool InView(const Creature& c, const MapCoords& p) { return c.CanSeePosition(p) != 0 && c.IsFacingPosition(p, 6) != 0; }

void LookAtCell(Creature* c, int32_t x, int32_t z) {
  CreatureVisionState& v = c->mind.visionState;
  const CreaturePlan& plan = c->mind.plan;
  auto cellOf = [&](const CreatureBelief* b) {
    return b != nullptr && b->remembered.CellRow() == x && b->remembered.CellColumn() == z;
  };
  // The match is with the cell the belief remembers, not where the thing stands now, so an empty
  // cell still counts as looked at.
  if (cellOf(plan.objectBelief)) v.planObjectCellSeen = 1;
  if (cellOf(plan.secondBelief)) v.secondObjectCellSeen = 1;
  GMap* map = TheGameMap();
  if (map == nullptr) return;
  MapCell* cell = map->GetCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z));
  if (cell == nullptr) return;
  Citadel* temple = c->GetCitadel();
  for (Object* head : {cell->fixedHead, cell->mobileHead}) {
    Object* o = head;
    while (o != nullptr) {
      // (The next thing is taken first: noticing never moves a thing, but a
      // belief's refresh may make the creature act.)
      Object* following = o->GetNextInCell(cell);
      if ((o->flags & kThingRemoved) == 0) {
        // Reaching this call needs only a visible cell. The facing test sits in
        // CreatureAttentionConsiderThing, so a thing behind the creature gets this far but cannot
        // win the attention.
        CreatureBelief* b = CreatureGetBeliefAbout(c, o);
        CreatureAttentionConsiderThing(c, o);
        ++v.thingsSeen;
        if (temple != nullptr && o == static_cast<GameThing*>(temple) && b != nullptr) c->mind.beliefs->home = b;
      }
      o = following;
    }
  }
}

void Sweep(Creature* c) {
  CreatureVisionState& v = c->mind.visionState;
  const int32_t side = CreatureSweepSide(c->GetBodyScale());
  const int32_t n = side * side;
  // Zero means the last sweep has finished or none has begun. The centre is fixed here, so a
  // creature that walks meanwhile still completes the square round its starting cell.
  if (v.cellsRemaining == 0) {
    v.cellsRemaining = static_cast<uint16_t>(n);
    v.ring = 1;
    v.step = 0;
    v.centreX = c->position.CellRow();
    v.centreZ = c->position.CellColumn();
    // Stand-in: the action balance records' relocate flag is not read: every sweep relocates the plan objects.
    // Replaced by: CreatureActionInfo's relocate flag of the current action.
    c->RefreshPlanObjectPositions(v.planObjectCellSeen, v.planObjectSeen);
    // These marks describe the sweep just ended, so they may be cleared only after
    // RefreshPlanObjectPositions has taken them.
    v.planObjectCellSeen = v.secondObjectCellSeen = v.planObjectSeen = v.secondObjectSeen = 0;
    v.thingsSeen = 0;
  }
  // A body scale of 1 gives n = 225, nine cells a turn and 25 turns a sweep. When nine does not
  // divide n, as with 169, the last turn ends early at the zero test below.
  const int32_t perTurn = std::min(n / 9, 9);
  for (int32_t i = 0; i < perTurn; ++i) {
    int32_t x = 0, z = 0;
    CreatureRingCell(v.centreX, v.centreZ, v.ring, v.step, &x, &z);
    // The clamp keeps a negative cell from wrapping in the 16-bit cast. The bounds test uses the
    // unclamped x and z, so cells off the map are skipped, yet they still count down and keep the
    // total in step with the rings.
    const MapCoords at = MapCoords::FromCell(static_cast<uint16_t>(std::clamp(x, 0, 0xFFFF)),
                                             static_cast<uint16_t>(std::clamp(z, 0, 0xFFFF)));
    if (x >= 0 && z >= 0 && x < static_cast<int32_t>(kMapSide) && z < static_cast<int32_t>(kMapSide) &&
        c->CanSeePosition(at) != 0)
      LookAtCell(c, x, z);
    --v.cellsRemaining;
    if (v.cellsRemaining == 0) return;
    ++v.step;
    // Ring 1 is the centre cell alone and a later ring k has 8k - 8 cells, so eight rings make 1 +
    // 8 + ... + 56 = 225, exactly a square of side 15.
    if (v.ring == 1 || v.step >= 8 * v.ring - 8) {
      ++v.ring;
      v.step = 0;
    }
  }
}

MapCoords ThingPoint(GameThingWithPos* x) {
  MapCoords p = x->position;
  auto* o = dynamic_cast<Object*>(x);
  // This height is an offset above the ground, since CreatureUpdateLookPoint adds the ground
  // height itself.
  p.height = o != nullptr ? o->GetDisplayHeight() : 0.0f;
  return p;
}

}  // namespace

// k is the whole square root of v, capped at 1000, and an even k is raised by one so that the
// square has a centre cell. A scale of 1 gives v = 220, k = 14 and a side of 15.
int32_t CreatureSweepSide(float scale) {
  const float v = 60.0f * scale + 160.0f;
  int32_t k = 0;
  while (k < 1000 && static_cast<float>((k + 1) * (k + 1)) <= v) ++k;
  return 2 * (k / 2) + 1;
}

void CreatureRingCell(int32_t a, int32_t b, int32_t ring, int32_t step, int32_t* x, int32_t* z) {
  if (ring <= 1) {
    *x = a;
    *z = b;
    return;
  }
  // The ring is walked as four runs of 2r cells, each starting on a corner and stopping one short
  // of the next, so no corner comes twice. In ring 3, r is 2 and step 5 is run 1 with e = 1: the
  // cell (a + 2, b - 1).
  const int32_t r = ring - 1;
  const int32_t e = step % (2 * r);
  switch (step / (2 * r)) {
    case 0: *x = a + e - r; *z = b - r; break;
    case 1: *x = a + r; *z = b + e - r; break;
    case 2: *x = a + r - e; *z = b + r; break;
    default: *x = a - r; *z = b + r - e; break;
  }
}

float CreatureAttentionScore(const Creature& c) {
  const CreatureAttention& at = c.mind.visionState.attention;
  if (at.flag == 0) return 0.0f;
  Creature& me = const_cast<Creature&>(c);
  const float reach = AttentionReach(me);
  // A thing is scored where it stands now, so its score shifts as it or the creature moves.
  const MapCoords p = at.kind == 0 && at.thing != nullptr ? at.thing->position : at.point;
  const float d = std::clamp(MapDistance(c.position, p), 0.0f, reach);
  const int32_t k = std::clamp(at.kind, 0, 2);
  return Character(c, 6 + k) * at.weight * Falloff(d, reach);
}

namespace {

void Offer(Creature* c, int32_t kind, GameThingWithPos* thing, const MapCoords& point, float weight, float character) {
  CreatureAttention& at = c->mind.visionState.attention;
  const float reach = AttentionReach(*c);
  const float d = MapDistance(point, c->position);
  const int32_t seconds = at.flag != 0 ? at.age / DesireTurnsPerSecond() : 0;
  const float score =
      weight * character * Falloff(d, reach) * (1.0f - static_cast<float>(std::min(20, seconds)) / 20.0f);
  // An empty attention takes any offer, while a current interest yields only to a strictly higher
  // score, so a tie keeps it.
  if (at.flag != 0 && score <= CreatureAttentionScore(*c)) return;
  at.flag = 1;
  at.kind = kind;
  at.thing = thing;
  at.point = point;
  at.weight = weight;
  at.age = 0;
}

}  // namespace

void CreatureAttentionConsiderThing(Creature* c, GameThingWithPos* x) {
  if (x == nullptr || x == c) return;
  if (c->CanSeePosition(x->position) == 0 || c->IsFacingPosition(x->position, 6) == 0) return;
  // Stand-in: the things carry no interest weight of their own yet: every thing weighs 0.5. Replaced by: the
  // thing's interest weight.
  Offer(c, 0, x, x->position, 0.5f, Character(*c, 6));
}

void CreatureAttentionUpdate(Creature* c) {
  CreatureAttention& at = c->mind.visionState.attention;
  if (at.flag == 0) return;
  if (at.kind == 0) {
    GameThingWithPos* x = at.thing;
    if (x == nullptr || x->IsActive() == 0 || (x->flags & kThingRemoved) != 0 || !InView(*c, x->position)) {
      at.flag = 0;
      at.thing = nullptr;
      return;
    }
  } else if (!InView(*c, at.point)) {
    at.flag = 0;
    return;
  }
  // CreatureLookAround calls this after its sweep, so an interest taken this turn already ends the
  // turn with an age of 1.
  ++at.age;
}

MapCoords CreatureAttentionPoint(const Creature& c) {
  const CreatureAttention& at = c.mind.visionState.attention;
  if (at.kind == 0 && at.thing != nullptr) return ThingPoint(at.thing);
  return at.point;
}

void CreatureLookAround(Creature* c) {
  Sweep(c);
  // The held thing's belief does not wait for the sweep to reach its cell. Once the thing is
  // inactive, the physique and the body must both let go of it.
  if (GameThing* held = c->physique.held) {
    if (held->IsActive() != 0) {
      CreatureGetBeliefAbout(c, held);
    } else {
      c->physique.held = nullptr;
      c->body.heldObject = nullptr;
      CreatureAgenda(c).Reset();
    }
  }
  // Stand-in: the exploration map is not kept, so no place to explore is offered to the attention. Replaced
  // by: CreatureAttention::ConsiderExplorationTarget with kinds 6 and 5.
  CreatureAttentionUpdate(c);
}

void CreatureNoticeNearestTownAndCitadel(Creature* c) {
  CreatureVisionState& v = c->mind.visionState;
  GameThingWithPos* town = nullptr;
  int32_t distance = 0;
  if (FindNearestOtherTown(c->position, &town, &distance, dynamic_cast<GameThingWithPos*>(v.lastTown), -1) != 0 &&
      town != nullptr && town != v.lastTown) {
    // Remembering the town limits the belief calls to changes of nearest town; going back to an
    // earlier town after another one notices it again.
    v.lastTown = town;
    CreatureGetBeliefAbout(c, town);
    if (auto* t = dynamic_cast<Town*>(town))
      if (MultiMapFixed* centre = t->GetMainBuilding()) CreatureGetBeliefAbout(c, centre);
  }
  GameThingWithPos* citadel = GetNearestCitadel(c->position, 3.4028235e38f);
  if (citadel != nullptr && citadel != v.lastCitadel) {
    v.lastCitadel = citadel;
    CreatureGetBeliefAbout(c, citadel);
  }
}

void CreatureUpdateLookPoint(Creature* c) {
  CreatureVisionState& v = c->mind.visionState;
  MapCoords p;
  bool named = false;
  // An active script look without a thing, or with an unknown mode, ends the method here: the head
  // keeps its last point and no later choice is tried.
  if (v.scriptLook != 0) {
    if (v.scriptLookMode == 0) {
      if (v.scriptLookThing == nullptr) return;
      p = v.scriptLookThing->position;
      named = true;
    } else if (v.scriptLookMode == 1) {
      p = v.scriptLookPoint;
      named = true;
    } else {
      return;
    }
  }
  // This call is not a pure query: glancing looks advance their counter, phase and swing, so a
  // second call in one turn would speed them up. A false result falls through to the attention.
  if (!named && c->IsBusy() && c->agenda.slots[c->agenda.current].look != kLookNone && c->agenda.waitForBody == 0)
    named = CreatureSubActionLookPoint(c, &p);
  if (!named) {
    const CreatureAttention& at = v.attention;
    if (at.flag != 0) {
      p = CreatureAttentionPoint(*c);
    } else if (c->walkTarget != nullptr || c->walkPoint.x != 0 || c->walkPoint.z != 0) {
      // Without a walkTarget, a walkPoint of (0, 0) counts as having no destination.
      p = c->walkPoint;
    } else {
      // Nothing holds its eye and it has set out nowhere: the head keeps
      // the point it was given.
      return;
    }
  }
  v.lookPoint = p;
  const float x = static_cast<float>(p.x) / kMapUnitsPerWorldUnit;
  const float z = static_cast<float>(p.z) / kMapUnitsPerWorldUnit;
  c->body.SetLookPoint(TW3DVector{x, c->body.GroundHeight(x, z) + p.height, z});
}

// The flags are read through the pointers, so this must run before removed things are freed. The
// attention's flag goes with its thing, or the old point would go on being scored and looked at.
void CreatureVisionForgetRemoved(Creature* c) {
  CreatureVisionState& v = c->mind.visionState;
  auto removed = [](const GameThing* t) { return t != nullptr && (t->flags & kThingRemoved) != 0; };
  if (removed(v.attention.thing)) {
    v.attention.thing = nullptr;
    v.attention.flag = 0;
  }
  if (removed(v.scriptLookThing)) v.scriptLookThing = nullptr;
  if (removed(v.lastTown)) v.lastTown = nullptr;
  if (removed(v.lastCitadel)) v.lastCitadel = nullptr;
}

// The order of these calls is the order of the saved data, so moving or adding a field changes the
// layout.
void CreatureVisionState::Archive(GameArchive& ar) {
  ar.Field(cellsRemaining);
  ar.Field(ring);
  ar.Field(step);
  ar.Field(centreX);
  ar.Field(centreZ);
  for (int32_t* w : {&planObjectCellSeen, &secondObjectCellSeen, &planObjectSeen, &secondObjectSeen, &thingsSeen})
    ar.Field(*w);
  ar.Field(attention.flag);
  ar.Field(attention.kind);
  ar.Thing(attention.thing);
  ar.Coords(attention.point);
  ar.Field(attention.weight);
  ar.Field(attention.age);
  ar.Coords(glancePoint);
  ar.Field(glanceTurn);
  ar.Field(glanceWeight);
  ar.Field(glancePhase);
  ar.Field(glanceCounter);
  ar.Thing(lastTown);
  ar.Thing(lastCitadel);
  ar.Field(scriptLook);
  ar.Field(scriptLookMode);
  ar.Thing(scriptLookThing);
  ar.Coords(scriptLookPoint);
  ar.Coords(lookPoint);
  ar.Field(sweepAngle);
  ar.Field(sweepAngleSpeed);
  ar.Field(sweepDistance);
  // The negated range tests also reject NaN, because every ordered comparison with it is false.
  // The step limit leaves room for the largest ring allowed, since ring 1000 has 7992 cells.
  if (ar.Reading() && ar.Ok() &&
      (ring < 1 || ring > 1000 || step < 0 || step > 8000 || attention.kind < 0 || attention.kind > 2 ||
       !(attention.weight >= 0.0f && attention.weight <= 1.0f) || !(glanceWeight >= 0.0f && glanceWeight <= 1.0f) || !std::isfinite(sweepAngle) ||
       !std::isfinite(sweepAngleSpeed) || !(sweepDistance >= 0.0f && sweepDistance <= 1000.0f)))
    ar.Fail("creature vision words are out of range");
}
