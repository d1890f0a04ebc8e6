// A villager's attitude to a creature near it: its interest in the
// creature's reaction (kind 6) by its town's attitude, the creeping
// approach, coming before a respected creature and honouring it, fleeing a
// feared one, and the check that re-reads the town's attitude every turn.
//
// Game state: every chance comes from the synchronized generator.
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/world/people/town.h"
#include "game/world/people/towndesires.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/livingreaction.h"
#include "game/world/magic/reaction.h"

using villagerpoints::AngleFromTo;
using villagerpoints::PointAt;

namespace {

constexpr int32_t kTurnsPerSecond = 10;
// The fraction is cut off, not rounded: 1.5 seconds give 15 turns, and 0.19 seconds give 1.
int32_t SecondsToTurns(float seconds) { return static_cast<int32_t>(seconds * static_cast<float>(kTurnsPerSecond)); }

constexpr int32_t kKindCreature = 6;
constexpr int32_t kKindFight = 19;

int32_t DefaultStrength(int32_t kind) { return ReactionKindRowOf(kind).priority & 0xFF; }

bool IsLive(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// Null stands for anything that is not a present, active creature. The states below cast
// reactingTo and use it unchecked, which holds only because CreatureGone has run this test first.
Object* LiveCreature(GameThing* thing) {
  auto* o = dynamic_cast<Object*>(thing);
  if (!IsLive(o) || o->IsActive() == 0 || !CurrentGame().Creatures().IsCreature(o)) return nullptr;
  return o;
}

// The creeping pause: 1.5 s and up to `spread` seconds more.
int32_t CreepPauseTurns(float spread) {
  return SecondsToTurns(1.5f) +
         static_cast<int32_t>(GameRand(static_cast<uint32_t>(SecondsToTurns(spread)), __FILE__, __LINE__));
}

}  // namespace

// Zero means no interest at all. A villager in a group, a creature held or invisible, or one
// beyond the range of the creature row all give zero before the town's attitude is asked.
int32_t Villager::CreatureReactionStrength(GameThing* creature, GameThing* reaction) {
  (void)reaction;
  if (IsInGroup()) return 0;
  Object* c = LiveCreature(creature);
  if (c == nullptr || CurrentGame().Creatures().CreatureHeld(c) || CurrentGame().Creatures().CreatureInvisible(c)) return 0;
  if (position.Distance(c->position) > ReactionKindRowOf(kKindCreature).range) return 0;
  const int32_t s = DefaultStrength(kKindCreature);
  if (town == nullptr) return s;
  switch (town->GetAttitudeToCreature(c)) {
    // The product is cut to a whole number, so a strength of 5 would become 7.
    case Town::kAttitudeNovelty: return static_cast<int32_t>(1.5f * static_cast<float>(s));
    case Town::kAttitudeIgnore: return 0;
    case Town::kAttitudeCuriosity: return s;
    case Town::kAttitudeFear: return 2 * DefaultStrength(0);
    case Town::kAttitudeRespect: {
      if (CurrentGame().Creatures().CreaturePlayer(c) == town->GetPlayer() && town->GetPlayer() != nullptr) {
        if ((villagerFlags & kVillagerDisciple) != 0) return 0;
        GVillagerStateTableInfo* row = StateInfo(GetEffectiveState());
        // Without a table row the desire is -1, which fails the range test next and keeps the null
        // row from being read.
        const int32_t desire = row != nullptr ? row->Activity() : -1;
        // A villager of the creature's own player stays at work when its present activity serves a
        // town desire that still has weight.
        if (desire >= 0 && desire < kTownDesires && town->desires.Total(desire) * row->ActivityAmount() > 0.0f) return 0;
      }
      return DefaultStrength(2);
    }
    default: return s;
  }
}

void Villager::CreatureReactionAct(GameThing* creature, GameThing* reaction) {
  Object* c = LiveCreature(creature);
  if (c == nullptr) return;
  int32_t joinIn = kStateApproachCreature;
  if (town != nullptr) {
    // A respected creature also starts with the approach; CheckCreatureAttitude, called at the end
    // of that state, then turns the villager to the respect states.
    switch (town->GetCreatureRecord(c)->attitude) {
      case Town::kAttitudeIgnore: return;
      case Town::kAttitudeFear: joinIn = kStateFleeCreature; break;
      default: break;
    }
  }
  JoinReaction(reaction, joinIn);
  reactingTo = c;
}

void Villager::WalkNear(const MapCoords& to, int32_t arrival) {
  // MoveTo must come first, as it sets the arrival state that is read back and kept in byte 1.
  // Byte 0 then makes WalkNearCreature run during the walk, so the attitude is read again on the
  // way.
  MoveTo(to, arrival);
  // The walk keeps its arrival state under the walking state of these states.
  const uint8_t then = stateRecord[1];
  SetStateByte(0, static_cast<uint8_t>(kStateWalkNearCreature));
  SetStateByte(1, then);
}

// The states call this last, so a state set here replaces the one they have just chosen. An alarm
// comes before everything, even a creature that has gone.
int32_t Villager::CheckCreatureAttitude() {
  if (town != nullptr && town->IsAlarmed()) {
    SetState(kVillagerStateGoToAlarm);
    return 1;
  }
  Object* c = LiveCreature(reactingTo);
  if (c == nullptr) return 0;
  if (GameThing* arena = CurrentGame().Creatures().CreatureFightArena(c)) {
    // The reaction to the creature is ended before the fight is joined, and it ends even if the
    // arena has no reaction to join.
    FinishReaction();
    if (GameThing* fight = Reaction::FindFor(arena, -1)) {
      JoinReaction(fight, kStateGoToRingside);
      reactingTo = arena;
      (void)kKindFight;
    }
    return 1;
  }
  if (town == nullptr) return 0;
  const int32_t e = GetEffectiveState();
  switch (town->GetAttitudeToCreature(c)) {
    case Town::kAttitudeIgnore:
      FinishReaction();
      return 1;
    case Town::kAttitudeFear:
      if (e != kStateFleeCreature) SetState(kStateFleeCreature);
      return 1;
    case Town::kAttitudeRespect:
      // The four respect states are left alone. Without this test the villager would be sent back
      // to the first of them on every check and never come to honour the creature.
      if (e != kStateGoBeforeCreature && e != kStateFaceCreature && e != kStateHonourCreature &&
          e != kStateTurnToCreature)
        SetState(kStateGoBeforeCreature);
      return 1;
    default:
      return 0;
  }
}

// The states end the reaction when the creature has gone.
int32_t Villager::CreatureGone() {
  if (LiveCreature(reactingTo) != nullptr) return 0;
  FinishReaction();
  return 1;
}

int32_t Villager::ApproachCreature() {
  if (CreatureGone() != 0) return 1;
  // The script float holds how near the next creep goes. It starts at 20 and loses 8 after each
  // creep: 20, 12, 4, then -4, where the pause ends the reaction instead of creeping again.
  SetScriptFloat(20.0f);
  stateData[1] = CreepPauseTurns(3.0f);
  SetState(kStatePauseBeforeCreature);
  CheckCreatureAttitude();
  return 1;
}

int32_t Villager::PauseBeforeCreature() {
  if (CreatureGone() != 0) return 1;
  --stateData[1];
  if (ScriptFloat() >= 1.0f) {
    if (stateData[1] <= 0) SetState(kStateCreepToCreature);
    else TurnTowards(dynamic_cast<Object*>(reactingTo)->position, 1);
  } else if (stateData[1] <= 0) {
    FinishReaction();
    return 1;
  }
  CheckCreatureAttitude();
  return 1;
}

int32_t Villager::CreepToCreature() {
  if (CreatureGone() != 0) return 1;
  auto* c = dynamic_cast<Object*>(reactingTo);
  const float reach = ScriptFloat();
  // The extra unit is slack for a walk that stops slightly short; the walk itself aims at exactly
  // the reach.
  if (position.Distance(c->position) > reach + 1.0f) {
    WalkNear(PointAt(c->position, AngleFromTo(c->position, position), reach), kStateCreepToCreature);
  } else {
    SetScriptFloat(reach - 8.0f);
    stateData[1] = CreepPauseTurns(7.0f);
    SetState(kStatePauseBeforeCreature);
  }
  CheckCreatureAttitude();
  return 1;
}

// The point the villager views the creature from: on the line from the
// creature to it, 10 units beyond the creature's radius.
MapCoords Villager::CreatureViewPoint(Object* creature) {
  return PointAt(creature->position, AngleFromTo(creature->position, position), creature->GetRadius() + 10.0f);
}

int32_t Villager::GoBeforeCreature() {
  if (CreatureGone() != 0) return 1;
  WalkNear(CreatureViewPoint(dynamic_cast<Object*>(reactingTo)), kStateTurnToCreature);
  CheckCreatureAttitude();
  return 1;
}

int32_t Villager::TurnToCreature() {
  if (CreatureGone() != 0) return 1;
  if (TurnTowards(dynamic_cast<Object*>(reactingTo)->position, 2) != 0) {
    // FaceCreature counts its turns in this delay, so it must start from zero each time the
    // villager has turned.
    ActionDelay() = 0;
    SetState(kStateFaceCreature);
  }
  CheckCreatureAttitude();
  return 1;
}

int32_t Villager::FaceCreature() {
  if (CreatureGone() != 0) return 1;
  const int32_t to = MapAngle(position, dynamic_cast<Object*>(reactingTo)->position) & 2047;
  // A full circle is 2048, and the mask wraps negative differences: heading 2000 and target 100
  // give 148. The next line folds the result to the shorter way round, at most 1024.
  int32_t off = (to - static_cast<int32_t>(heading)) & 2047;
  if (off > 1024) off = 2048 - off;
  if (off <= 256) {
    ++ActionDelay();
    // The count must pass 40, so the 41st turn with the creature within 45 degrees leads on. If it
    // moves out of that angle, the villager turns again and the count starts over.
    if (ActionDelay() > SecondsToTurns(4.0f)) SetState(kStateHonourCreature);
  } else {
    SetState(kStateTurnToCreature);
  }
  CheckCreatureAttitude();
  return 1;
}

int32_t Villager::HonourCreature() {
  if (CreatureGone() != 0) return 1;
  FinishReaction();
  return 1;
}

int32_t Villager::FleeCreature() {
  if (CreatureGone() != 0) return 1;
  auto* c = dynamic_cast<Object*>(reactingTo);
  const float r = 1.2f * ReactionKindRowOf(kKindCreature).radius;
  // Flight ends at 1.5 times r, which is 1.8 times the row's radius: a radius of 100 would give
  // points 120 away and an end beyond 180.
  if (position.Distance(c->position) > 1.5f * r) {
    FinishReaction();
    return 1;
  }
  const MapCoords away = livingreaction::PointAway(this, c, r);
  if (away.IsOnMap() == 0) {
    CheckCreatureAttitude();
    return 1;
  }
  GVillagerInfo* kind = Kind();
  const int32_t fast = kind != nullptr ? kind->Speed(1) : 0;
  if (CurrentGame().Creatures().CreatureHasActionInHand(c)) {
    // Any draw but 0 leaves at once, before the walk and also before the attitude check.
    if (GameRand(10, __FILE__, __LINE__) != 0) return 1;
    ScaleSpeed(fast / 2, true);
    WalkNear(away, kStateFleeCreature);
  } else {
    ScaleSpeed(fast, true);
  }
  CheckCreatureAttitude();
  return 1;
}

int32_t Villager::WalkNearCreature() {
  const int32_t step = HugStep();
  // A step that reports arrival counts only within half a unit of the destination; otherwise the
  // walking state stays.
  if (step == kStepArrived && position.Distance(destination) <= 0.5f) EnterArrival(kVillagerStateIdle);
  // With no creature set, the walk goes on: CreatureGone would take the null for a creature that
  // has left and end the reaction.
  if (reactingTo != nullptr && CreatureGone() != 0) return 1;
  CheckCreatureAttitude();
  return step;
}
