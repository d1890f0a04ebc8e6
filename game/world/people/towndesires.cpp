// The town's desires: the seventeen rows (value, counts, the villager's
// task, the modifier), the turn's evaluation and the two orders, the choice
// of a villager's task, the alignment push, the saved record and the
// set-up and debug text.
#include "game/world/people/towndesires.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/sky.h"
#include "game/core/kernel/systems/statistics.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"

namespace {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

GTownDesireInfo& Info(int32_t i) { return TownDesireInfoTable()[i]; }

bool IsLive(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// The rows' villager tasks and which of them a child may serve.
using Task = int32_t (Villager::*)();
// A null task means no villager can be sent to serve the row: Serves turns it down, which keeps
// ChooseFor from calling through a null member pointer.
struct Row {
  bool hasValue;
  Task task;
  bool child;
};

// Indexed by the desire number, so the rows must stay in the order of the kDesire constants and of
// the info table. A row left out at the end would be zero-filled, with no value and no task.
const Row kRows[kTownDesires] = {
    {true, &Villager::ActOnFoodDesire, false},      // Food
    {true, &Villager::ActOnWoodDesire, false},      // Wood
    {true, &Villager::PlaytimeTask, true},          // Playtime
    {true, nullptr, true},                          // Protection
    {true, nullptr, true},                          // Mercy
    {true, &Villager::BuildAbodes, false},          // Abodes
    {true, &Villager::BuildCivic, false},           // Civic_Buildings
    {true, &Villager::StartSupplyWorship, false},   // Supply_Worship
    {true, nullptr, false},                         // For_Children
    {true, &Villager::BuildNearest, false},         // To_Build
    {true, nullptr, false},                         // For_Rain
    {true, nullptr, false},                         // For_Sun
    {true, &Villager::RepairTown, false},           // Repair_Town
    {true, &Villager::SupplyWorkshop, false},       // Suppy_Workshop
    {true, nullptr, false},                         // For_Wonder
    {true, &Villager::IsAcceptedByTown, true},      // Relaxation
    {true, &Villager::GoHomeToRest, true},          // Sleep
};

// The food and wood the town holds: its storage pit's (the town keeps no
// loose food or piles of its own yet).
float PitStock(Town* town, int32_t kind) {
  StoragePit* pit = town->GetStoragePit();
  return pit != nullptr ? pit->stock[kind] : 0.0f;
}

// Whole units only: a stock of 12.9 counts as 12. GetModifier reads the pit directly and keeps the
// fraction.
float FoodAmount(Town* town) { return std::trunc(PitStock(town, 0)); }
float WoodAmount(Town* town) { return std::trunc(PitStock(town, 1)); }

float FoodNeeded(Town* town) {
  const float perConsumer = town->info != nullptr ? town->info->FoodPerConsumer() : 0.0f;
  return perConsumer * static_cast<float>(town->Population());
}

// The wood the town wants in store (its capacity is the same rule).
float WoodNeeded(Town* town) {
  const float level = town->info != nullptr ? town->info->WoodLevel() : 0.0f;
  const int32_t perStep = town->info != nullptr && town->info->BuildingsPerStep() > 0 ? town->info->BuildingsPerStep() : 1;
  // One level of wood per step of buildings, never less than one: a level of 200 with 10 buildings
  // per step asks 200 for 5 buildings and 500 for 25. The perStep fallback of 1 keeps a zero in
  // the record from becoming a divisor.
  const float steps = static_cast<float>(town->GetBuildingCount()) / static_cast<float>(perStep);
  return level * std::max(1.0f, steps);
}

// a / b at most 1; a store needing nothing is full.
float Share(float a, float b) { return b > 0.0f ? std::min(1.0f, a / b) : 1.0f; }

// The food or wood one serving villager counts for: a full load of the
// town's tribe's first villager kind.
float LoadPerServer(Town* town, int32_t kind) {
  GVillagerInfo* k = FindVillagerKind(town->tribe >= 0 ? town->tribe : 0, 0);
  if (k == nullptr) return 0.0f;
  return static_cast<float>(kind == 0 ? k->MaxFoodCarried() : k->MaxWoodCarried());
}

GPlayer* OwnerRecord(Town* town) {
  return town->owner != nullptr && town->ownerNumber != kPeopleNeutralPlayer
             ? CurrentGame().World().PlayerRecord(town->ownerNumber)
             : nullptr;
}

// The workers a site's building allows (its abode kind's, at least 1).
float BuildersAllowed(BuildingSite* site) {
  auto* record = site->building != nullptr ? dynamic_cast<GAbodeInfo*>(site->building->info) : nullptr;
  const int32_t n = record != nullptr ? record->own.I32(92) : 0;
  return static_cast<float>(n > 0 ? n : 1);
}

}  // namespace

float TownDesire::StateAmount(int32_t i) const { return town != nullptr ? town->activityAmount[i] : 0.0f; }

float TownDesire::Population() const { return town != nullptr ? static_cast<float>(town->Population()) : 0.0f; }

// ---- the value rules ----

float TownDesire::Shortfall(int32_t i) const {
  Town& t = *town;
  // The small terms keep a need of 0 from dividing by zero: 40 in store of 100 needed gives 0.6,
  // nothing stored and nothing needed gives 0. A store above the need goes negative, and the
  // callers clamp it.
  if (i == kDesireFood) return 1.0f - (FoodAmount(&t) + 0.0001f) / (FoodNeeded(&t) + 0.0001f);
  const float b = std::min(3.0f, RawTotal(kDesireAbodes) + RawTotal(kDesireCivic) + RawTotal(kDesireToBuild) +
                                     RawTotal(kDesireRepairTown));
  const float adults = static_cast<float>(t.stats.adults);
  const float g = (static_cast<float>(t.stats.disciplesByRole[8]) + 0.001f) / (adults + 0.001f) + b;
  const float w = WoodAmount(&t);
  const float n = WoodNeeded(&t);
  // The missing share is multiplied by itself plus g, so a full store gives 0 however much
  // building waits. With three quarters in store and g at 1 the result is 0.25 * 1.25 = 0.3125. An
  // empty store can pass 1, which the callers clamp too.
  return (1.0f - Share(w, n)) * ((1.0f - Share(w, n)) + g);
}

// Works the food or wood desire out afresh from the current stock and serving villagers, without
// writing rawDesire or desire and without the guidance that Value may raise. Other valid desires
// return their stored value.
float TownDesire::PresentResourceDesire(int32_t i) {
  if ((i != kDesireFood && i != kDesireWood) || town == nullptr) return Valid(i) ? desire[i] : 0.0f;
  const float v = Clamp(Shortfall(i), 0.0f, 1.0f) * Info(i).TribeFactor(town->tribe);
  return Clamp(GetModifier(i) * v, -1.0f, 1.0f);
}

float TownDesire::Value(int32_t i) {
  Town& t = *town;
  const TownStats& s = t.stats;
  const float adults = static_cast<float>(s.adults);
  const float children = static_cast<float>(s.children);
  const float p = adults + children;
  switch (i) {
    case kDesireFood: {
      const float d = Shortfall(kDesireFood);
      // An owned town with about 5% or less of its food need in store asks for guidance, so Value
      // does more than return a number, and an extra call can raise the guidance again.
      if (d >= 0.95f && t.owner != nullptr)
        CurrentGame().Help().TownNeedGuidance(&t, kTownNeedFood, std::min(d, 2.0f) - 0.9f);
      return Clamp(d, 0.0f, 1.0f);
    }
    case kDesireWood: {
      const float d = Shortfall(kDesireWood);
      if (d >= 0.95f && t.owner != nullptr)
        CurrentGame().Help().TownNeedGuidance(&t, kTownNeedWood, std::min(d, 2.0f) - 1.0f);
      return Clamp(d, 0.0f, 1.0f);
    }
    case kDesirePlaytime: {
      // Play waits for the basic needs: one of these five at or above its satisfied level gives 0.
      // Otherwise the desire is a flat 0.1, and that only after turn 4000.
      for (int32_t k : {kDesireFood, kDesireWood, kDesireAbodes, kDesireCivic, kDesireToBuild})
        if (Total(k) >= Info(k).SatisfiedLevel()) return 0.0f;
      return PeopleTurn() > 4000 ? 0.1f : 0.0f;
    }
    case kDesireProtection:
      return protectionNeed;
    case kDesireMercy:
      return mercyNeed;
    case kDesireAbodes: {
      const float a = std::min(1.5f, adults / (static_cast<float>(s.adultCapacity) + 0.00001f));
      const float c = std::min(1.5f, children / (static_cast<float>(s.childCapacity) + 0.00001f));
      const float b = std::max(a, c);
      // The fourth power keeps the desire low until homes are nearly full: half full gives 0.0625
      // and full gives 1, before civic wishes and open sites damp it. At the 1.5 cap it is about
      // 5.06, so heavy crowding can outweigh the damping.
      return Clamp((1.0f - Total(kDesireCivic)) * (1.0f - RawTotal(kDesireToBuild)) * b * b * b * b, 0.0f, 1.0f);
    }
    case kDesireCivic: {
      float sum = 0.0f;
      const int32_t tribe = t.tribe >= 0 && t.tribe < 9 ? t.tribe : 0;
      for (int32_t type = 0; type < 16; ++type) {
        if (s.abodesByType[type] != 0) continue;
        const int32_t index = tribe * 16 + type;
        if (index >= kAbodeInfoCount) break;
        const auto m = static_cast<float>(AbodeInfoTable()[index].WantedAtPopulation());
        if (m < 0.0f) continue;
        // While a fifth or more of the people are homeless, types with a population threshold wait
        // for housing; those with a threshold of 0 still count.
        if (m > 0.0f && static_cast<float>(t.HomelessCount()) >= 0.2f * p) continue;
        // A type adds about 0.5 when the population reaches its threshold and more from there:
        // wanted at 20, a town of 30 adds about 0.75. A threshold of 0 adds at least 1, enough to
        // fill the capped sum.
        if (m <= p) sum += 0.5f + 0.5f * (p - m + 0.001f) / (m + 0.001f);
      }
      return std::min(1.0f, sum);
    }
    case kDesireForChildren: {
      const float a = Clamp(1.0f - RawTotal(kDesireFood), 0.0f, 1.0f);
      // No free child room makes the whole product 0; no free adult room only halves it.
      const float rc = s.children < s.childCapacity ? 1.0f : 0.0f;
      const float ra = s.adults < s.adultCapacity ? 1.0f : 0.5f;
      GPlayer* owner = OwnerRecord(&t);
      const float align = owner != nullptr ? CurrentGame().Alignment().PlayerAlignment(owner) : 0.0f;
      // The cube keeps the sign and makes mild alignment count for little: 0.5 gives a factor of
      // 1.0625, 1 gives 1.5 and -1 gives 0.5.
      const float h = owner != nullptr ? 0.5f * align * align * align : 0.0f;
      const float l = owner != nullptr ? CurrentGame().World().PlayerFactor(owner, 4) : 1.0f;
      float d = a * l * (h + 1.0f) * (1.0f - std::max(0.0f, Total(kDesireMercy))) *
                (1.0f - std::max(0.0f, Total(kDesireProtection))) * ra * rc;
      bool creche = false;
      for (MultiMapFixed* b : t.buildings)
        if (dynamic_cast<Creche*>(b) != nullptr && IsLive(b) && b->IsBuilt() != 0) creche = true;
      if (!creche) d *= 0.5f;
      return Clamp(d, 0.0f, 1.0f);
    }
    case kDesireToBuild: {
      float sum = 0.0f;
      for (GameThing* g : t.buildingSites)
        if (auto* site = dynamic_cast<BuildingSite*>(g); site != nullptr && site->building != nullptr)
          sum += site->building->GetBuildProgress();
      return std::min(1.0f, sum);
    }
    case kDesireRepairTown: {
      float sum = 0.0f;
      // Damage and unbuilt plans add up: a building in need of repair at 0.7 life and a plan at
      // 0.4 progress give 0.3 + 0.6 = 0.9. Removed buildings are left out.
      for (MultiMapFixed* b : t.buildings)
        if (IsLive(b) && b->NeedsRepair() != 0) sum += 1.0f - b->GetLife();
      for (MultiMapFixed* b : t.plannedBuildings)
        if (IsLive(b)) sum += 1.0f - b->GetBuildProgress();
      return std::min(1.0f, sum);
    }
    case kDesireForWonder: {
      const float b = t.GetBeliefIn(t.ownerNumber);
      // Unmet needs take away at most half of the belief: totals of 0.4, 0.2 and 0.2 leave 0.6 of
      // it.
      return b * (1.0f - std::min(0.5f, 0.5f * (Total(kDesireFood) + Total(kDesireWood) + Total(kDesireAbodes))));
    }
    case kDesireRelaxation: {
      DaySky& sky = CurrentGame().Sky();
      const float phase = sky.GetPhase(sky.GetTimeOfDay());
      const float width = t.info != nullptr ? 0.5f * t.info->RelaxationWidth() : 0.0f;
      const float n = GetGameDate().GetNightFade(width, width);
      return Clamp(n * std::max(0.0f, 1.0f - phase), 0.1f, 1.0f);
    }
    case kDesireSleep: {
      DaySky& sky = CurrentGame().Sky();
      const float phase = sky.GetPhase(sky.GetTimeOfDay());
      const float waking = t.info != nullptr ? t.info->WakingLevel() : 0.0f;
      const float n = GetGameDate().GetNightFade(1.0f, 0.0f + phase - waking);
      return n > 0.0f ? n * n : 0.0f;
    }
    default:  // Supply_Worship, For_Rain, For_Sun, Suppy_Workshop: boosts and cheats alone
      return 0.0f;
  }
}

float TownDesire::GetModifier(int32_t i) {
  const float p = Population();
  switch (i) {
    case kDesireFood:
      // Stock and the loads of those already serving count together: 40 stored, 2 servers at 10
      // each and 100 needed give 1 - 0.6 = 0.4. The value rule looks at the stock as well, so a
      // fuller pit lowers the food desire twice.
      return 1.0f - std::min(1.0f, (PitStock(town, 0) + LoadPerServer(town, 0) * StateAmount(i) + 0.0001f) /
                                       (FoodNeeded(town) + 0.0001f));
    case kDesireWood:
      return 1.0f - std::min(1.0f, (PitStock(town, 1) + LoadPerServer(town, 1) * StateAmount(i) + 0.0001f) /
                                       (WoodNeeded(town) + 0.0001f));
    case kDesireToBuild: {
      float working = 0.0f;
      float allowed = 0.0f;
      for (GameThing* g : town->buildingSites) {
        auto* site = dynamic_cast<BuildingSite*>(g);
        if (site == nullptr) continue;
        allowed += BuildersAllowed(site);
        for (Villager* v : town->Villagers())
          if (v->buildingSite == site) working += 1.0f;
      }
      // With no sites the two small terms cancel to 1 and the factor is 0. Two workers on sites
      // that allow four give about 0.5.
      return 1.0f - std::min(1.0f, (0.0001f + working) / (0.0001f + allowed));
    }
    default:
      // The share of the population not yet serving: 5 of 20 gives 0.75. The small term keeps an
      // empty town from dividing by zero.
      return 1.0f - std::min(1.0f, StateAmount(i) / (p + 0.00001f));
  }
}

// ---- the turn ----

float TownDesire::ComputeDesire(int32_t i) {
  if (!Valid(i) || !kRows[i].hasValue || town == nullptr) return 0.0f;
  const float v = Value(i) * Info(i).TribeFactor(town->tribe);
  // The raw value is kept before the modifier and the clamp: a value of 0.8 with a modifier of 0.5
  // stores 0.8 here and returns 0.4. GetWorkPressure sums these unreduced figures.
  rawDesire[i] = v;
  return Clamp(GetModifier(i) * v, -1.0f, 1.0f);
}

void TownDesire::EvaluateDesire(int32_t i) {
  if (town == nullptr || !Valid(i)) return;
  // A negative amount is reset in the town itself before it is copied; Choose later measures newly
  // serving villagers against this copy.
  if (town->activityAmount[i] < 0.0f) town->activityAmount[i] = 0.0f;
  previousAmount[i] = town->activityAmount[i];
  previousCount[i] = town->activityCount[i];
  const TownStats& s = town->stats;
  switch (i) {
    case kDesireAbodes: {
      haveCount[i] = static_cast<float>(s.abodesWithRoom);
      const float dwellings = static_cast<float>(s.abodesWithRoom);
      const float perDwelling = s.abodesWithRoom != 0 ? static_cast<float>(s.adults + s.children) / dwellings : 0.0f;
      const float room = static_cast<float>(s.adultCapacity + s.childCapacity);
      plannedCount[i] = static_cast<float>(static_cast<uint32_t>((perDwelling + dwellings + 0.001f) / (room + 0.001f)));
      break;
    }
    case kDesireCivic:
      haveCount[i] = static_cast<float>(s.specialAbodes);
      plannedCount[i] = static_cast<float>(s.plannedKindA);
      break;
    case kDesireSupplyWorship: {
      StoragePit* pit = town->GetStoragePit();
      haveCount[i] = pit != nullptr && town->worshipSite != nullptr ? static_cast<float>(static_cast<uint32_t>(pit->stock[0])) : 0.0f;
      plannedCount[i] = static_cast<float>(static_cast<uint32_t>(std::max(0, town->GetWorshipSiteFoodNeed())));
      break;
    }
    default:
      break;
  }
  desire[i] = ComputeDesire(i);
  // The sum is cut back to a whole number after each desire, so a counter at 10 stays 10 after
  // adding 0.7. Adding the desires up first would give another result, and the evaluation order
  // counts too.
  if (People* people = BoundPeople())
    people->desireSyncCounter = static_cast<int32_t>(static_cast<float>(people->desireSyncCounter) + desire[i]);
}

void TownDesire::Update() {
  if (town == nullptr) return;
  surplus = Population();  // no further counts are kept against it
  // Value reads the totals of other rows while this loop runs, so changing the index order can
  // change the results.
  for (int32_t i = 0; i < kTownDesires; ++i) EvaluateDesire(i);
  // Largest first; equal sums keep the index order, so every machine
  // gets the same order.
  for (int32_t i = 0; i < kTownDesires; ++i) {
    byTotal[i] = {boost[i] + cheat[i], Total(i), i};
    byRawTotal[i] = {cheat[i], RawTotal(i), i};
  }
  const auto larger = [](const TownDesireEntry& a, const TownDesireEntry& b) { return a.total > b.total; };
  std::stable_sort(byTotal, byTotal + kTownDesires, larger);
  std::stable_sort(byRawTotal, byRawTotal + kTownDesires, larger);
  LogDesires();
  if (PeopleTurn() % 50 != 0 || town->owner == nullptr) return;
  const float scale = town->info != nullptr && town->info->UnhappinessScale() != 0.0f ? town->info->UnhappinessScale() : 1.0f;
  // Food counts double, and of each paired need only the stronger counts. Abodes 0.4, civic 0.2,
  // food 0.3, wood 0.1, mercy 0 and protection 0.2 on a scale of 2 give 0.65, sampled as a
  // happiness of 0.35.
  const float u = (std::max(RawTotal(kDesireAbodes), RawTotal(kDesireCivic)) + 2.0f * RawTotal(kDesireFood) +
                   RawTotal(kDesireWood) + std::max(RawTotal(kDesireMercy), RawTotal(kDesireProtection))) /
                  scale;
  CurrentGame().Statistics().AddHappinessSample(town->owner, 1.0f - u);
  const float threshold = town->info != nullptr ? town->info->UnhappinessThreshold() : 0.0f;
  if (u > threshold) CurrentGame().Help().TownNeedGuidance(town, kTownNeedHappiness, u - 0.6f);
}

// ---- what the villagers and the gods ask ----

int32_t TownDesire::GetStrongestDesire() const {
  int32_t best = -1;
  for (int32_t i = 0; i < kTownDesires; ++i)
    if (desire[i] > 0.0f && (best < 0 || desire[i] > desire[best])) best = i;
  return best;
}

int32_t TownDesire::GetTopRawDesireAbove(float level) const {
  return byRawTotal[0].total >= level ? byRawTotal[0].index : -1;
}

const TownDesireEntry& TownDesire::GetEntryByTotal(int32_t n) const { return byTotal[Valid(n) ? n : 0]; }

bool TownDesire::Serves(int32_t i, bool child) {
  return Valid(i) && kRows[i].task != nullptr && (!child || kRows[i].child);
}

int TownDesire::Choose(bool child, float margin, const std::function<int(int32_t)>& task) {
  if (margin == 0.0f) margin = 0.001f;
  const float p = Population();
  for (const TownDesireEntry& e : byTotal) {
    const int32_t i = e.index;
    if (!Valid(i)) continue;
    const float t = std::min(1.0f, margin + Info(i).SatisfiedLevel());
    if (!Serves(i, child)) continue;
    // Villagers who took the desire up since its last evaluation weaken it at once, so one turn's
    // choices spread over several jobs: 5 newcomers among 20 people turn a total of 0.8 into 0.6.
    const float taken = std::max(0.0f, StateAmount(i) - previousAmount[i]);
    const float u = 1.0f - std::min(1.0f, taken / (p + 0.00001f));
    // The walk runs from the largest total down, and the first servable desire that does not beat
    // its threshold ends the search; rows this villager cannot serve are skipped before the test.
    // With a satisfied level of 0.4 and a margin of 0.1, the weakened total must exceed 0.5.
    if (u * e.total <= t) return 0;
    if (task(i) == 1) return 1;
  }
  return 0;
}

int TownDesire::ChooseFor(Villager* villager, float margin) {
  if (villager == nullptr) return 0;
  // The member pointer is never null here, because Choose calls the task only after Serves has
  // checked it.
  return Choose(villager->IsChild() != 0, margin, [villager](int32_t i) { return (villager->*(kRows[i].task))(); });
}

float TownDesire::GetExcess(int32_t i) const {
  if (!Valid(i)) return 0.0f;
  const float e = Total(i) - TownDesireInfoTable()[i].SatisfiedLevel();
  return e < 0.0f ? 0.0f : e;
}

float TownDesire::GetWorkPressure() const {
  float sum = 0.0f;
  for (int32_t i : {kDesireFood, kDesireWood, kDesireProtection, kDesireMercy, kDesireAbodes, kDesireCivic,
                    kDesireSupplyWorship, kDesireToBuild, kDesireRepairTown, kDesireSupplyWorkshop})
    sum += rawDesire[i];
  // Raw values are summed, so the modifier for villagers already at work does not lower the
  // pressure. A sum of 2 gives 0.4, and the ceiling is reached at 5.
  return Clamp(0.2f * sum, 0.0f, 1.0f);
}

// Each call moves the neglect counters by one step, so the pace of the calls matters: a second
// call in the same turn would age the neglect twice.
float TownDesire::GetAlignmentPressure() {
  if (town == nullptr) return 0.0f;
  // The people of every player's towns.
  float everyone = 0.0f;
  if (People* people = BoundPeople())
    for (Town* t : people->towns)
      if (IsLive(t) && t->owner != nullptr) everyone += static_cast<float>(t->Population());
  const float p = Population();
  float sum = 0.0f;
  for (int32_t i = 0; i < kTownDesires; ++i) {
    const GTownDesireInfo& info = Info(i);
    const float total = Total(i);
    if (total > info.NeglectLevel()) {
      ++neglect[i];
      const float h = info.NeglectTurns() > 0
                          ? std::min(1.0f, static_cast<float>(neglect[i]) / static_cast<float>(info.NeglectTurns()))
                          : 1.0f;
      if (everyone != 0.0f) {
        // Cubing h makes short neglect cheap. At 50 of 100 turns h is 0.5 and its cube 0.125; with
        // a factor of 0.2, a total of 0.8 and 30 of 120 people the change is 0.005.
        const float change = h * h * h * info.NeglectFactor() * total * p / everyone;
        if (town->owner != nullptr) CurrentGame().Alignment().TownNeglectChange(town->owner, town, i, change);
        sum += change;
      }
    } else if (neglect[i] > 0) {
      // Neglect fades one step per call. The counter has no ceiling, though h does, so a long
      // neglect takes as long to wear off.
      --neglect[i];
    }
  }
  const float scale = town->info != nullptr ? town->info->AlignmentScale() : 0.0f;
  return Clamp(sum, -1.0f, 1.0f) * scale;
}

// ---- text ----

void TownDesire::WriteSetup(std::string* out, int32_t townNumber) const {
  if (out == nullptr) return;
  char line[160];
  for (int32_t i = 0; i < kTownDesires; ++i) {
    if (boost[i] == 0.0f) continue;
    std::snprintf(line, sizeof line, "TOWN_DESIRE_BOOST(%d, \"%s\", %f)\n", townNumber, TownDesireName(i),
                  static_cast<double>(boost[i]));
    *out += line;
  }
}

void TownDesire::LogDesires() {
  People* people = BoundPeople();
  if (people == nullptr || people->desireLog == nullptr) return;
  std::string& log = *people->desireLog;
  char word[32];
  std::snprintf(word, sizeof word, "DESIRES: on game turn %d\n", PeopleTurn());
  log += word;
  const auto put = [&log, &word](const char* head, const auto& values) {
    log += head;
    for (int32_t i = 0; i < kTownDesires; ++i) {
      uint32_t bits = 0;
      // Floats are logged as their bit patterns, so two logs show even the smallest difference:
      // 1.0 prints as 3f800000 and 0.5 as 3f000000.
      if constexpr (std::is_same_v<std::decay_t<decltype(values[0])>, float>) std::memcpy(&bits, &values[i], 4);
      else bits = static_cast<uint32_t>(values[i]);
      std::snprintf(word, sizeof word, "%x ", bits);
      log += word;
    }
  };
  put("DesireCheat: ", cheat);
  put("\nDesireBoost: ", boost);
  put("\nDesire: ", desire);
  put("\nRawDesire: ", rawDesire);
  float amounts[kTownDesires];
  int32_t counts[kTownDesires];
  for (int32_t i = 0; i < kTownDesires; ++i) {
    amounts[i] = StateAmount(i);
    counts[i] = town != nullptr ? static_cast<int32_t>(town->activityCount[i]) : 0;
  }
  put("\nVillagerStateAmount: ", amounts);
  put("\nVillagerStateCount: ", counts);
  log += "\n";
}

std::string TownDesire::DebugText() const {
  std::string text;
  char line[256];
  for (const TownDesireEntry& e : byTotal) {
    const int32_t i = Valid(e.index) ? e.index : 0;
    std::snprintf(line, sizeof line, "%s: Desire=%f, Amount=%f, Desired=%f, State=%f, Count=%f, Unmodified=%f\n",
                  TownDesireName(i), static_cast<double>(Total(i)), static_cast<double>(haveCount[i]),
                  static_cast<double>(plannedCount[i]), static_cast<double>(StateAmount(i)),
                  static_cast<double>(town != nullptr ? town->activityCount[i] : 0.0f), static_cast<double>(desire[i]));
    text += line;
  }
  return text;
}

// ---- the saved record ----

namespace {

// An array of 17 four-byte entries: its count, then the entries.
template <class T>
void DesireArray(GameArchive& ar, T (&values)[kTownDesires], const char* what) {
  int32_t n = kTownDesires;
  ar.Field(n);
  // The count is checked before the entries are read; a record of another length would otherwise
  // shift everything read after it.
  if (ar.Reading() && ar.Ok() && n != kTownDesires) {
    ar.Fail(std::string(what) + ": " + std::to_string(n) + " entries, not 17");
    return;
  }
  ar.Fields(values);
}

void OrderArray(GameArchive& ar, TownDesireEntry (&order)[kTownDesires], const char* what) {
  int32_t n = kTownDesires;
  ar.Field(n);
  if (ar.Reading() && ar.Ok() && n != kTownDesires) {
    ar.Fail(std::string(what) + ": " + std::to_string(n) + " entries, not 17");
    return;
  }
  for (TownDesireEntry& e : order) {
    ar.Field(e.offset);
    ar.Field(e.total);
    ar.Field(e.index);
  }
  // The indices are checked on load because GetTopRawDesireAbove hands them out without a test of
  // its own.
  if (ar.Reading() && ar.Ok())
    for (const TownDesireEntry& e : order)
      if (!TownDesire::Valid(e.index)) {
        ar.Fail(std::string(what) + ": desire " + std::to_string(e.index) + " is not one of the 17");
        return;
      }
}

}  // namespace

void TownDesire::Archive(GameArchive& ar) {
  // The same calls read and write, so their order is the layout of the record; the spares hold
  // their places in it and must stay.
  DesireArray(ar, spareA, "town desire spares");
  DesireArray(ar, spareB, "town desire spares");
  DesireArray(ar, cheat, "town desire cheats");
  DesireArray(ar, boost, "town desire boosts");
  DesireArray(ar, desire, "town desires");
  ar.Field(spareValue);
  ar.Thing(town);
  ar.Field(surplus);
  DesireArray(ar, rawDesire, "town raw desires");
  DesireArray(ar, haveCount, "town desire counts");
  DesireArray(ar, plannedCount, "town desire plans");
  DesireArray(ar, spareC, "town desire spares");
  OrderArray(ar, byTotal, "town desire order");
  OrderArray(ar, byRawTotal, "town raw desire order");
  DesireArray(ar, neglect, "town desire neglect");
  DesireArray(ar, previousAmount, "town desire amounts");
  DesireArray(ar, previousCount, "town desire counts");
  // The villagers' state amounts and counts: the loaded villagers count
  // themselves in again, so a read drops the saved ones.
  float amounts[kTownDesires] = {};
  int32_t counts[kTownDesires] = {};
  if (!ar.Reading() && town != nullptr)
    for (int32_t i = 0; i < kTownDesires; ++i) {
      amounts[i] = town->activityAmount[i];
      counts[i] = static_cast<int32_t>(town->activityCount[i]);
    }
  // On a read these two calls still run, into locals that are then dropped, to move the archive
  // past the saved entries. A record written without a town holds zeros here.
  DesireArray(ar, amounts, "town desire state amounts");
  DesireArray(ar, counts, "town desire state counts");
}
