// The town's upkeep duties of its turn (its buildings, spell icons and
// artifacts, its alarm, the choice of its next work) and the quantities the
// other parts ask of it.
#include <algorithm>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/features/football.h"
#include "game/world/features/townartifact.h"
#include "game/world/people/town.h"
#include "game/world/people/townspellicon.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerstates.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/plannedmultimapfixed.h"

namespace {

bool IsLive(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

}  // namespace

// Stand-in: a building adds no influence of its own (0; each abode's own turn runs on the multi-cell list).
// Replaced by: the abodes' influence value.
float Town::ProcessBuildings() {
  const int32_t period = info != nullptr ? info->BuildingPeriod() : 0;
  if (period <= 0 || PeopleTurn() % period != 0) return 0.0f;
  return 0.0f;
}

void Town::ProcessSpellIcons() {
  const std::vector<TownSpellIcon*> list = spellIcons;
  for (TownSpellIcon* icon : list)
    if (IsLive(icon)) icon->ProcessTurn();
}

// Every artifact of the town takes its turn, in the list's order as it stood
// (an artifact may leave the list in its own step). The town has no second
// villager list to prune yet (stand-in; replaced by: villagers and towns II,
// the town's roaming villagers).
void Town::ProcessArtifacts() {
  for (GameThing* a : std::vector<GameThing*>(artifacts))
    if (auto* artifact = dynamic_cast<TownArtifact*>(a); artifact != nullptr && (a->flags & kThingRemoved) == 0)
      artifact->ProcessTurn();
}

void Town::OnArtifactDance(GameThing* thing) {
  auto* artifact = dynamic_cast<TownArtifact*>(thing);
  if (artifact == nullptr || artifact->player == nullptr || artifact->player == GetPlayer()) return;
  const int32_t p = CurrentGame().World().PlayerNumber(artifact->player);
  if (p < 0 || p >= kPeoplePlayers) return;
  const int32_t period = info != nullptr ? info->ArtifactPeriod() : 0;
  const int32_t quarter = period / 4;
  const auto r = quarter > 0 ? static_cast<int32_t>(GameRand(static_cast<uint32_t>(quarter), __FILE__, __LINE__)) : 0;
  const int32_t now = PeopleTurn();
  if (now + r - players[p].lastArtifactTurn <= period) return;
  players[p].lastArtifactTurn = now;
  AddBelief(p, artifact->GetImpression(), artifact->object, true);
}

float Town::GetRelaxationValue(Villager* /*villager*/) const { return desires.Total(kDesireRelaxation); }

// Stand-in: the owner's creature is not asked (no creature answers a
// villager's attraction yet). Replaced by: the creature's pastime answers.
int32_t Town::SendToRelaxation(Villager* villager) {
  if (villager == nullptr) return 0;
  float best = 0.0f;
  Football* pitch = dynamic_cast<Football*>(footballPitch);
  if (pitch != nullptr && (pitch->flags & kThingRemoved) != 0) pitch = nullptr;
  if (pitch != nullptr) best = pitch->GetAttraction(villager);
  TownArtifact* chosen = nullptr;
  for (GameThing* thing : std::vector<GameThing*>(artifacts)) {
    auto* a = dynamic_cast<TownArtifact*>(thing);
    if (a == nullptr || (a->flags & kThingRemoved) != 0) continue;
    const float attraction = a->GetAttraction(villager);
    if (attraction > best) {
      best = attraction;
      chosen = a;
    }
  }
  if (!(best > 0.0f)) return 0;
  if (chosen != nullptr) return chosen->AddVisitor(villager);
  return pitch->AddVisitor(villager);
}
void Town::PruneVillagerList() {}

namespace {

// What a marked plan still needs built: all of it (a plan has nothing standing).
float PlanBuildNeed(PlannedMultiMapFixed* /*plan*/) { return 1.0f; }

// What a standing building lacks of its life while damaged.
float RepairNeed(MultiMapFixed* building) {
  return building->NeedsRepair() != 0 ? 1.0f - building->GetLife() : 0.0f;
}

}  // namespace

void Town::StartBestPlannedBuilding() {
  PlannedMultiMapFixed* bestPlan = nullptr;
  float best = 0.0f;
  for (PlannedMultiMapFixed* plan : plans) {
    if (!IsLive(plan) || plan->spareValue == 0) continue;
    const float need = PlanBuildNeed(plan);
    if (need > best) {
      best = need;
      bestPlan = plan;
    }
  }
  MultiMapFixed* bestBuilding = nullptr;
  for (MultiMapFixed* b : buildings) {
    if (!IsLive(b) || b->buildingSite != nullptr || (b->stateFlags & kFixedRepairWanted) != 0) continue;
    const float need = RepairNeed(b);
    if (need > best) {
      best = need;
      bestBuilding = b;
    }
  }
  if (bestBuilding != nullptr) {
    bestBuilding->stateFlags = static_cast<uint8_t>(bestBuilding->stateFlags | kFixedRepairWanted);
    if (BuildingSite* site = StartBuildingSiteFor(bestBuilding)) site->startMark = 1;
  } else if (bestPlan != nullptr) {
    StartBuildingSiteFor(bestPlan);
  }
}

GameThing* Town::FindRepairSite() {
  BuildingSite* best = nullptr;
  float bestAmount = 0.0f;
  for (GameThing* g : buildingSites) {
    auto* site = dynamic_cast<BuildingSite*>(g);
    if (site == nullptr || site->startMark == 0) continue;
    const float amount = site->GetBuiltAmount();
    if (amount > bestAmount) {
      bestAmount = amount;
      best = site;
    }
  }
  return best;
}

bool Town::IsAlarmed() {
  if (alarmTurn == 0) return false;
  const int32_t lasts = info != nullptr ? info->AlarmTime() : 0;
  return PeopleTurn() - alarmTurn < lasts;
}

void Town::CheckForDamage() {
  const int32_t now = PeopleTurn();
  if (IsAlarmed()) {
    if (lastHitTurn == now) RaiseAlarm();
    if (worshipLevel != 0.0f) {
      savedWorshipLevel = worshipLevel;
      SetWorshipLevel(0.0f);
    }
    return;
  }
  bool burning = false;
  for (MultiMapFixed* b : buildings) {
    if (!IsLive(b) || b->IsOnFire() == 0) continue;
    if (b == centre || dynamic_cast<StoragePit*>(b) != nullptr) burning = true;
  }
  if (burning) {
    RaiseAlarm();
    return;
  }
  if (savedWorshipLevel != 0.0f && worshipLevel == 0.0f) SetWorshipLevel(savedWorshipLevel);
  savedWorshipLevel = 0.0f;
  alarmTurn = 0;
}

void Town::RaiseAlarm() {
  if (alarmTurn == 0) {
    // Every inhabitant whose state answers the town's check runs to the alarm.
    for (Villager* v : Villagers()) {
      if (v->home == nullptr || v->home->town != this || (v->livingFlags & kLivingDead) != 0) continue;
      const VillagerStateRow* row = VillagerStateRowOf(v->GetEffectiveState());
      if (row == nullptr || row->townCheck == nullptr || !(v->*(row->townCheck))()) continue;
      v->SetState(kVillagerStateGoToAlarm);
    }
  }
  alarmTurn = PeopleTurn();
}

int32_t Town::GetLargerBuildingCount() {
  const int32_t own = GetBuildingCount();
  Town* other = nullptr;
  float best = 0.0f;
  if (People* people = BoundPeople()) {
    for (Town* t : people->towns) {
      if (t == this || !IsLive(t)) continue;
      const float d = position.Distance(t->position);
      if (other == nullptr || d < best) {
        other = t;
        best = d;
      }
    }
  }
  return other != nullptr ? std::max(own, other->GetBuildingCount()) : own;
}

// Stand-in: the storage pit's food is its abode store (the resources are not built); the town's food consumers
// are its population. Replaced by: the storage pit (villagers and towns III).
StoragePit* Town::GetStoragePit() {
  for (MultiMapFixed* b : buildings)
    if (auto* pit = dynamic_cast<StoragePit*>(b); pit != nullptr && IsLive(pit) && pit->IsActive() != 0) return pit;
  return nullptr;
}

int32_t Town::GetSpareFood() {
  float held = 0.0f;
  for (MultiMapFixed* b : buildings)
    if (auto* pit = dynamic_cast<StoragePit*>(b); pit != nullptr && IsLive(pit)) held = pit->stock[0];
  const auto spare = static_cast<int32_t>(held - static_cast<float>(Population()));
  return spare > 0 ? spare : 0;
}

float Town::GetInfluenceAt(const MapCoords& at) const {
  return position.Distance(at) < influence ? influence : 0.0f;
}
