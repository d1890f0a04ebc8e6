// The container natives over the groups that exist: livings and whole
// groups put into a dance, a dance's participants taken out, disbanded,
// counted, tested and walked. These container natives know dances only (a
// flock or a town answers as a thing of another kind); the members of every
// group, flocks' and towns' too, are what the control natives step through.
#include <cstdint>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/animals/flock.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/living.h"

namespace {

int32_t PopHandle() { return static_cast<int32_t>(ScriptPop()); }
void PushHandle(int32_t handle) { ScriptPush(static_cast<uint32_t>(handle), VM_THING); }

GroupBehaviour* AsDance(GameThingWithPos* thing) { return dynamic_cast<GroupBehaviour*>(thing); }

// The dance's participants in its list order: group by group, each in its member order.
std::vector<Living*> Participants(GroupBehaviour* dance) {
  std::vector<Living*> out;
  for (int32_t i = 0; i < dance->groupCount && i < static_cast<int32_t>(dance->groups.size()); ++i)
    for (Living* l : dance->groups[static_cast<size_t>(i)]->members) out.push_back(l);
  return out;
}

// A participant the scripts let go of leaves its group and one script
// reference; one the scripts held goes back to the state of a released living.
void LetGo(Living* living) {
  LeaveGroup(living);
  ScriptManage::ReleaseReferenceToThing(living);
  if ((living->mapFlags & kMapFlagScripted) != 0) SetLivingScriptState(living, kScriptStateReleased);
}

// A living the scripts put into a dance: out of any group it is in, trying
// for a place in the dance, dancing for the scripts.
void JoinDance(GroupBehaviour* dance, Living* living) {
  if (living->group != nullptr) LeaveGroup(living);
  dance->TryJoin(living);
  SetLivingScriptState(living, kScriptStateDancer);
}

}  // namespace

bool ScriptGroupMembers(GameThingWithPos* thing, std::vector<Living*>* out) {
  out->clear();
  if (auto* dance = AsDance(thing)) {
    *out = Participants(dance);
    return true;
  }
  if (auto* flock = dynamic_cast<Flock*>(thing)) {
    *out = flock->Members();
    return true;
  }
  if (auto* town = dynamic_cast<Town*>(thing)) {
    for (Villager* v : town->Villagers()) out->push_back(v);
    return true;
  }
  return false;
}

bool LivingInsideBuilding(Living* living) {
  auto* villager = dynamic_cast<Villager*>(living);
  return villager != nullptr && (villager->villagerFlags & kVillagerInsideHome) != 0;
}

// Stand-in: the creature takes the first value of its script pair as a plan
// (started, or queued with priority 10); it is left as it is. Replaced by: the creature.
void SetLivingScriptState(Living* living, int32_t state) {
  if (living != nullptr && living->AsCreature() != nullptr) return;
  if (living == nullptr || living->IsActive() == 0 || living->IsInMap() == 0) return;
  living->EnterState(state);
}

void Native_FLOCK_DISBAND() {
  GroupBehaviour* dance = AsDance(ScriptManage::GetThing(PopHandle()));
  if (dance == nullptr) return;
  // One participant at a time, until none is left (each leaving changes the groups).
  for (int32_t guard = 0; guard < 100000; ++guard) {
    Living* l = dance->FindOtherParticipant(nullptr);
    if (l == nullptr) break;
    LetGo(l);
  }
}

void Native_FLOCK_DETACH() {
  GroupBehaviour* dance = AsDance(ScriptManage::GetThing(PopHandle()));
  const int32_t handle = PopHandle();
  if (dance == nullptr) {
    PushHandle(0);
    return;
  }
  GameThingWithPos* named = ScriptManage::GetThing(handle);
  if (named != nullptr) {
    auto* living = dynamic_cast<Living*>(named);
    if (living == nullptr) {
      PushHandle(0);
      return;
    }
    LeaveGroup(living);
    ScriptManage::ReleaseReference(handle);
    PushHandle(handle);
    return;
  }
  // None named: another participant, the leader excepted unless it is the only one.
  Living* leader = dance->participants == 1 ? nullptr : dance->LeadParticipant();
  Living* other = dance->FindOtherParticipant(leader);
  if (other == nullptr) {
    PushHandle(0);
    return;
  }
  LeaveGroup(other);
  const int32_t found = ScriptManage::FindOrAddHandle(other);
  if (found != 0) ScriptManage::ReleaseReference(found);
  PushHandle(found);
}

void Native_ID_SIZE() {
  GroupBehaviour* dance = AsDance(ScriptManage::GetThing(PopHandle()));
  ScriptPushFloat(dance != nullptr ? static_cast<float>(dance->participants) : 0.0f);
}

void Native_FLOCK_MEMBER() {
  (void)PopHandle();  // the flock: no thing is one yet
  (void)PopHandle();
  ScriptPush(0u, VM_BOOL);
}

void Native_FLOCK_WITHIN_LIMITS() {
  (void)PopHandle();  // a missing thing or one that is no flock answers true
  ScriptPush(1u, VM_BOOL);
}

