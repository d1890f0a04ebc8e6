// The villager's own states (deciding, being new, pausing, dying, drowning,
// being held, carrying loads home, looking for a town, strolling, the alarm,
// waiting for disciple work) and the shared handlers of the state table's
// other columns. The states of home life and reactions belong to parts not
// built: their rows run NotBuiltUpdate.
#include <cmath>
#include <cstring>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/people/villagerstates.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/pot.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/footpath.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/scriptremind.h"

using villagerpoints::AngleFromTo;
using villagerpoints::kPi;
using villagerpoints::PointAt;

// ---- movement and the living layer's states ----

int32_t Villager::UpdateWalk() {
  if ((mapFlags & kMapFlagInFlight) != 0) return 1;
  if (footpath != nullptr) {
    const int32_t walked = FootpathWalkStep(this);
    if (walked == kStepArrived) {
      movementState = kHugHold;
      SetState(stateRecord[1]);
    }
    return walked;
  }
  return LivingStep();
}

int32_t Villager::UpdateFollowRoute() { return TargetStep(); }
int32_t Villager::UpdateWalkOnObject() { return GroundStep(); }
int32_t Villager::UpdateFollowPath() { return dataPath != nullptr ? DataPathStep() : UpdateWalk(); }

// The scripted states' waits belong to the script host (its hand-back): the
// villager stands until the script changes its state.
int32_t Villager::UpdateScriptWait() { return 1; }

int32_t Villager::UpdateScriptStand() { return 1; }

int32_t Villager::UpdateScriptWander() {
  const int16_t before = ActionDelay();
  ActionDelay() = static_cast<int16_t>(before - 1);
  if (before > 0) return 1;
  const float turn = GameFloatRand(2.0f * kPi, __FILE__, __LINE__);
  const float radius = ScriptFloat();
  const float distance = radius > 0.0f ? GameFloatRand(radius, __FILE__, __LINE__) : 0.0f;
  MoveTo(PointAt(ScriptPosition(), turn, distance), 199);
  const int32_t least = ScriptPairFirst(), most = ScriptPairSecond();
  const int32_t wait =
      least + (most > least ? static_cast<int32_t>(GameRand(static_cast<uint32_t>(most - least), __FILE__, __LINE__)) : 0);
  ActionDelay() = static_cast<int16_t>(wait);
  return 1;
}

int32_t Villager::UpdateScriptPlayAnimation() {
  // Each play runs to the animation's end; the last one leaves for the
  // scripts' wait.
  if (!IsAnimFrameReached(1)) return 1;
  const int32_t plays = ScriptPairSecond();
  if (plays == 0) return 1;
  SetScriptPair(ScriptPairFirst(), plays - 1);
  SetAnimFrame(0);
  TryPlayAnimation(plays - 1 != 0 ? 200 : 4);
  return 1;
}

int32_t Villager::GetScriptAnimation() { return ScriptPairFirst(); }

bool Villager::IsScriptDone() {
  const int32_t main = stateRecord[0];
  if (main == 23) return false;
  return !(main == 200 && ScriptPairSecond() != 0);
}
// A dancer of a script's dance goes to its place in its group, facing as
// the group's action says; one that is in no dance waits.
int32_t Villager::UpdateScriptGroup() {
  auto* g = dynamic_cast<DanceGroup*>(group);
  if (g == nullptr || g->behaviour == nullptr) return 1;
  return g->behaviour->GoToPlace(this, g->behaviour->position, kVillagerStateScriptGroup, g->action);
}


