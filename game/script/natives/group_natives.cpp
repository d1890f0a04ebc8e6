// The container natives: livings and whole groups put into a flock, a
// dance or a town, taken out of them, disbanded, counted, tested and walked
// one member at a time; and the operations that let a flock's members go
// when the scripts let the flock go.
// GAME STATE: members are walked in their group's own order (a flock's
// rank order, a dance's groups, a town's abodes and then its homeless); a
// member drawn at random comes from the synchronised generator.
#include <cstdint>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/animals/flock.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturescript.h"
#include "game/world/features/football.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/living.h"

namespace {

int32_t PopHandle() { return static_cast<int32_t>(ScriptPop()); }
void PushHandle(int32_t handle) { ScriptPush(static_cast<uint32_t>(handle), VM_THING); }

GroupBehaviour* AsDance(GameThingWithPos* thing) { return dynamic_cast<GroupBehaviour*>(thing); }

void SetScripted(GameThingWithPos* thing) {
  thing->mapFlags = static_cast<uint16_t>(thing->mapFlags | kMapFlagScripted);
}
bool IsScripted(const GameThingWithPos* thing) { return (thing->mapFlags & kMapFlagScripted) != 0; }

// The dance's participants in its list order: group by group, each in its member order.
std::vector<Living*> Participants(GroupBehaviour* dance) {
  std::vector<Living*> out;
  for (int32_t i = 0; i < dance->groupCount && i < static_cast<int32_t>(dance->groups.size()); ++i)
    for (Living* l : dance->groups[static_cast<size_t>(i)]->members) out.push_back(l);
  return out;
}

// The members a container's walk gives, in its order (a town: abode by
// abode, then its homeless).
std::vector<Living*> WalkOrder(GameThingWithPos* container, bool* isGroup) {
  std::vector<Living*> out;
  *isGroup = true;
  if (auto* town = dynamic_cast<Town*>(container)) {
    for (Villager* v : ScriptTownVillagers(town)) out.push_back(v);
  } else if (auto* dance = AsDance(container)) {
    out = Participants(dance);
  } else if (auto* flock = dynamic_cast<Flock*>(container)) {
    out = flock->Members();
  } else {
    *isGroup = false;
  }
  return out;
}

// A participant the scripts let go of leaves its group and one script
// reference; one the scripts held goes back to the state of a released living.
void LetGo(Living* living) {
  LeaveGroup(living);
  ScriptManage::ReleaseReferenceToThing(living);
  if (IsScripted(living)) SetLivingScriptState(living, kScriptStateReleased);
}

// A living the scripts put into a dance: out of any group it is in, trying
// for a place in the dance, dancing for the scripts.
void JoinDance(GroupBehaviour* dance, Living* living) {
  if (living->group != nullptr) LeaveGroup(living);
  dance->TryJoin(living);
  SetLivingScriptState(living, kScriptStateDancer);
}

// A living leaves a flock the scripts take it from: a hunter into a flock
// of its own, anything else alone; the flock stays even when emptied (the
// script still names it).
void LeaveFlock(Flock* flock, Living* living) {
  if (living->GetObjectType() == kObjectTypeCodeHunter)
    flock->SplitOff(living, false);
  else
    flock->RemoveMember(living, false);
}

// A villager moves to the town (out of the one it was in).
void MoveToTown(Town* town, Villager* villager) {
  if (villager->town == town) return;
  if (Town* old = villager->town) old->RemoveVillager(villager);
  town->AddVillager(villager);
}

// ---- attaching ----

// Every member of a group joins the dance, each under script control with
// one reference of the scripts (taken first: each leaving changes the
// group's lists).
void DanceTakesGroup(GroupBehaviour* dance, GameThingWithPos* group) {
  if (group == dance) return;
  bool isGroup = false;
  for (Living* member : WalkOrder(group, &isGroup)) {
    SetScripted(member);
    JoinDance(dance, member);
    ScriptManage::AddReferenceToThing(member);
  }
}

int32_t DanceAttach(GroupBehaviour* dance, int32_t danceHandle, GameThingWithPos* object, int32_t objectHandle) {
  if (IsScriptGroup(object)) {
    DanceTakesGroup(dance, object);
    return danceHandle;
  }
  auto* living = dynamic_cast<Living*>(object);
  if (living == nullptr) return 0;
  // The leader flag names no leader: the dance keeps none of its own, and its
  // lead participant stands for it (see LeadParticipant).
  JoinDance(dance, living);
  ScriptManage::AddReference(objectHandle);
  return danceHandle;
}

int32_t FlockAttach(Flock* flock, int32_t flockHandle, GameThingWithPos* object, int32_t objectHandle, bool leader) {
  if (auto* other = dynamic_cast<Flock*>(object)) {
    flock->Absorb(other);
    return flockHandle;
  }
  auto* living = dynamic_cast<Living*>(object);
  if (living == nullptr) return 0;
  // A refused add (a member already) is no failure: the living still gets
  // its state and its reference.
  if (leader)
    flock->MakeLeader(living);
  else
    flock->AddMember(living);
  SetLivingScriptState(living, kScriptStateFlockMember);
  ScriptManage::AddReference(objectHandle);
  return flockHandle;
}

int32_t TownAttach(Town* town, int32_t townHandle, GameThingWithPos* object) {
  if (IsScriptGroup(object)) {
    if (object == town) return townHandle;
    bool isGroup = false;
    for (Living* member : WalkOrder(object, &isGroup)) {
      auto* villager = dynamic_cast<Villager*>(member);
      if (villager == nullptr) continue;
      SetScripted(villager);
      MoveToTown(town, villager);
    }
    return townHandle;
  }
  if (auto* dispenser = dynamic_cast<SpellDispenser*>(object)) {
    // Off its old town's building list and onto the new one's.
    if (auto* old = dynamic_cast<Town*>(dispenser->GetTown()); old != nullptr && old != town)
      old->RemoveBuilding(dispenser);
    if (dispenser->GetTown() != town) {
      dispenser->SetTown(town);
      town->AddBuilding(dispenser);
    }
    return townHandle;
  }
  if (auto* villager = dynamic_cast<Villager*>(object)) {
    MoveToTown(town, villager);
    return townHandle;
  }
  return 0;
}

// ---- detaching ----

int32_t FlockDetach(Flock* flock, int32_t handle) {
  if (GameThingWithPos* named = ScriptManage::GetThing(handle)) {
    auto* living = dynamic_cast<Living*>(named);
    // Only a member can leave: taking a stranger's flock link would leave
    // its own flock holding a member that no longer names it.
    if (living == nullptr || !flock->IsMember(living)) return 0;
    LeaveFlock(flock, living);
    ScriptManage::ReleaseReference(handle);
    return handle;
  }
  // None named: a member drawn at random, past the first of two or more.
  const std::vector<Living*>& members = flock->Members();
  Living* except = members.size() >= 2 ? members.front() : nullptr;
  Living* picked = flock->PickRandomMember(except);
  if (picked == nullptr) return 0;
  LeaveFlock(flock, picked);
  const int32_t found = ScriptManage::FindOrAddHandle(picked);
  if (found != 0) ScriptManage::ReleaseReference(found);
  return found;
}

int32_t DanceDetach(GroupBehaviour* dance, int32_t handle) {
  if (GameThingWithPos* named = ScriptManage::GetThing(handle)) {
    auto* living = dynamic_cast<Living*>(named);
    if (living == nullptr) return 0;
    LeaveGroup(living);
    ScriptManage::ReleaseReference(handle);
    return handle;
  }
  // None named: another participant, the leader excepted unless it is the only one.
  Living* leader = dance->participants == 1 ? nullptr : dance->LeadParticipant();
  Living* other = dance->FindOtherParticipant(leader);
  if (other == nullptr) return 0;
  LeaveGroup(other);
  const int32_t found = ScriptManage::FindOrAddHandle(other);
  if (found != 0) ScriptManage::ReleaseReference(found);
  return found;
}

// ---- disbanding ----

void DisbandFlock(Flock* flock) {
  // Taken first: each leaving changes the member list.
  const std::vector<Living*> members = flock->Members();
  for (Living* m : members) {
    LeaveFlock(flock, m);
    ScriptManage::ReleaseReferenceToThing(m);
    if (IsScripted(m)) SetLivingScriptState(m, kScriptStateReleased);
  }
}

void DisbandDance(GroupBehaviour* dance) {
  // One participant at a time, until none is left (each leaving changes the
  // groups); bounded by the participants there were.
  const int32_t most = static_cast<int32_t>(Participants(dance).size());
  for (int32_t i = 0; i <= most; ++i) {
    Living* l = dance->FindOtherParticipant(nullptr);
    if (l == nullptr) break;
    LetGo(l);
  }
}

GameThingWithPos* FirstInContainer(GameThingWithPos* container) {
  if (auto* dance = AsDance(container)) return dance->LeadParticipant();
  bool isGroup = false;
  const std::vector<Living*> members = WalkOrder(container, &isGroup);
  return members.empty() ? nullptr : members.front();
}

}  // namespace