void Native_GET_FIRST_IN_CONTAINER() {
  GameThingWithPos* container = ScriptManage::GetThing(PopHandle());
  if (auto* town = dynamic_cast<Town*>(container); town != nullptr) {
    // A town's villagers, in the game's living order.
    const std::vector<Villager*> all = town->Villagers();
    PushHandle(all.empty() ? 0 : ScriptManage::GetHandle(all.front(), 0));
    return;
  }
  GroupBehaviour* dance = AsDance(container);
  Living* first = dance != nullptr ? dance->LeadParticipant() : nullptr;
  PushHandle(first != nullptr ? ScriptManage::GetHandle(first, 0) : 0);
}

void Native_GET_NEXT_IN_CONTAINER() {
  const int32_t previousHandle = PopHandle();
  GameThingWithPos* container = ScriptManage::GetThing(PopHandle());
  if (auto* town = dynamic_cast<Town*>(container); town != nullptr) {
    const std::vector<Villager*> all = town->Villagers();
    GameThingWithPos* previous = ScriptManage::GetThing(previousHandle);
    if (previous == nullptr) {
      PushHandle(all.empty() ? 0 : ScriptManage::GetHandle(all.front(), 0));
      return;
    }
    for (size_t i = 0; i + 1 < all.size(); ++i) {
      if (all[i] == previous) {
        PushHandle(ScriptManage::GetHandle(all[i + 1], 0));
        return;
      }
    }
    PushHandle(0);
    return;
  }
  GroupBehaviour* dance = AsDance(container);
  if (dance == nullptr) {
    PushHandle(0);
    return;
  }
  GameThingWithPos* previous = ScriptManage::GetThing(previousHandle);
  if (previous == nullptr) {
    Living* first = dance->LeadParticipant();
    PushHandle(first != nullptr ? ScriptManage::GetHandle(first, 0) : 0);
    return;
  }
  const std::vector<Living*> all = Participants(dance);
  for (size_t i = 0; i + 1 < all.size(); ++i) {
    if (all[i] == previous) {
      PushHandle(ScriptManage::GetHandle(all[i + 1], 0));
      return;
    }
  }
  PushHandle(0);
}

void Native_FLOCK_ATTACH() {
  const uint32_t leader = ScriptPop();
  const int32_t containerHandle = PopHandle();
  const int32_t objectHandle = PopHandle();
  // A controlling native: both things resolved here come under script control.
  GameThingWithPos* object = ScriptManage::GetThing(objectHandle);
  GameThingWithPos* container = ScriptManage::GetThing(containerHandle);
  GroupBehaviour* dance = AsDance(container);
  if (object == nullptr || dance == nullptr) {
    PushHandle(0);
    return;
  }
  dance->mapFlags = static_cast<uint16_t>(dance->mapFlags | kMapFlagScripted);
  if (GroupBehaviour* group = AsDance(object); group != nullptr) {
    // Every member of the group dances in this one instead (taken first:
    // each leaving changes the group's lists).
    if (group != dance) {
      for (Living* member : Participants(group)) {
        JoinDance(dance, member);
        member->mapFlags = static_cast<uint16_t>(member->mapFlags | kMapFlagScripted);
        ScriptManage::AddReferenceToThing(member);
      }
    }
    PushHandle(containerHandle);
    return;
  }
  auto* living = dynamic_cast<Living*>(object);
  if (living == nullptr) {
    PushHandle(0);
    return;
  }
  // The leader flag names no leader: the dance keeps none of its own, and its
  // lead participant stands for it (see LeadParticipant).
  (void)leader;
  JoinDance(dance, living);
  ScriptManage::AddReference(objectHandle);
  PushHandle(containerHandle);
}

void Native_DANCE_CREATE() {
  const float duration = ScriptPopFloat();
  TW3DVector at{};
  at.z = ScriptPopFloat();
  at.y = ScriptPopFloat();
  at.x = ScriptPopFloat();
  const auto kind = static_cast<int32_t>(ScriptPop());
  GameThingWithPos* place = ScriptManage::GetThing(PopHandle());
  // A kind with no record makes no dance (the records are 0 to 24).
  Dance* dance = Dance::Make(MapCoords::FromWorldWithHeight(at), kind, place, static_cast<int32_t>(duration), false);
  if (dance == nullptr) {
    PushHandle(0);
    return;
  }
  dance->watched = 1;  // a script's dance needs no watching
  // The script holds the dance: its camera key actions may take the camera
  // until the script lets go of it.
  dance->cameraTarget = dance;
  PushHandle(ScriptManage::GetHandle(dance, 1));
}

void Native_GET_TOWN_WITH_ID() {
  const auto number = static_cast<int32_t>(ScriptPopFloat());
  // Over the players in order, each player's towns in the game's town order.
  TownSystem& towns = CurrentGame().Towns();
  for (int32_t p = 0; p < 8; ++p) {
    for (GameThing* t = towns.NextGameTown(nullptr); t != nullptr; t = towns.NextGameTown(t)) {
      auto* town = dynamic_cast<Town*>(t);
      if (town != nullptr && town->OwnerNumber() == p && town->number == number) {
        PushHandle(ScriptManage::GetHandle(town, 0));
        return;
      }
    }
  }
  PushHandle(0);
}
