// The sub-actions' look routines: the point each names for the creature's
// head while its sub-action runs (a routine naming none leaves the choice to
// the attention), and the glances that interrupt a long look.
#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureagenda.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturedesires.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/creature/creaturevision.h"
#include "game/world/things/object.h"

namespace {

constexpr float kMapUnitsPerWorldUnit = 6553.6f;
// Stand-in: the creature kinds' balance records carry no look values: the direct-look distance is 30 world
// units and the sweep look swings 0.5 radians either way at 0.05 a turn, from 10 to 40 units out by 1 a turn.
// Replaced by: CreatureInfo's look values.
constexpr float kDirectLookDistance = 30.0f;
constexpr float kSweepLimit = 0.5f, kSweepStart = 10.0f, kSweepMax = 40.0f, kSweepStep = 1.0f;

int32_t TurnsOf(int32_t seconds) { return seconds * DesireTurnsPerSecond(); }

MapCoords MapPointOf(const TW3DVector& world) {
  return MapCoords(static_cast<int32_t>(world.x * kMapUnitsPerWorldUnit),
                   static_cast<int32_t>(world.z * kMapUnitsPerWorldUnit), 0.0f);
}

bool Near(Creature& c, const MapCoords& p) { return c.body.moveState == kBodyMoving && MapDistance(c.position, p) < 10.0f; }

GameThingWithPos* TargetThing(Creature& c) {
  const CreatureSubActionAgenda& a = c.agenda;
  if (a.current < 0 || a.current >= a.count) return nullptr;
  return dynamic_cast<GameThingWithPos*>(a.slots[a.current].object);
}

const CreatureSubAction* Slot(Creature& c) {
  const CreatureSubActionAgenda& a = c.agenda;
  return a.current >= 0 && a.current < a.count ? &a.slots[a.current] : nullptr;
}

MapCoords WithDisplayHeight(GameThingWithPos* x) {
  MapCoords p = x->position;
  auto* o = dynamic_cast<Object*>(x);
  p.height = o != nullptr ? x->position.height + o->GetDisplayHeight() : 0.0f;
  return p;
}

bool GlancePoint(Creature& c, MapCoords* out) {
  CreatureVisionState& v = c.mind.visionState;
  if (v.attention.flag != 0) {
    *out = CreatureAttentionPoint(c);
    return true;
  }
  if (CurrentGameTurn() - v.glanceTurn < TurnsOf(2)) {
    *out = v.glancePoint;
    return true;
  }
  v.glanceWeight = 0.0f;
  return false;
}

MapCoords SweepLook(Creature& c) {
  CreatureVisionState& v = c.mind.visionState;
  v.sweepAngle += v.sweepAngleSpeed;
  if (v.sweepAngle > kSweepLimit || v.sweepAngle < -kSweepLimit) v.sweepAngleSpeed = -v.sweepAngleSpeed;
  v.sweepDistance += kSweepStep;
  if (v.sweepDistance >= kSweepMax) v.sweepDistance = kSweepStart;
  const float a = c.body.heading + v.sweepAngle;
  MapCoords p = c.position;
  p.x += static_cast<int32_t>(GameSin(a) * v.sweepDistance * kMapUnitsPerWorldUnit);
  p.z += static_cast<int32_t>(GameCos(a) * v.sweepDistance * kMapUnitsPerWorldUnit);
  p.height = 0.0f;
  return p;
}

// A long look broken by glances: at the point, at what draws the eye, and
// sweeping, two seconds each.
bool LookWithGlances(Creature& c, MapCoords p, MapCoords* out) {
  CreatureVisionState& v = c.mind.visionState;
  p.height = 0.0f;
  const float d = MapDistance(c.position, p);
  if (d <= 8.0f) return false;
  if (d <= kDirectLookDistance) {
    *out = p;
    return true;
  }
  MapCoords glance;
  if (v.glanceWeight == 1.0f) {
    if (!GlancePoint(c, &glance)) return false;
    *out = glance;
  } else {
    switch (v.glancePhase) {
      case 0: *out = p; break;
      case 1: *out = GlancePoint(c, &glance) ? glance : p; break;
      default: *out = SweepLook(c); break;
    }
  }
  if (++v.glanceCounter > TurnsOf(2)) {
    v.glanceCounter = 0;
    v.glancePhase = (v.glancePhase + 1) % 3;
  }
  return true;
}

bool LookAtTarget(Creature& c, MapCoords* out) {
  GameThingWithPos* x = TargetThing(c);
  if (x == nullptr || x == c.physique.held) return false;
  const MapCoords p = WithDisplayHeight(x);
  if (Near(c, p)) return false;
  *out = p;
  return true;
}

bool LookAtInterest(Creature& c, MapCoords* out) {
  const CreatureAttention& at = c.mind.visionState.attention;
  *out = at.flag != 0 ? CreatureAttentionPoint(c) : c.walkPoint;
  return true;
}

bool LookAtPlanObject(Creature& c, bool top, MapCoords* out) {
  const CreatureBelief* b = c.mind.plan.objectBelief;
  if (b == nullptr) return false;
  MapCoords p = b->remembered;
  p.height = 0.0f;
  if (top && b->thing != nullptr) {
    auto* o = dynamic_cast<Object*>(b->thing);
    if (o != nullptr) p.height = o->GetDisplayHeight();
  }
  if (Near(c, p)) return false;
  *out = p;
  return true;
}

}  // namespace