std::vector<Villager*> ScriptTownVillagers(Town* town) {
  std::vector<Villager*> out;
  if (town == nullptr) return out;
  for (MultiMapFixed* building : town->buildings) {
    auto* abode = dynamic_cast<Abode*>(building);
    if (abode == nullptr || (abode->flags & kThingRemoved) != 0) continue;
    for (Villager* v : abode->inhabitants)
      if (v != nullptr) out.push_back(v);
  }
  for (Villager* v = town->GetHomelessHead(); v != nullptr; v = v->nextInList) out.push_back(v);
  return out;
}

bool IsScriptGroup(const GameThingWithPos* thing) {
  auto* t = const_cast<GameThingWithPos*>(thing);
  return dynamic_cast<Town*>(t) != nullptr || dynamic_cast<Flock*>(t) != nullptr || AsDance(t) != nullptr;
}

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

void SetLivingScriptState(Living* living, int32_t state) {
  if (living == nullptr) return;
  // The creature plans the action of its script pair; the state is not its.
  if (Creature* creature = living->AsCreature()) {
    CreatureStartScriptPlan(*creature);
    return;
  }
  if (living->IsActive() == 0 || living->IsInMap() == 0) return;
  living->EnterState(state);
}

void ReleaseScriptedFlockMembers(GameThingWithPos* group) {
  auto* flock = dynamic_cast<Flock*>(group);
  if (flock == nullptr) return;
  const std::vector<Living*> members = flock->Members();
  for (Living* m : members) {
    if (!IsScripted(m)) continue;
    const int32_t handle = ScriptManage::FindHandle(m);
    if (handle == 0) break;
    ScriptReleaseThing(m, handle, 1);
  }
}

