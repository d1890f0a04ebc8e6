// Villagers with a group: moving with it (153, 193), gathering in its area
// (154), following the creature's group (204, and what a follower may take
// up), and keeping a reaction's distance from its subject (166).
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/world/people/villager.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/livingreaction.h"

namespace {

constexpr int32_t kStateGroupMove = 153;
constexpr int32_t kStateGroupMove2 = 193;
constexpr int32_t kStateKeepDistance = 166;
constexpr int32_t kStateFollowCreature = 204;

bool IsLive(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// Stand-in: a group's leading object is its group behaviour (whose position is where the group is), and every
// group of a live behaviour counts as gathered.
// Replaced by: the groups of the group behaviours (their leading object and gathered flag).
GameThingWithPos* GroupLeader(GameThing* group) {
  auto* g = dynamic_cast<DanceGroup*>(group);
  return g != nullptr && IsLive(g->behaviour) ? g->behaviour : nullptr;
}
bool GroupGathered(GameThing* group) { return GroupLeader(group) != nullptr; }

}  // namespace

void Villager::GoIdle() { SetState(kVillagerStateIdle); }

// Stand-in: the group move walks the member to its place in the group's area round the leader (the leader's
// own position without a place), arriving in the same state; no movement value is handed on.
// Replaced by: the group behaviours' group move.
int32_t Villager::UpdateGroupMove() {
  GameThingWithPos* leader = GroupLeader(group);
  if (leader == nullptr) return 1;
  MapCoords place = leader->position;
  IsPosInGroupArea(leader->position, &place);
  if (place.x != position.x || place.z != position.z) MoveTo(place, stateRecord[0] == kStateGroupMove2 ? kStateGroupMove2 : kStateGroupMove);
  return 1;
}

int32_t Villager::UpdateGroupGather() {
  if (group == nullptr) return 0;
  if (GroupGathered(group)) {
    GameThingWithPos* leader = GroupLeader(group);
    MapCoords place;
    if (IsPosInGroupArea(leader->position, &place)) SetRouteDestination(place, 12);
  }
  return LivingStep();
}

int32_t Villager::UpdateFollowCreature() {
  GameThingWithPos* leader = GroupLeader(group);
  if (group == nullptr || leader == nullptr) return 1;
  MapCoords place;
  if (!IsPosInGroupArea(leader->position, &place)) return 1;
  MapCoords door;
  leader->GetPositionInto(&door);
  const bool atPlace = place.x == position.x && place.z == position.z;
  if (!atPlace && door.x == position.x && door.z == position.z) MoveTo(place, kStateFollowCreature);
  return 1;
}

int32_t Villager::FollowerAccepts(int32_t wanted) {
  if (wanted == 90 || wanted == kVillagerStateIdle || wanted == kStateFollowCreature) return 1;
  const bool ends = wanted == kStateFlying || wanted == kVillagerStateInHand ||
                    (wanted >= kVillagerStateStartDying && wanted <= 17);
  if (!ends) return 0;
  CurrentGame().Creatures().RemoveFollower(this);
  if (group != nullptr) LeaveGroup();
  livingFlags = static_cast<uint16_t>(livingFlags & ~kLivingFollowingCreature);
  return 1;
}

int32_t Villager::UpdateKeepDistance() {
  auto* subject = dynamic_cast<Object*>(reactingTo);
  ReactionRecord* reaction = GetReaction();
  if (subject != nullptr && subject->IsActive() != 0 && reaction != nullptr) {
    const float keep = reaction->NearDistance();
    if (position.Distance(subject->position) < keep) {
      // Straight away from the subject; along its own heading when on it.
      const bool onIt = position.x == subject->position.x && position.z == subject->position.z;
      const int32_t away = onIt ? static_cast<int32_t>(heading) : MapAngle(subject->position, position);
      const MapCoords to = subject->position.Plus(MapOffsetByAngle2048World(away & 2047, keep));
      if (to.IsOnMap() != 0) {
        MoveTo(to, kStateKeepDistance);
        return 1;
      }
    }
  }
  FinishReaction();
  return 1;
}