bool CreatureSubActionLookPoint(Creature* c, MapCoords* out) {
  const CreatureSubAction* slot = Slot(*c);
  if (slot == nullptr) return false;
  switch (slot->look) {
    case kLookAtSubActionPointNear: {
      const MapCoords p = MapPointOf(slot->point);
      if (Near(*c, p)) return false;
      *out = p;
      return true;
    }
    case kLookAtSubActionPoint:
      return LookWithGlances(*c, MapPointOf(slot->point), out);
    case kLookDefault:
    case kLookDefaultReset:
    case kLookDefaultEyeMode3:
    case kLookWhileFleeing:
    case kLookDownSlowly:
      // (The look style, pitch and head-turn times these set are the body's
      // display: the body keeps none of them yet.)
      return LookAtInterest(*c, out);
    case kLookAtSubActionObject: {
      GameThingWithPos* x = TargetThing(*c);
      if (x == nullptr) return false;
      return LookWithGlances(*c, WithDisplayHeight(x), out);
    }
    case kLookAtSubActionObjectNotHeld:
    case kLookAtSubActionObjectQuickly:
      return LookAtTarget(*c, out);
    case kLookAtSubActionObjectBase: {
      GameThingWithPos* x = TargetThing(*c);
      if (x == nullptr || x == c->physique.held) return false;
      *out = x->position;
      return true;
    }
    case kLookAhead: {
      MapCoords p = c->position;
      p.x += static_cast<int32_t>(GameSin(c->body.heading) * 4.0f * kMapUnitsPerWorldUnit);
      p.z += static_cast<int32_t>(GameCos(c->body.heading) * 4.0f * kMapUnitsPerWorldUnit);
      p.height = 0.0f;
      *out = p;
      return true;
    }
    case kLookAtOwnFeet:
      *out = c->position;
      out->height = 0.0f;
      return true;
    case kLookAtPlanTargetPosition:
      return LookAtPlanObject(*c, false, out);
    case kLookAtPlanTarget:
      return LookAtPlanObject(*c, true, out);
    case kLookAtArena: {
      CreatureBody* opponent = c->body.Opponent();
      if (opponent == nullptr) return false;
      *out = MapPointOf(opponent->position);
      out->height = 0.0f;
      return true;
    }
    default:
      // Stand-in: the player's hands and cameras are not game state on every machine, and the creatures keep no
      // companion lists, so the routines that look at the hand, the camera or a companion name no point.
      // Replaced by: the synchronised interface statuses and the companion list.
      return false;
  }
}