void ReleaseFlockMemberReferences(GameThingWithPos* group) {
  auto* flock = dynamic_cast<Flock*>(group);
  if (flock == nullptr) return;
  for (Living* m : flock->Members()) ScriptManage::ReleaseReferenceToThing(m);
}

void Native_FLOCK_DISBAND() {
  GameThingWithPos* container = ScriptManage::GetThing(PopHandle());
  if (auto* flock = dynamic_cast<Flock*>(container)) {
    DisbandFlock(flock);
  } else if (auto* dance = AsDance(container)) {
    DisbandDance(dance);
  }
  // A town (or anything else) is not disbanded.
}

void Native_FLOCK_DETACH() {
  GameThingWithPos* container = ScriptManage::GetThing(PopHandle());
  const int32_t handle = PopHandle();
  int32_t result = 0;
  if (auto* flock = dynamic_cast<Flock*>(container)) {
    result = FlockDetach(flock, handle);
  } else if (auto* dance = AsDance(container)) {
    result = DanceDetach(dance, handle);
  } else if (auto* town = dynamic_cast<Town*>(container)) {
    // The villager leaves the town, but nothing is handed back.
    auto* villager = dynamic_cast<Villager*>(ScriptManage::GetThing(handle));
    if (villager != nullptr && villager->town == town) town->RemoveVillager(villager);
  } else if (auto* living = dynamic_cast<Living*>(container)) {
    // A living stands for the flock it belongs to.
    if (auto* own = dynamic_cast<Flock*>(living->flock)) result = FlockDetach(own, handle);
  }
  PushHandle(result);
}

