// A town's worship: its level (the share of its people its owner wants at
// the worship site), the worshippers it still wants, whom it sends and whom
// it calls back, and its worship site at its owner's temple.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/balance/inforecords_town.h"
#include "game/world/people/people.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"

namespace {

// The worship walk's falloff: 1 at the site, 0 at the limit and beyond.
float Falloff(float distance, float limit) {
  // Tested first, so the division below has a limit above 0. At 50 of 100 the result is 0.5
  // squared, 0.25.
  if (limit <= 0.0f || distance >= limit) return 0.0f;
  const float r = 1.0f - distance / limit;
  return r * r;
}

}  // namespace

// Without a site the level is held at 0 and nobody is sent or called back. Otherwise the new level
// takes effect at once: a positive want sends villagers, a negative one calls them back.
void Town::SetWorshipLevel(float level) {
  if (worshipSite == nullptr) {
    worshipLevel = 0.0f;
    return;
  }
  worshipLevel = std::clamp(level, 0.0f, 1.0f);
  SetTotemHeight(worshipLevel);
  // The statue eases to the level; a hand that takes it next starts there.
  auto* c = dynamic_cast<TownCentre*>(centre);
  if (TotemStatue* statue = c != nullptr ? c->statue : nullptr; statue != nullptr && (statue->flags & kThingRemoved) == 0) {
    statue->SetTargetHeight(worshipLevel);
    statue->handHeight = statue->GetHeight();
  }
  const int32_t n = GetWantedWorshippers(true, true, nullptr);
  if (n != 0) AssignWorshippers(n, false, false);
}

// Returns how many more worshippers are wanted, negative for a surplus. With 20 people at level
// 0.25 the target is 5; 3 worshipping and 1 walking leave 1, and 2 tired at the site raise it to
// 3. Any level above 0 asks for at least one.
int32_t Town::GetWantedWorshippers(bool countWalkers, bool addSiteNeed, int32_t* onlyTired) {
  const int32_t p = Population();
  const int32_t target =
      worshipLevel <= 0.0f ? 0 : std::max(1, static_cast<int32_t>(static_cast<float>(p) * worshipLevel + 0.5f));
  const int32_t busy = worshippers + (countWalkers ? worshipWalkerCount : 0);
  const int32_t extra = addSiteNeed && worshipSite != nullptr ? worshipSite->GetTiredCount() : 0;
  const int32_t wanted = target - busy + extra;
  // Set when the target is already met and only the tired ones create the want.
  if (onlyTired != nullptr) *onlyTired = wanted > 0 && busy >= target ? 1 : 0;
  return wanted;
}

float Town::GetWorshipScore(Villager* villager) {
  if (worshipSite == nullptr || villager == nullptr) return 0.0f;
  const MapCoords front = worshipSite->GetFrontPoint();
  const float life = villager->life;
  const float limit = static_cast<float>(citadelDistance) + 100.0f;
  // Cubing makes health weigh heavily: life 0.5 scores at most 0.125.
  return life * life * life * Falloff(villager->position.Distance(front), limit);
}

// A positive n sends that many, a negative n calls that many back, and n moves towards 0 with each
// success. When sending, disciples are drawn on only in the second pass, for what the first left
// open. Calling back takes anyone busy with worship in either pass.
void Town::AssignWorshippers(int32_t n, bool force, bool allow) {
  for (int pass = 0; pass < 2 && n != 0; ++pass) {
    const bool disciples = pass == 1;
    std::vector<std::pair<float, Villager*>> list;
    for (Villager* v : Villagers()) {
      const bool take = n > 0 ? v->IsFreeWorker(disciples) : v->IsBusyWithWorship();
      if (!take) continue;
      const float score = GetWorshipScore(v);
      // Highest first to send, lowest first to call back; equals keep the earlier first.
      auto at = list.begin();
      while (at != list.end() && (n > 0 ? at->first >= score : at->first <= score)) ++at;
      list.insert(at, {score, v});
    }
    for (auto& [score, v] : list) {
      if (n == 0) break;
      if (n > 0) {
        // Unless forced, a villager at or below its rest threshold stays, though it may have
        // scored well.
        if (!force && v->life <= v->Kind()->RestLifeThreshold()) continue;
        if (v->StartWorship(allow) != 0) --n;
      } else {
        v->SetState(kVillagerStateLeaveWorship);
        if (v->LeaveWorship() != 0) ++n;
      }
    }
  }
}

void Town::FitWorshipLevel() {
  const int32_t wanted = GetWantedWorshippers(true, true, nullptr);
  const int32_t p = Population();
  if (wanted > 0 || p <= 0) return;
  // The sum equals the old target plus the tired. With 20 people and a target of 5, none tired,
  // 6.4 / 20 gives 0.32, which SetWorshipLevel rounds to a target of 6.
  SetWorshipLevel(std::min(1.0f, (static_cast<float>(worshipWalkerCount + worshippers + wanted) + 1.4f) /
                                     static_cast<float>(p)));
}

bool Town::QualifiesForWorshipSite() {
  return CurrentGame().World().MapMode() != 1 && noWorshipSite == 0 && Population() > 0;
}

void Town::RequestWorshipSite() {
  if (!QualifiesForWorshipSite()) return;
  Temples* temples = BoundTemples();
  Citadel* temple = temples != nullptr ? temples->Of(ownerNumber) : nullptr;
  if (temple == nullptr || ownerNumber == kPeopleNeutralPlayer) return;
  WorshipSite* site = temple->FindOrCreateWorshipSiteForTown(this);
  if (site != nullptr && !site->IsLinked(this)) site->LinkTown(this);
}

// The town's building sites and its totem statue are not built: the site
// is only stored.
void Town::SetWorshipSite(WorshipSite* site) {
  worshipSite = site;
  // GetWorshipScore measures its limit from this distance, so it must follow the site.
  UpdateCitadelDistance();
}

float Town::GetWorshipShortfall() {
  const int32_t p = Population();
  if (p == 0 || IsAlarmed() || centre == nullptr || centre->IsActive() == 0) return 0.0f;
  const float share = std::min(1.0f, static_cast<float>(worshippers + worshipWalkerCount) / static_cast<float>(p));
  // The cube of the missing share, cut at both ends: a share of 0.1 gives 0.729 and returns 1, 0.2
  // gives 0.512 as it is, 0.5 gives 0.125 and returns 0.
  const float c = (1.0f - share) * (1.0f - share) * (1.0f - share);
  if (c >= 0.7f) return 1.0f;
  return c >= 0.2f ? c : 0.0f;
}

int32_t Town::GetWorshipSiteFoodNeed() { return worshipSite != nullptr ? worshipSite->GetFoodShortfall() : 0; }

int32_t Town::GetWorshipFoodToSupply() {
  const int32_t shortfall = GetWorshipSiteFoodNeed();
  // All or nothing: spare food that covers only part of the shortfall sends none.
  return shortfall > 0 && GetSpareFood() >= shortfall ? shortfall : 0;
}

void Town::UpdateCitadelDistance() {
  citadelDistance = worshipSite != nullptr
                        ? static_cast<int32_t>(GetCongregationPosition().Distance(worshipSite->GetFrontPoint()))
                        : 0;
}

void Town::CallWorshippers() {
  if (PeopleTurn() % 10 != 0) return;
  const int32_t n = GetWantedWorshippers(true, true, nullptr);
  // Only sends; a surplus is left alone here.
  if (n > 0) AssignWorshippers(n, false, false);
}
