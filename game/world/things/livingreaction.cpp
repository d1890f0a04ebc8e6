/*
 * Decides whether a living takes part in a reaction, how it joins, and for how many turns its
 * effect holds. A per-game table has one row for each kind: its response slot is set on
 * construction, its balance numbers are copied in later. Interest weighs a reaction for a living,
 * and RespondByKind goes from the kind's row through its slot to a state, which Join enters before
 * enlisting the living with the record. Duration and Repeat turn distance and the row into turn
 * counts; Living::ReactionCheck compares the first with the turns passed. The remaining helpers
 * work out directions and flee points on the wrapping map.
 */
#include "game/world/things/livingreaction.h"

#include <cmath>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/flocks.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/living.h"
#include "tw3dlib/maths/vector.h"

namespace {

// Ten world units make 65536 map units.
constexpr float kWorldToMapUnits = 6553.6f;
constexpr int32_t kCreatureNearReach = 600000;

// A cross-cast, since a record is a second base beside GameThing; null comes back for a null thing
// or one that is no record.
ReactionRecord* RecordOf(GameThing* reaction) { return dynamic_cast<ReactionRecord*>(reaction); }

// A creature by its own answer or by the creatures' provider.
bool IsCreatureThing(GameThing* thing) {
  return thing != nullptr && (thing->AsCreature() != nullptr || CurrentGame().Creatures().IsCreature(thing));
}

// a - b on the wrapping 32-bit map.
int32_t Delta(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Nearest(float v) { return static_cast<int32_t>(std::lround(v)); }

// Responses by slot: the state a joining response enters (0: does nothing;
// negative: forwards to the response entering that state; slot 5 chooses,
// see Respond). Fleeing a spell is fleeing a thing: keeping away (6).
constexpr int32_t kSlotChoosing = 5;
// Slot 0 enters state 6 directly, while slot 28 holds -6 and reaches the same state as a
// forwarder. A new entry must keep its place, because the index is also the kind.
constexpr int32_t kSlotState[kReactionResponseSlots] = {6, 7, -7, -6, 8, 0, 19, 0, 7, 12, 0, 25, 0, -19, 0, 0, 0,
                                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -6, 0, 0, 0, 0, 0};

// The responses are kept in kind order, like the interests: kind k answers
// with response k, so kinds 0..33 each have one (kind 11, the ball, joins in
// the ball state 25) and the later kinds (34..40) have none of the living's
// own; kinds that answer alike share a response through the forwarders.
constexpr int32_t KindSlot(int32_t kind) { return kind < kReactionResponseSlots ? kind : -1; }

// Kinds whose strengths are their own.
constexpr int32_t kKindCreature = 6;
// Wood has a case of its own in Repeat alone; its duration takes the default path.
constexpr int32_t kKindWood = 12;
constexpr int32_t kKindShield = 13;
constexpr int32_t kKindPredator = 28;
constexpr int32_t kKindBurningInHand = 33;

struct KindRows {
  ReactionKindRow rows[kReactionKindCount];
  KindRows() {
    // Kinds 0 to 33 get their own number as slot and 34 to 40 get -1; the other values keep their
    // zero defaults.
    for (int32_t k = 0; k < kReactionKindCount; ++k) rows[k].responseSlot = KindSlot(k);
  }
};
// The empty row lies outside the table, so a write through the reference handed out for a bad kind
// cannot alter a real row.
struct ReactionKindState {
  ReactionKindRow emptyRow;
  KindRows kinds;
};
// The const covers the holder, not the state in it: the functions below write rows through it.
const PerGame<ReactionKindState> kPerGame;

}  // namespace

// Balance values are zero afterwards, which makes interests plain zero or the nearness bonus and
// strengths zero until the rows are loaded again.
void ResetReactionKindRows() {
  kPerGame->kinds = KindRows{};
}

// Stops at the shorter of the two tables, so a kind without a balance record keeps the values it
// had.
void LoadReactionKindRows() {
  const ReactionInfo* infos = ReactionInfoTable();
  for (int32_t k = 0; k < kReactionKindCount && k < kReactionInfoCount; ++k) {
    const ReactionInfo& info = infos[k];
    ReactionKindRow& row = kPerGame->kinds.rows[k];
    row.priority = info.Priority();
    row.baseA1 = info.ResponseA1();
    row.baseA2 = info.ResponseA2();
    row.nearDistance = info.NearDistance();
    row.range = info.Range();
    row.radius = info.Radius();
    row.falloff = info.Falloff();
    row.minimumDistance = info.MinimumDistance();
  }
}

// The reference is writable and points into the current game's table. Kinds outside the table
// share one row that is cleared at each such request, so a reference to it should not be kept; its
// slot of -1 makes Respond do nothing.
ReactionKindRow& ReactionKindRowOf(int32_t kind) {
  auto& own = *kPerGame;
  if (kind < 0 || kind >= kReactionKindCount) {
    own.emptyRow = ReactionKindRow{};
    return own.emptyRow;
  }
  return own.kinds.rows[kind];
}

namespace livingreaction {

// The kind plays no part in the answer. A living is refused when it is not alive, held in the
// hand, in a group whose behaviour is a dance editor, marked dead or on a ground object.
int CanReact(Living* living, int32_t /*kind*/) {
  if (living->IsAlive() == 0 || (living->mapFlags & kObjectInHand) != 0) return 0;
  if (auto* behaviour = dynamic_cast<GroupBehaviour*>(living->group); behaviour != nullptr && behaviour->IsDanceEditor())
    return 0;
  // This looks at entry 2 of the state record, not at entry 0, which Join and Interest read.
  switch (living->stateRecord[2]) {
    case 5: case 14: case 15: case 16: case 17: case 18: case 23: return 0;
    default: break;
  }
  if ((living->livingFlags & kLivingDead) != 0) return 0;
  if (living->groundObject != nullptr) return 0;
  return 1;
}

}  // namespace livingreaction

// These members forward to the functions of the namespace, so the rules for livings stay together
// here.
int Living::CanReact(int32_t kind) { return livingreaction::CanReact(this, kind); }
int32_t Living::ReactionStrength(GameThing* reaction) { return livingreaction::Interest(this, reaction); }
void Living::ReactionAct(int32_t kind, GameThing* subject, GameThing* reaction) {
  livingreaction::RespondByKind(this, kind, subject, reaction);
}
int32_t Living::ReactionDuration(GameThing* subject, int32_t kind, float distance) {
  return livingreaction::Duration(this, subject, kind, distance);
}
int32_t Living::ReactionRepeat(GameThing* subject, int32_t kind, float distance) {
  return livingreaction::Repeat(this, subject, kind, distance);
}

namespace livingreaction {

namespace {

// The reaction is stored even if it is no record; ReactionCheck then drops it at its next run.
void Enlist(Living* living, GameThing* reaction) {
  living->currentReaction = reaction;
  if (ReactionRecord* record = RecordOf(reaction)) record->AddParticipant(living);
}

}  // namespace

// The state is remembered before SetState replaces it and before Enlist fills currentReaction. A
// living that moves from one reaction to another therefore keeps the state it had before the
// first. The caller sets reactingTo.
void Join(Living* living, GameThing* reaction, int32_t state) {
  if (living->currentReaction == nullptr) living->RememberState(living->stateRecord[0]);
  living->SetState(state);
  LeaveGroup(living);
  Enlist(living, reaction);
}

void JoinAndMoveToAbode(Living* living, GameThing* reaction, MultiMapFixed* abode, const MapCoords& to,
                        int32_t state, bool leaveGroup) {
  // Must come before the walk, which changes the state, and before Enlist, which would make this
  // test fail.
  if (living->currentReaction == nullptr) living->RememberState(living->stateRecord[0]);
  living->MoveToAbode(abode, to, state);
  if (leaveGroup) LeaveGroup(living);
  Enlist(living, reaction);
}

// The state is handed to MoveTo with the destination. As in Join, reactingTo is left for the
// caller to set.
void JoinAndMove(Living* living, GameThing* reaction, const MapCoords& to, int32_t state, bool leaveGroup) {
  if (living->currentReaction == nullptr) living->RememberState(living->stateRecord[0]);
  living->MoveTo(to, state);
  if (leaveGroup) LeaveGroup(living);
  Enlist(living, reaction);
}

// Turns a slot into a state and joins in it. Slot 13 holds -19, so the living joins in state 19;
// slot 5 picks between 6 and 7 by whether the thing is upright, with a thing that is no Object
// giving 7.
void Respond(Living* living, int32_t slot, GameThing* thing, GameThing* reaction) {
  if (slot < 0 || slot >= kReactionResponseSlots) return;
  int32_t state = kSlotState[slot];
  if (slot == kSlotChoosing) {
    // Facing when the thing answers yes (it is upright), else watching.
    auto* o = dynamic_cast<Object*>(thing);
    state = o != nullptr && o->IsUpright() != 0 ? 6 : 7;
  }
  // Leaves before Join, so a slot without a response changes neither the living's state nor its
  // group or reaction.
  if (state == 0) return;
  if (state < 0) {
    state = -state;  // a forwarder to the response entering that state
  }
  Join(living, reaction, state);
  // Join does not set the subject, and without a live one ReactionCheck would finish the reaction
  // at once.
  living->reactingTo = thing;
}

void RespondByKind(Living* living, int32_t kind, GameThing* thing, GameThing* reaction) {
  Respond(living, ReactionKindRowOf(kind).responseSlot, thing, reaction);
}

// Zero means no interest. Kinds without a case, such as 0 and 10, end at zero whatever their
// priority.
int32_t Interest(Living* living, GameThing* reaction) {
  ReactionRecord* record = RecordOf(reaction);
  if (record == nullptr) return 0;
  const int32_t kind = record->ReactionKind();
  // Just the low byte counts: a priority of 300 is read as 44.
  const int32_t priority = ReactionKindRowOf(kind).priority & 0xFF;
  GameThing* subject = record->ReactionObject();
  auto* object = dynamic_cast<Object*>(subject);
  switch (kind) {
    case kReactKindCreatureNear: {
      if (object == nullptr) return priority;
      const int32_t d = MapDistanceOctagonal(living->position, object->position);
      if (d >= kCreatureNearReach) return priority;
      // Adds up to 100 for closeness. At 150000 map units the bonus is 450000 * 100 / 600000 = 75,
      // so priority 50 gives 125. The result is cut to one byte, so 200 plus 75 comes out as 19.
      // The product stays within 60 million and fits 32 bits.
      return (priority + (kCreatureNearReach - d) * 100 / kCreatureNearReach) & 0xFF;
    }
    case 21:
      // A spell aimed at this living (no spells yet: never).
      return priority;
    case 7: {
      // The null test must stay first, as the rest of this case reads the object.
      if (object == nullptr || (object->mapFlags & 0x4) != 0 || (object->mapFlags & kMapFlagInFlight) != 0) return 0;
      if (object->GetResourceKind() != 0 || object->GetResourceAmount() == 0.0f) return 0;
      if (living->position.Distance(object->position) > record->Range()) return 0;
      return CurrentGame().Reactions().KindAccepts(kind, object) ? priority : 0;
    }
    // A living that is itself flying or has landed from it takes no interest in flying things.
    case kReactKindFlyingThing:
      return living->stateRecord[0] == kStateFlying || living->stateRecord[0] == kStateLanded ? 0 : priority;
    case 12:
      if (object != nullptr && (object->mapFlags & 0x4) != 0) return 0;
      return CurrentGame().Reactions().KindAccepts(kind, subject) ? priority : 0;
    case 6:
    case 15:
      // Members of a group ignore these two kinds, so joining, which leaves the group, does not
      // break it up for them.
      return living->IsInGroup() ? 0 : priority;
    case 11:
      // A ball that is in play (no balls yet: the kind's acceptance).
      return CurrentGame().Reactions().KindAccepts(kind, subject) ? priority : 0;
    case 28:
      // The reverse of the other kinds: here an accepted subject gives no interest.
      return CurrentGame().Reactions().KindAccepts(kind, subject) ? 0 : priority;
    case 1: case 2: case 4: case 5: case 8: case 13: case 14: case 25: case 26:
      return priority;
    default:
      return 0;
  }
}

namespace {

// Runs from 1 at the object to 0 at the radius plus 10, and goes negative beyond that. The added
// 10 keeps the divisor from being zero when the radius is.
float Near(const ReactionKindRow& row, float d) { return (row.radius + 10.0f - d) / (row.radius + 10.0f); }

}  // namespace

// With radius 90, falloff 1 and base 100, distance 0 gives 150, distance 50 gives 125 and distance
// 100 gives 100; farther off it drops below the base. A falloff of 0 gives the base at every
// distance.
int32_t FirstStrength(GameThing*, int32_t kind, float d) {
  const ReactionKindRow& row = ReactionKindRowOf(kind);
  return Nearest((Near(row, d) * row.falloff * 0.5f + 1.0f) * static_cast<float>(row.baseA1));
}

// The same curve as FirstStrength over the second base, so it too is longest close to the object.
int32_t SecondStrength(GameThing*, int32_t kind, float d) {
  const ReactionKindRow& row = ReactionKindRowOf(kind);
  return Nearest((Near(row, d) * row.falloff * 0.5f + 1.0f) * static_cast<float>(row.baseA2));
}

namespace {

// The cosine between the object's facing and the direction from it to the living.
float Facing(Living* living, Object* object) {
  const float dx = MapUnitsToWorld(Delta(living->position.x, object->position.x));
  const float dz = MapUnitsToWorld(Delta(living->position.z, object->position.z));
  const float length = std::sqrt(dx * dx + dz * dz);
  // On the same spot there is no direction; 0 counts as not facing in both callers, which compare
  // with 0.8.
  if (length <= 0.0f) return 0.0f;
  float s = 0.0f, c = 1.0f;
  GameSinCos(object->GetAngle(), &s, &c);
  // The dot product of the facing (cosine on x, sine on z) and the unit direction. A result of 0.8
  // is about 37 degrees off straight ahead.
  return (c * dx + s * dz) / length;
}

}  // namespace

// As a duration, 0 makes ReactionCheck finish the reaction as soon as one turn has passed since
// the kind was remembered.
int32_t AnimalFirstStrength(Living* living, Object* animal, int32_t kind, float d) {
  if (animal == nullptr || !CurrentGame().Flocks().IsAnimal(animal)) return 0;
  // All three must hold: the living is in state 7, the animal is larger than 5, and it faces the
  // living. A size of exactly 5 is not large.
  if (living->stateRecord[0] == 7 && CurrentGame().Flocks().AnimalSize(animal) > 5.0f &&
      Facing(living, animal) >= 0.8f) {
    return 0;
  }
  return FirstStrength(animal, kind, d);
}

// Size alone is enough for 0 here, whatever the living's state or the animal's facing.
int32_t AnimalSecondStrength(Living* /*living*/, Object* animal, int32_t kind, float d) {
  if (animal == nullptr || !CurrentGame().Flocks().IsAnimal(animal)) return 0;
  if (CurrentGame().Flocks().AnimalSize(animal) > 5.0f || d < ReactionKindRowOf(kind).minimumDistance) return 0;
  return SecondStrength(animal, kind, d);
}

int32_t TowardsCreatureStrength(Living* living, GameThing* object, int32_t kind, float d) {
  if (!IsCreatureThing(object)) return 0;
  const ReactionKindRow& row = ReactionKindRowOf(kind);
  // Falloff is the part of the strength that depends on distance. With falloff 0.5 and the
  // creature halfway out, this is 0.25 + 0.5 = 0.75.
  float s = row.falloff * Near(row, d) + (1.0f - row.falloff);
  const int32_t code = CurrentGame().Creatures().CreatureKindCode(object);
  if (code == 25) s *= 2.0f;
  if (code == 26) s *= 3.0f;
  // The factors multiply: code 26 together with attitude 3 makes the strength twelve times as
  // large.
  if (CurrentGame().Towns().TownAttitude(living, object) == 3) s *= 4.0f;
  return Nearest(s * static_cast<float>(row.baseA1));
}

int32_t AwayFromCreatureStrength(Living* living, GameThing* object, int32_t kind, float d) {
  if (!IsCreatureThing(object)) return 0;
  const ReactionKindRow& row = ReactionKindRowOf(kind);
  // Grows with distance, opposite to the towards strength: with radius 90 and falloff 0.5 it is
  // 0.5 at the creature and 0.75 at distance 50.
  float s = row.falloff * d / (row.radius + 10.0f) + (1.0f - row.falloff);
  const int32_t code = CurrentGame().Creatures().CreatureKindCode(object);
  if (code == 25) s *= 0.5f;
  if (code == 26) s *= 1.0f / 3.0f;
  const int32_t attitude = CurrentGame().Towns().TownAttitude(living, object);
  // A creature whose action does not repel, or an attitude of 3 or 4, cancels the strength
  // whatever was worked out above.
  if (!CurrentGame().Creatures().CreatureActionRepels(object) || attitude == 3 || attitude == 4) return 0;
  return Nearest(s * static_cast<float>(row.baseA2));
}

int32_t WoodRepeat(GameThing* object, int32_t kind, float d) { return SecondStrength(object, kind, d); }
int32_t ShieldDuration(GameThing* object, int32_t kind, float d) { return FirstStrength(object, kind, d); }
int32_t ShieldRepeat(GameThing* object, int32_t kind, float d) { return SecondStrength(object, kind, d); }
int32_t BurningInHandDuration(GameThing* object, int32_t kind, float d) { return FirstStrength(object, kind, d); }
int32_t BurningInHandRepeat(GameThing* object, int32_t kind, float d) { return SecondStrength(object, kind, d); }

// Supplies the turns that ReactionCheck allows. A new kind with its own rule needs a case here
// and, if its second strength differs too, one in Repeat.
int32_t Duration(Living* living, GameThing* object, int32_t kind, float d) {
  switch (kind) {
    case kKindCreature: return TowardsCreatureStrength(living, object, kind, d);
    case kKindShield: return ShieldDuration(object, kind, d);
    // A subject that is no Object becomes null in the cast, which the animal strength answers with
    // 0.
    case kKindPredator: return AnimalFirstStrength(living, dynamic_cast<Object*>(object), kind, d);
    case kKindBurningInHand: return BurningInHandDuration(object, kind, d);
    default: return FirstStrength(object, kind, d);
  }
}

int32_t Repeat(Living* living, GameThing* object, int32_t kind, float d) {
  switch (kind) {
    case kKindCreature: return AwayFromCreatureStrength(living, object, kind, d);
    case kKindWood: return WoodRepeat(object, kind, d);
    case kKindShield: return ShieldRepeat(object, kind, d);
    case kKindPredator: return AnimalSecondStrength(living, dynamic_cast<Object*>(object), kind, d);
    case kKindBurningInHand: return BurningInHandRepeat(object, kind, d);
    default: return SecondStrength(object, kind, d);
  }
}

// With the living 3 and 4 world units from the object on x and z, a distance of 10 moves it a
// further 6 and 8, or 39322 and 52429 map units.
MapCoords PointAway(Living* living, Object* object, float distance) {
  const float dx = MapUnitsToWorld(Delta(living->position.x, object->position.x));
  const float dz = MapUnitsToWorld(Delta(living->position.z, object->position.z));
  const float length = std::sqrt(dx * dx + dz * dz);
  MapCoords out = living->position;
  // With both on the same spot there is no line to follow, so the living's own position is the
  // answer.
  if (length <= 0.0f) return out;
  // Added as unsigned so that passing the edge of the 32-bit range wraps instead of overflowing.
  out.x = static_cast<int32_t>(static_cast<uint32_t>(out.x) +
                               static_cast<uint32_t>(std::lround(dx / length * distance * kWorldToMapUnits)));
  out.z = static_cast<int32_t>(static_cast<uint32_t>(out.z) +
                               static_cast<uint32_t>(std::lround(dz / length * distance * kWorldToMapUnits)));
  return out;
}

MapCoords FleePoint(Living* living, Object* object, float distance) {
  float vx = 0.0f, vz = 0.0f;
  // An object that is no MobileWallHug keeps zero velocity and is fled from as a still one.
  if (auto* mover = dynamic_cast<MobileWallHug*>(object)) {
    const TW3DVector v = mover->GetVelocity();
    vx = v.x;
    vz = v.z;
  }
  const float speed = std::sqrt(vx * vx + vz * vz);
  // Returns before the random draws, so a still object takes nothing from the synchronized
  // generator.
  if (speed == 0.0f) return PointAway(living, object, distance);
  // The velocity turned by a quarter and scaled to length 1: sideways to the object's path.
  const float nx = -vz / speed, nz = vx / speed;
  // Each draw becomes a jitter of -4 to 4 world units. The number and order of the draws must stay
  // the same on every machine.
  const float r1 = GameFloatRand(8.0f, __FILE__, __LINE__);
  const float r2 = GameFloatRand(8.0f, __FILE__, __LINE__);
  const float ox = nx * distance + r1 - 4.0f, oz = nz * distance + r2 - 4.0f;
  const float dx = MapUnitsToWorld(Delta(living->position.x, object->position.x));
  const float dz = MapUnitsToWorld(Delta(living->position.z, object->position.z));
  // Picks the side of the path the living is already on, so it does not cross in front. For
  // velocity (0, 2) the sideways vector is (-1, 0); a living at dx 3 gets sign -1 and flees
  // towards greater x.
  const float sign = nx * dx + nz * dz >= 0.0f ? 1.0f : -1.0f;
  MapCoords out = living->position;
  out.x = static_cast<int32_t>(static_cast<uint32_t>(out.x) +
                               static_cast<uint32_t>(std::lround(sign * ox * kWorldToMapUnits)));
  out.z = static_cast<int32_t>(static_cast<uint32_t>(out.z) +
                               static_cast<uint32_t>(std::lround(sign * oz * kWorldToMapUnits)));
  return out;
}

// Both watching conditions must hold; an object that faces the living makes it back off even from
// far away. Without a record the near distance is 0.
void WatchOrBackOff(Living* living, Object* object, GameThing* reaction, int32_t stateA, int32_t stateB) {
  ReactionRecord* record = RecordOf(reaction);
  const float nearDistance = record != nullptr ? record->NearDistance() : 0.0f;
  const float d = living->position.Distance(object->position);
  if (d > nearDistance && Facing(living, object) < 0.8f) {
    living->SetState(stateA);
    living->TurnTowards(object->position, 128);
    return;
  }
  const MapCoords away = FleePoint(living, object, 10.0f);
  // When the flee point is off the map, the living keeps its present state and place.
  if (away.IsOnMap() != 0) living->MoveTo(away, stateB);
}

}  // namespace livingreaction