void Native_ID_SIZE() {
  GameThingWithPos* container = ScriptManage::GetThing(PopHandle());
  float size = 0.0f;
  if (auto* flock = dynamic_cast<Flock*>(container)) {
    size = static_cast<float>(flock->MemberCount());
  } else if (auto* dance = AsDance(container)) {
    size = static_cast<float>(dance->participants);
  } else if (auto* town = dynamic_cast<Town*>(container)) {
    size = static_cast<float>(town->Population());
  } else if (auto* pitch = dynamic_cast<Football*>(container)) {
    size = static_cast<float>(pitch->teams[0].size() + pitch->teams[1].size());
  }
  ScriptPushFloat(size);
}

void Native_FLOCK_MEMBER() {
  auto* flock = dynamic_cast<Flock*>(ScriptManage::GetThing(PopHandle()));
  auto* living = dynamic_cast<Living*>(ScriptManage::GetThing(PopHandle()));
  ScriptPush(flock != nullptr && living != nullptr && flock->IsMember(living) ? 1u : 0u, VM_BOOL);
}

void Native_FLOCK_WITHIN_LIMITS() {
  // A missing thing or one that is no flock answers true.
  auto* flock = dynamic_cast<Flock*>(ScriptManage::GetThing(PopHandle()));
  ScriptPush(flock == nullptr || flock->IsGathered() ? 1u : 0u, VM_BOOL);
}

void Native_GET_FIRST_IN_CONTAINER() {
  GameThingWithPos* first = FirstInContainer(ScriptManage::GetThing(PopHandle()));
  PushHandle(first != nullptr ? ScriptManage::GetHandle(first, 0) : 0);
}

void Native_GET_NEXT_IN_CONTAINER() {
  const int32_t previousHandle = PopHandle();
  GameThingWithPos* container = ScriptManage::GetThing(PopHandle());
  GameThingWithPos* previous = ScriptManage::GetThing(previousHandle);
  if (previous == nullptr) {
    // The previous one has gone: the walk starts again.
    GameThingWithPos* first = FirstInContainer(container);
    PushHandle(first != nullptr ? ScriptManage::GetHandle(first, 0) : 0);
    return;
  }
  bool isGroup = false;
  const std::vector<Living*> all = WalkOrder(container, &isGroup);
  for (size_t i = 0; i + 1 < all.size(); ++i) {
    if (all[i] != previous) continue;
    // A flock's member cursor stays on the member handed out.
    if (auto* flock = dynamic_cast<Flock*>(container)) flock->cursor = static_cast<uint32_t>(i + 1);
    PushHandle(ScriptManage::GetHandle(all[i + 1], 0));
    return;
  }
  PushHandle(0);
}

void Native_FLOCK_ATTACH() {
  const bool leader = ScriptPop() != 0;
  const int32_t containerHandle = PopHandle();
  const int32_t objectHandle = PopHandle();
  // A controlling native: both things resolved here come under script control.
  GameThingWithPos* object = ScriptManage::GetThing(objectHandle);
  GameThingWithPos* container = ScriptManage::GetThing(containerHandle);
  int32_t result = 0;
  if (object != nullptr && container != nullptr) {
    if (auto* dance = AsDance(container)) {
      SetScripted(dance);
      result = DanceAttach(dance, containerHandle, object, objectHandle);
    } else if (auto* flock = dynamic_cast<Flock*>(container)) {
      SetScripted(flock);
      result = FlockAttach(flock, containerHandle, object, objectHandle, leader);
    } else if (auto* town = dynamic_cast<Town*>(container)) {
      result = TownAttach(town, containerHandle, object);
    }
  }
  PushHandle(result);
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