int32_t Villager::UpdateFinishAnimation() { return AnimationEndStep(); }
int32_t Villager::UpdateWait() { return CountdownStep(); }
int32_t Villager::UpdateFollowFlock() {
  const int32_t kept = StayWithFlock();
  if (kept == 1) SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::NotBuiltUpdate() {
  SetState(kVillagerStateIdle);
  return 1;
}

// ---- deciding ----

int32_t Villager::Decide() {
  if (town != nullptr && town->IsAlarmed()) {
    SetState(kVillagerStateGoToAlarm);
    return 1;
  }
  if ((villagerFlags & (kVillagerDisciple | kVillagerTemporaryRole)) != 0) {
    const bool temporary = (villagerFlags & kVillagerTemporaryRole) != 0;
    if (DoDiscipleWork() != 0) {
      if (temporary) {
        if (town != nullptr) town->stats.CountDiscipleRole(discipleRole, -1);
        discipleRole = 0;
      }
      return 1;
    }
    // The disciple's call for attention (its reaction) belongs to the
    // disciples: a failed temporary role is dropped.
    if (temporary) {
      if (town != nullptr) town->stats.CountDiscipleRole(discipleRole, -1);
      discipleRole = 0;
      villagerFlags = static_cast<uint16_t>(villagerFlags & ~(kVillagerDisciple | kVillagerTemporaryRole));
    }
  }
  if (stateRecord[0] != kVillagerStateIdle) SetState(kVillagerStateIdle);
  if (stateRecord[0] != kVillagerStateIdle && stateRecord[0] != 164) return 1;
  // A child's own choice belongs to the children's states (not built): it
  // wanders as an adult does.
  if (SeekHome() == 0 && TakeLoadHome() == 0) Wander();
  return 1;
}

int32_t Villager::Wander() {
  const uint32_t r = GameRand(9, __FILE__, __LINE__);
  if (r == 0) {
    if ((home != nullptr && home->IsServiceable() != 0) || GameRand(100, __FILE__, __LINE__) < 10) {
      SetState(kVillagerStateRest);
      return 1;
    }
  }
  if (r <= 3 && home != nullptr) {
    SetState(245);
    return 1;
  }
  if (MapCoords point; GetTownStrollPoint(&point)) {
    MoveTo(point, kVillagerStateStroll);
    return 1;
  }
  SetState(kVillagerStateRest);
  return 1;
}

// ---- new villagers and pauses ----

int32_t Villager::NewbornWait() {
  if (countdown == 0) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  --countdown;
  return 1;
}

int32_t Villager::StartPause() {
  GVillagerInfo* kind = Kind();
  const uint32_t range = static_cast<uint32_t>(kind != nullptr && kind->PauseRange() > 0 ? kind->PauseRange() : 0);
  const float a = static_cast<float>(GameRand(range, __FILE__, __LINE__));
  const float b = 10.0f + GameFloatRand(5.0f, __FILE__, __LINE__);
  countdown = static_cast<int16_t>(a > b ? a : b);
  SetState(89);
  return PauseThenRest();
}

int32_t Villager::PauseThenRest() {
  --countdown;
  if (countdown <= 0) return GoHome();
  return 1;
}

// ---- dying ----

int32_t Villager::StartDying() {
  if ((livingFlags & kLivingDead) == 0) {
    Object::SetLife(0.0f);
    RequestState(kVillagerStateFallDead);
    livingFlags = static_cast<uint16_t>(livingFlags | kLivingDead | 0x30);
    LeaveCommunity();
    countdown = static_cast<int16_t>(DeadBodyTime());
    if (GData* d = GetGameData(); d != nullptr && (villagerFlags & kVillagerUncounted) == 0) {
      --d->villagerCount;
      villagerFlags = static_cast<uint16_t>(villagerFlags | kVillagerUncounted);
    }
  }
  return 1;
}

int32_t Villager::FallDead() {
  if (DeathCause() == kDeathSacrificed) {
    RequestState(kVillagerStateDeadBody);
  } else if (TryPlayAnimation(kVillagerStateDeadBody) == 0) {
    RequestState(kVillagerStateDeadBody);
  }
  if ((villagerFlags & kVillagerInsideHome) == 0 && GetGraveyard() == nullptr)
    CurrentGame().Reactions().CreateReaction(this, 23, nullptr);
  return 1;
}

int32_t Villager::BecomeBody() {
  if (stateRecord[0] == kVillagerStateFinishAnimation) return 1;
  return DeadBodyTurn();
}

int32_t Villager::Drown() {
  if ((mapFlags & kObjectProtected) != 0) countdown = 10;
  --countdown;
  if (countdown <= 0) Die(kDeathDrowned, CurrentGame().World().ThrowerPlayer(this), 0.01f, true);
  return 1;
}

int32_t Villager::Expire() {
  --countdown;
  if (countdown > 0) return 1;
  countdown = 50;
  if ((mapFlags & kObjectProtected) != 0) {
    TryPlayAnimation(11);
    return 1;
  }
  const float was = GetLife();
  Object::SetLife(0.0f);
  Die(kDeathExpired, town != nullptr ? town->owner : nullptr, was, true);
  return 1;
}

// ---- held in the hand ----

// The role to come back to when the villager is let go of beside nothing (a
// missionary's is none: its mission ends when it is picked up).
int32_t Villager::SaveRoleForHand(int32_t, int32_t) {
  stateData[0] = discipleRole == 7 ? 0 : discipleRole;
  return 1;
}

// While a hand holds the villager nothing happens; the role is chosen when
// the hand lets go (Villager::ChooseRoleOnRelease).
int32_t Villager::HeldInHand() { return 1; }

// The hand lets go of the villager for any state; the home's mark of a
// held villager belongs to the homes (not built).
int32_t Villager::LeaveHand(int32_t) { return 1; }

int32_t Villager::AcceptsOnlyLanding(int32_t wanted) {
  return wanted == 11 || wanted == 14 || wanted == 15 || wanted == 16 || wanted == 24 ? 1 : 0;
}

// A body takes no state but dying's and the hand's.
int32_t Villager::BodyAccepts(int32_t wanted) {
  return wanted == kVillagerStateDeadBody || wanted == kVillagerStateInHand || wanted == 10 || wanted == 11 ||
                 wanted == kVillagerStateFinishAnimation
             ? 1
             : 0;
}

// In the water only flight, the hand and death take the villager out.
int32_t Villager::DrowningAccepts(int32_t wanted) {
  return wanted == 10 || wanted == 11 || (wanted >= 13 && wanted <= 15) || wanted == 24 ? 1 : 0;
}
int32_t Villager::DrowningCanEnter(int32_t, int32_t) { return 1; }

// ---- delivering ----

int32_t Villager::GoToDeliver() {
  Abode* store = GetStore();
  if (IsUsableStore(store)) {
    const MapCoords door = villagerpoints::BuildingDoorFrom(store, position);
    MoveToAbode(static_cast<MultiMapFixed*>(store), door, 32);
    return 1;
  }
  int32_t kind = -1;
  if (GetMainLoad(&kind) == 0) {
    SetState(kVillagerStateIdle);
    return 0;
  }
  MoveTo(GetStorePoint(kind), 32);
  return 1;
}

// The load goes into the usable store; without one onto the town's pile
// (walking there first), and without a pile it is put down where the
// villager stands, where it heaps into whatever store or pile is in reach.
int32_t Villager::Deliver() {
  int32_t kind = -1;
  const int32_t load = GetMainLoad(&kind);
  Abode* store = GetStore();
  if (load > 0 && IsUsableStore(store)) {
    int32_t n = load;
    if (GiveToAbode(store, kind, &n) == kWalkUnderWay) return 1;
    const MapCoords door = villagerpoints::BuildingDoorFrom(store, position);
    MoveToAbode(static_cast<MultiMapFixed*>(store), door, kVillagerStateIdle);
    return 1;
  }
  if (load > 0) {
    MapCoords pilePoint;
    Pot* pile = TownPile(kind, &pilePoint);
    if (pile != nullptr && MapDistance(position, pilePoint) > kPileReachDistance) {
      MoveTo(pilePoint, GetEffectiveState());
      return 1;
    }
    const auto added = pile != nullptr ? static_cast<int32_t>(pile->AddAmount(kind, static_cast<float>(load), false)) : 0;
    if (added < load) Pot::SpillAt(position, this, kind, static_cast<float>(load - added), false, false);
    TakeResource(kind, 0);
  }
  SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::GoToCollectFood() {
  Abode* store = GetStore();
  if (IsUsableStore(store)) {
    const MapCoords door = villagerpoints::BuildingDoorFrom(store, position);
    MoveToAbode(static_cast<MultiMapFixed*>(store), door, 34);
    return 1;
  }
  MoveTo(GetStorePoint(0), 34);
  return 1;
}

int32_t Villager::CollectFood() {
  FetchResource(0, GetFoodWanted(), kVillagerStateIdle, kVillagerStateIdle);
  return 1;
}

// All the food carried goes into the home; the at-home life that follows
// belongs to home life (not built): the villager decides again.
int32_t Villager::StoreFoodAtHome() {
  if (home != nullptr) home->AddResource(0, static_cast<float>(TakeFood(0)));
  SetState(kVillagerStateIdle);
  return 1;
}

// ---- looking for a town ----

int32_t Villager::LookForTown() {
  GVillagerInfo* kind = Kind();
  Town* best = FindNearestTown(position, 200.0f, kind != nullptr ? kind->Tribe() : -1);
  if (best != nullptr) {
    UnlinkFromGameHomeless();
    if (best->AddVillager(this) != 0) {
      SetState(kVillagerStateIdle);
      return 1;
    }
  }
  if (kind != nullptr && GetLife() >= kind->RestLifeThreshold()) {
    const float a = static_cast<float>(heading & 2047) * (2.0f * kPi / 2048.0f) +
                    GameFloatRand(kPi / 4.0f, __FILE__, __LINE__) - kPi / 8.0f;
    const MapCoords to = PointAt(position, a, 10.0f + GameFloatRand(20.0f, __FILE__, __LINE__));
    if (to.IsOnMap() != 0) MoveTo(to, kVillagerStateLookForTown);
    return 1;
  }
  const float a = GameFloatRand(2.0f * kPi, __FILE__, __LINE__);
  MoveTo(PointAt(position, a, GameFloatRand(5.0f, __FILE__, __LINE__)), 238);
  return 1;
}

// ---- disciple work, facing, limping, looking ----

int32_t Villager::WaitForWork() {
  if (countdown > 0) {
    --countdown;
    if (countdown >= 1) return 1;
  }
  if (!IsAnimFrameReached(1)) {
    countdown = 1;
    return 1;
  }
  if (DoDiscipleWork() == 0) countdown = 300;
  return 1;
}

int32_t Villager::FaceGatheringPoint(int32_t, int32_t) {
  if (town != nullptr && town->centre != nullptr) TurnTowards(town->centre->position, 2);
  return 1;
}

int32_t Villager::FaceTarget() {
  auto* thing = dynamic_cast<Object*>(stateThing[3]);
  if (thing != nullptr && TurnTowards(thing->position, 1) == 0) return 1;
  if (!IsAnimFrameReached(1)) return 1;
  SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::Limp() {
  if (IsAnimFrameReached(1)) EnterArrival(kVillagerStateIdle);
  return 1;
}

int32_t Villager::LookAtPoint() {
  const MapCoords point(stateData[0], stateData[1], static_cast<float>(stateData[2]));
  if (TurnTowards(point, 1) != 0) TryPlayAnimation(kVillagerStateIdle);
  return 1;
}

// To the town's nearest creche within 100 units when there is one, else away
// from the point.
void Villager::FleeFromReactionPoint(GameThing* reaction, const MapCoords& point) {
  auto* record = dynamic_cast<ReactionRecord*>(reaction);
  if (record == nullptr) return;
  stateData[0] = point.x;
  stateData[1] = point.z;
  stateData[2] = static_cast<int32_t>(point.height);
  if (Abode* creche = NearestShelter()) {
    livingreaction::JoinAndMoveToAbode(this, reaction, static_cast<MultiMapFixed*>(creche), creche->position, 240,
                                       true);
    return;
  }
  const float away = AngleFromTo(point, position) + GameFloatRand(kPi / 4.0f, __FILE__, __LINE__) - kPi / 8.0f;
  const float near = record->NearDistance();
  const float distance = near + GameFloatRand(record->Range() - near, __FILE__, __LINE__);
  livingreaction::JoinAndMove(this, reaction, PointAt(position, away, distance), 240, true);
}

int32_t Villager::LoopAnimation() {
  if (IsAnimFrameReached(1)) {
    UpdateAnimationMesh();
    SetAnimFrame(0);
  }
  return 1;
}

// ---- the alarm ----

int32_t Villager::GoToAlarm() {
  if (town == nullptr) return 0;
  const float p = static_cast<float>(town->Population()) * 0.025f;
  const float d = 10.0f + 20.0f * (p < 1.0f ? p : 1.0f);
  MoveTo(PointAt(town->GetCongregationPosition(), GameFloatRand(2.0f * kPi, __FILE__, __LINE__), d), 243);
  return 1;
}

int32_t Villager::AtAlarm() {
  if (town != nullptr && town->IsAlarmed()) {
    TryPlayAnimation(GameRand(12, __FILE__, __LINE__) != 0 ? kVillagerStateGoToAlarm : kVillagerStateRest);
  } else {
    TryPlayAnimation(GameRand(5, __FILE__, __LINE__) != 0 ? kVillagerStateGoToAlarm : kVillagerStateIdle);
  }
  return 1;
}

// ---- strolling ----

namespace {
constexpr int32_t kStrollPauses = 10;
}  // namespace

int32_t Villager::StrollCanEnter(int32_t, int32_t) {
  GVillagerInfo* kind = Kind();
  countdown = static_cast<int16_t>(kind != nullptr ? kind->StrollTime() : 200);
  return 1;
}

int32_t Villager::Stroll() {
  if (countdown > 0) {
    --countdown;
    return 1;
  }
  if (town != nullptr && town->IsAlarmed()) {
    SetState(kVillagerStateGoToAlarm);
    return 1;
  }
  if (SeekHome() != 0) return 1;
  // Nine times in ten the villager pauses where it stands, but only while
  // the spell in place is short of its stroll time and ten pauses (the
  // state's frame count): left to chance alone a villager with nothing else
  // to do could stand in one place for thousands of turns.
  GVillagerInfo* kind = Kind();
  const int32_t pause = kind != nullptr ? kind->StrollPause() : 40;
  const int32_t longest = (kind != nullptr ? kind->StrollTime() : 200) + kStrollPauses * pause;
  if (GameRand(10, __FILE__, __LINE__) != 0 && AnimFrame() < longest) {
    countdown = static_cast<int16_t>(pause);
    return 1;
  }
  return Wander();
}

int32_t Villager::StrollNearHome() {
  if (home == nullptr || town == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  MapCoords door;
  home->GetInteractionPosition(&door);
  const float radius = town->info != nullptr ? town->info->StrollRadius() : 6.0f;
  const MapCoords face = PointAt(door, AngleFromTo(home->position, door), 10.0f * radius);
  return MoveNear(&Villager::GetHomeStrollPoint, door, radius, &face);
}

int32_t Villager::StrollInTown() {
  if (town == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  const MapCoords centre = town->GetCongregationPosition();
  const float radius = town->info != nullptr ? town->info->Radius() : 30.0f;
  return MoveNear(&Villager::GetTownStrollPoint, centre, radius, &centre);
}

// ---- the shared enter tests ----

// A villager coming from another job whose script reminder waits for
// exactly this state is walked back to the reminder's place instead, to
// arrive in the state; the asking counts as done (35). Otherwise it enters.
int32_t Villager::ScriptCanEnterCell(int32_t effective, int32_t wanted) {
  DataForScriptRemind* reminder = scriptReminder;
  if (reminder == nullptr || SameCanEnter(effective, wanted) || reminder->rememberedState != wanted) return 1;
  const MapCoords to = reminder->destination;
  scriptReminder = nullptr;
  reminder->Remove(false);
  MoveTo(to, wanted);
  return kHandedBack;
}
int32_t Villager::WanderCanEnterCell(int32_t effective, int32_t wanted) { return WanderCanEnter(effective, wanted); }
int32_t Villager::OwnCanEnter(int32_t, int32_t) { return 1; }

// ---- the shared leave tests ----

int32_t Villager::OnInterrupt(int32_t wanted) {
  ClearRoute();
  GVillagerStateTableInfo* row = StateInfo(wanted);
  if (row == nullptr || !row->Flag(50)) Living::EndReaction();
  return 1;
}

int32_t Villager::HomeAccepts(int32_t wanted) {
  GVillagerStateTableInfo* row = StateInfo(wanted);
  if (row == nullptr || !row->Flag(52)) MarkOutsideHome();
  return 1;
}

int32_t Villager::AcceptsPairChange(int32_t wanted) {
  if (StatesShareHandler(wanted) == 0 && wanted != 5) LeaveGroup();
  return 1;
}

int32_t Villager::MoveAccepts(int32_t) {
  ClearRoute();
  target = nullptr;
  return 1;
}

int32_t Villager::ScriptAcceptsCell(int32_t) {
  ClearRoute();
  return 1;
}

int32_t Villager::ReleasePartner(int32_t wanted) {
  if (StatesShareHandler(wanted) != 0) return 1;
  auto* partner = dynamic_cast<Villager*>(stateThing[3]);
  stateThing[3] = nullptr;
  if (partner != nullptr && partner->stateRecord[0] == stateRecord[0]) {
    partner->stateThing[3] = nullptr;
    partner->SetState(124);
  }
  return 1;
}

int32_t Villager::TownListAccepts(int32_t wanted) {
  if (StatesShareHandler(wanted) == 0) {
    if (town != nullptr) town->RemoveWorshipWalker(this);
    villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerToWorshipSite);
  }
  return OnInterrupt(wanted);
}

int32_t Villager::LeaveWorshipWalk(int32_t wanted) {
  const VillagerStateRow* row = VillagerStateRowOf(wanted);
  if (StatesShareHandler(wanted) == 0 && (row == nullptr || row->accepts != &Villager::TownListAccepts)) {
    if (town != nullptr) town->RemoveWorshipWalker(this);
    villagerFlags = static_cast<uint16_t>(villagerFlags & ~kVillagerToWorshipSite);
  }
  return 1;
}

// Out of the tired queue; a meal or a break (info word 50, or the meal
// state) keeps the villager counted as its town's worshipper while the site
// lets it go; anything else ends its worship.
int32_t Villager::LeaveWorshipGroup(int32_t wanted) {
  if (StatesShareHandler(wanted) != 0) return 1;
  WorshipSite* site = GetWorshipSite();
  if (site != nullptr) site->UnqueueTiredWorshipper(this);
  GVillagerStateTableInfo* row = StateInfo(wanted);
  if (wanted == kVillagerStateMealAtWorship || (row != nullptr && row->Flag(50))) {
    if (site != nullptr && site->IsWorshipper(this)) site->RemoveWorshipper(this);
    if (group != nullptr) LeaveGroup();
    return 1;
  }
  return LeaveWorship();
}

int32_t Villager::LeaveWorshipMeal(int32_t wanted) {
  GVillagerStateTableInfo* row = StateInfo(wanted);
  if (StatesShareHandler(wanted) == 0 && (row == nullptr || !row->Flag(58))) return LeaveWorshipGroup(wanted);
  return 1;
}

int32_t Villager::WanderAcceptsCell(int32_t) { return 1; }
int32_t Villager::OwnAccepts(int32_t) { return 1; }

// ---- pre-updates and transitions ----

void Villager::CheckReactionTarget() {
  Object* subject = dynamic_cast<Object*>(reactingTo);
  if (subject == nullptr || subject->IsActive() == 0) EnterReturnState();
}

void Villager::ClearIfInactive() {
  if (stateRecord[0] == 2) {
    if (target != nullptr && target->IsActive() == 0) target = nullptr;
    return;
  }
  if (stateThing[3] != nullptr && stateThing[3]->IsActive() == 0) stateThing[3] = nullptr;
}

void Villager::ClearIfActive() {
  if (groundObject != nullptr && groundObject->IsActive() != 0) groundObject = nullptr;
}

// ---- the states' saved data ----

int Villager::SaveBuildingSiteData(GameArchive& ar) {
  ar.Thing(buildingSite);
  ar.Field(stateData[3]);
  return 1;
}
int Villager::SaveTargetPair(GameArchive& ar) {
  ar.Field(stateData[3]);
  ar.Field(stateData[4]);
  return 1;
}
int Villager::SaveWord3(GameArchive& ar) {
  ar.Field(stateData[3]);
  return 1;
}
int Villager::SaveDeathData(GameArchive& ar) {
  uint8_t cause = static_cast<uint8_t>(stateData[3] & 0xFF);
  ar.Field(cause);
  if (ar.Reading()) stateData[3] = (stateData[3] & ~0xFF) | cause;
  return 1;
}
int Villager::SaveWord0(GameArchive& ar) {
  ar.Field(stateData[0]);
  return 1;
}
int Villager::SaveStateTarget(GameArchive& ar) {
  ar.Thing(stateThing[3]);
  return 1;
}
int Villager::SaveFieldData(GameArchive& ar) {
  ar.Field(stateData[4]);
  ar.Field(stateData[5]);
  ar.Field(stateData[6]);
  ar.Thing(stateThing[3]);
  return 1;
}
int Villager::SaveFootballData(GameArchive& ar) {
  uint8_t b[3] = {static_cast<uint8_t>(stateData[3]), static_cast<uint8_t>(stateData[3] >> 8),
                  static_cast<uint8_t>(stateData[3] >> 16)};
  ar.Fields(b);
  if (ar.Reading()) stateData[3] = (stateData[3] & ~0xFFFFFF) | b[0] | (b[1] << 8) | (b[2] << 16);
  ar.Thing(stateThing[4]);
  return 1;
}
int Villager::SaveHerdData(GameArchive& ar) {
  uint16_t low = static_cast<uint16_t>(stateData[3]);
  uint16_t high = static_cast<uint16_t>(static_cast<uint32_t>(stateData[3]) >> 16);
  ar.Field(low);
  ar.Field(high);
  if (ar.Reading()) stateData[3] = static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
  return 1;
}
MapCoords Villager::ScriptPosition() const { return MapCoords(stateData[3], stateData[4]); }
void Villager::SetScriptFloat(float value) { std::memcpy(&stateData[5], &value, sizeof value); }
float Villager::ScriptFloat() const {
  float value;
  std::memcpy(&value, &stateData[5], sizeof value);
  return value;
}
int Villager::SetDisciple(int32_t role, int32_t /*withSound*/) {
  if (role < 0 || role >= TownStats::kDiscipleRoles) return 0;
  if (town != nullptr && role != discipleRole) {
    town->stats.CountDiscipleRole(discipleRole, -1);
    town->stats.CountDiscipleRole(role, 1);
  }
  if (role != 0)
    villagerFlags = static_cast<uint16_t>((villagerFlags | kVillagerDisciple) & ~kVillagerTemporaryRole);
  else
    villagerFlags = static_cast<uint16_t>(villagerFlags & ~(kVillagerDisciple | kVillagerTemporaryRole));
  discipleRole = static_cast<uint8_t>(role);
  return 1;
}
int Villager::SaveScriptData(GameArchive& ar) {
  ar.Field(stateData[0]);
  ar.Field(stateData[1]);
  ar.Field(stateData[3]);
  ar.Field(stateData[4]);
  ar.Field(stateData[5]);
  return 1;
}
int Villager::SaveFireData(GameArchive& ar) {
  ar.Field(stateData[0]);
  ar.Field(stateData[1]);
  ar.Thing(stateThing[2]);
  return 1;
}
int Villager::SaveTargetAndThing(GameArchive& ar) {
  ar.Field(stateData[3]);
  ar.Thing(stateThing[4]);
  return 1;
}
int Villager::SaveDiscipleWait(GameArchive& ar) {
  if (discipleRole == 9) SaveTargetAndThing(ar);
  return 1;
}
int Villager::SaveBuilderReturn(GameArchive& ar) {
  ar.Field(stateData[3]);
  ar.Field(stateData[4]);
  ar.Field(stateData[5]);
  return 1;
}
int Villager::SaveBreederWait(GameArchive& ar) {
  ar.Thing(stateThing[3]);
  ar.Field(stateData[4]);
  ar.Field(stateData[5]);
  return 1;
}
// The partner of the pair: the pair's end reaches it, and a woman conceives
// of it (older files: none, as before).
int Villager::SaveBreedingPartner(GameArchive& ar) {
  if (!ar.Since(kSaveFormatBreedingPartner)) return 0;
  GameThing* partner = stateThing[3];
  ar.Thing(partner);
  if (!ar.Reading() || !ar.Ok()) return 1;
  if (partner != nullptr && (dynamic_cast<Villager*>(partner) == nullptr || partner == this)) {
    ar.Fail("a breeding villager's partner is not another villager");
    return 0;
  }
  stateThing[3] = partner;
  return 1;
}
int Villager::SaveLivingTargets(GameArchive& ar) {
  ar.Thing(target);
  ar.Thing(reactingTo);
  return 1;
}
int Villager::SaveFirstPair(GameArchive& ar) {
  ar.Field(stateData[0]);
  ar.Field(stateData[1]);
  return 1;
}
int Villager::SaveWordAndPair(GameArchive& ar) {
  ar.Field(stateData[0]);
  ar.Field(stateData[1]);
  ar.Field(stateData[2]);
  return 1;
}
int Villager::SaveFirstTwoWords(GameArchive& ar) { return SaveFirstPair(ar); }
