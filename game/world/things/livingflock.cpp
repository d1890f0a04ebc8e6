// A living's flock keeping and the reaction it takes part in: joining and
// leaving a flock, staying near the flock and its leader, the reaction check
// of every turn, leaving and ending a reaction, and the range, facing and
// stepping answers of the states that react to a thing.
#include <cstdint>

#include "game/core/kernel/gdata.h"
#include "game/world/things/living.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/objectqueries.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/flocks.h"

namespace {

// Answers turn 0 while there is no game data, so callers need no null check of their own.
int32_t TurnNow() {
  GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

// A thing marked kThingRemoved counts as gone even though the pointer to it is still held.
bool IsLiveThing(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

}  // namespace

// The old flock drops this living from its members before the field changes; the new one is just
// stored, and nothing here adds the living to it. The answer is the new flock when there was an
// old one, and null on a first joining.
GameThing* Living::SetLeashOwner(GameThing* newFlock) {
  GameThing* before = flock;
  if (before != nullptr) CurrentGame().Flocks().FlockRemoveMember(before, this);
  flock = newFlock;
  return before != nullptr ? flock : nullptr;
}

// Answers 1 when no move is needed (no flock, or inside the first radius of its position), 0 when
// it waits near its leader, and kStateWalkingOff once it has set off. A flock without a leader, or
// the leader itself, heads back around the flock's position; the others gather around the leader.
int32_t Living::StayWithFlock() {
  if (flock == nullptr) return 1;
  const MapCoords home = CurrentGame().Flocks().FlockPosition(flock);
  const float first = static_cast<float>(CurrentGame().Flocks().FlockRadius(flock, 0));
  const float second = static_cast<float>(CurrentGame().Flocks().FlockRadius(flock, 1));
  if (position.Distance(home) <= first) return 1;
  Living* leader = CurrentGame().Flocks().FlockLeader(flock);
  MapCoords spot;
  if (leader == nullptr || leader == this) {
    spot = CurrentGame().Flocks().FlockFreeSpot(flock, this, home, first);
  } else {
    if (position.Distance(leader->position) <= second) return 0;
    spot = CurrentGame().Flocks().FlockFreeSpot(flock, this, leader->position, second);
    // A spot outside the home radius is refused while the leader is inside it; when the leader has
    // left that area too, the living follows it out.
    if (spot.Distance(home) > first && leader->position.Distance(home) <= first) return 0;
  }
  WalkTo(spot, kStateFlockWalk);
  return kStateWalkingOff;
}

// The record is used before the pointers are cleared, because it is reached through
// currentReaction. No end hook runs here; EndReaction adds that.
void Living::LeaveReaction() {
  if (auto* record = dynamic_cast<ReactionRecord*>(currentReaction)) {
    record->RemoveParticipant(this);
    const int32_t kind = record->ReactionKind();
    // Restamps the existing memory of this kind, so turns are counted from the moment of leaving;
    // no entry is added when there is none.
    for (int32_t i = 0; i < memoryCount; ++i)
      if (memory[i].kind == kind) memory[i].turn = TurnNow();
  }
  currentReaction = nullptr;
  reactingTo = nullptr;
}

// The hook comes first, while the living still has its reaction and subject; LeaveReaction then
// clears both.
void Living::EndReaction() {
  if (auto* record = dynamic_cast<ReactionRecord*>(currentReaction)) EndReactionHook(record->ReactionKind());
  if (currentReaction != nullptr) LeaveReaction();
  // Nothing to react to without a reaction.
  reactingTo = nullptr;
}

void Living::FinishReaction() {
  EndReaction();
  if (currentReaction != nullptr) LeaveReaction();
}

// A record that is over is left without the end hook, while a vanished subject or a spent duration
// goes through FinishReaction, which runs it.
void Living::ReactionCheck() {
  if (currentReaction == nullptr) return;
  auto* record = dynamic_cast<ReactionRecord*>(currentReaction);
  if (record == nullptr || record->IsActive() == 0) {
    LeaveReaction();
    return;
  }
  if (!IsLiveThing(reactingTo) || reactingTo->IsActive() == 0) {
    FinishReaction();
    return;
  }
  const int32_t kind = record->ReactionKind();
  float distance = 0.0f;
  // A subject without a position is treated as being at distance 0.
  if (auto* placed = dynamic_cast<GameThingWithPos*>(reactingTo)) distance = position.Distance(placed->position);
  const int32_t lasting = ReactionDuration(reactingTo, kind, distance);
  // Unsigned, as the turn wraps: the turns since this kind was last refreshed.
  const int32_t since = static_cast<int32_t>(static_cast<uint32_t>(TurnNow()) - static_cast<uint32_t>(GetMemoryValue(kind)));
  // With a duration of 40 and the kind remembered at turn 100, the living still reacts at turn 140
  // and finishes at 141.
  if (lasting < since) FinishReaction();
}

namespace {

// The reacting-to object's place, when it has one.
GameThingWithPos* PlacedTarget(GameThing* thing) {
  return IsLiveThing(thing) ? dynamic_cast<GameThingWithPos*>(thing) : nullptr;
}

// Anything that is not a record has range 0, so a subject at any distance above 0 is out of its
// range.
float RangeOf(GameThing* reaction) {
  auto* record = dynamic_cast<ReactionRecord*>(reaction);
  return record != nullptr ? record->Range() : 0.0f;
}

}  // namespace

// Answers 0, leaving the reaction as it is, when there is no placed subject. A subject that is out
// of range or not an Object ends the reaction.
int32_t Living::ReactionRangeCheck() {
  GameThingWithPos* about = PlacedTarget(reactingTo);
  if (about == nullptr) return 0;
  auto* object = dynamic_cast<Object*>(about);
  if (currentReaction != nullptr && object != nullptr && position.Distance(about->position) <= RangeOf(currentReaction)) {
    livingreaction::WatchOrBackOff(this, object, currentReaction, kStateReactionWatch, kStateReactionWatch);
  } else {
    EndReaction();
  }
  return 1;
}

// Unlike ReactionStepTowards, this gives the reaction up once the subject is beyond its range.
int32_t Living::ReactionFace() {
  GameThingWithPos* about = PlacedTarget(reactingTo);
  if (currentReaction == nullptr || about == nullptr) return 1;
  if (position.Distance(about->position) > RangeOf(currentReaction)) {
    EndReaction();
    return 1;
  }
  TurnTowards(about->position, 128);
  return 1;
}

int32_t Living::ReactionStepTowards() {
  GameThingWithPos* about = PlacedTarget(reactingTo);
  if (currentReaction == nullptr || about == nullptr) return 1;
  const float range = RangeOf(currentReaction);
  const float d = position.Distance(about->position);
  // Returning here also keeps the division below to distances greater than the range.
  if (d <= range) {
    TurnTowards(about->position, 128);
    return 1;
  }
  // The point on the straight line to the object, at the range from it.
  const float share = (d - range) / d;
  MapCoords to = position;
  // At distance 50 with range 20 the share is 0.6, so the living covers 30 and stops 20 short of
  // the object.
  to.x = position.x + static_cast<int32_t>(static_cast<float>(about->position.x - position.x) * share);
  to.z = position.z + static_cast<int32_t>(static_cast<float>(about->position.z - position.z) * share);
  // Heights are relative to the landscape, as GroundStep sets them, so 0 is ground level.
  to.height = 0.0f;
  MoveTo(to, kStateReactionStep);
  return 1;
}

void Living::FaceReactingToObject() {
  GameThingWithPos* about = PlacedTarget(reactingTo);
  if (about == nullptr) return;
  TurnTowards(about->position, 128);
  RefreshAnimation(true);
}
