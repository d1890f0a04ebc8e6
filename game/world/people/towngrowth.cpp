// The town's growth: how much it needs one more building of a kind, which
// plan it starts, the kind and angle it picks for a place, and the building
// sites it keeps (which builders take up and which are still unfinished).
// Game state: the plans and sites are walked in list order; the one chance
// draw (the first angle tried) is the synchronized generator's.
#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/townkinds.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/plannedmultimapfixed.h"

namespace {

using townkinds::AbodeKindOf;
using townkinds::KindCode;

constexpr float kPi = 3.14159265f;

bool IsLive(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }
constexpr int32_t kTribeTypes = 16;
constexpr int32_t kWonderType = 10;
constexpr int32_t kWorkshopType = 9;
// Indexes both the town's desires and TownDesireInfoTable, so it must stay equal to
// kDesireForWonder.
constexpr int32_t kWonderDesire = 14;

// Stand-in: football is allowed in every game (the game keeps no football switch). Replaced by: the game
// settings (the football switch).
bool FootballAllowed() { return true; }

// The kind table holds sixteen rows per tribe, so the remainder is the type: row 35 is type 3 of
// tribe 2. A kind outside the tribal rows gives -1, which callers must test before indexing by
// type.
int32_t TypeOf(GAbodeInfo* kind) {
  const int32_t index = TribalAbodeIndex(kind);
  return index >= 0 ? index % kTribeTypes : -1;
}

// The reverse of TypeOf: tribe 2 and type 3 give row 35. A tribe outside 0..8 falls back to tribe
// 0, and a row outside the table gives null.
GAbodeInfo* TribeKind(int32_t tribe, int32_t type) {
  const int32_t index = (tribe >= 0 && tribe < 9 ? tribe : 0) * kTribeTypes + type;
  return index >= 0 && index < kAbodeInfoCount ? &AbodeInfoTable()[index] : nullptr;
}

// The footprint radius of a plan's kind (the object record's radius) at the plan's scale.
float PlanRadius(PlannedMultiMapFixed* plan) {
  constexpr uint32_t kObjectRadius = 188;
  return plan->info != nullptr ? plan->info->own.F32(kObjectRadius) * plan->scale : 0.0f;
}

bool HasBuildingOfKind(const Town& town, int32_t kind) {
  for (MultiMapFixed* b : town.buildings)
    if (IsLive(b) && KindCode(b) == kind) return true;
  return false;
}

}  // namespace

// ---- needs ----

float Town::GetBuildingNeed(GAbodeInfo* kindInfo, int32_t level) {
  // Starts from the kind's base need, adjusts or refuses it by kind, shares it among open sites,
  // then lowers it by level. Level 0 is how the plan search asks and skips the level rules; a
  // place search passes a real level.
  if (kindInfo == nullptr) return 0.0f;
  const int32_t kind = kindInfo->AbodeKind();
  const float base = kindInfo->BaseNeed();
  // A base need of 0 switches the kind off altogether, even a wonder at level 7.
  if (base == 0.0f) return 0.0f;
  // Counts the listed sites whose building is of this kind; a site without a building does not
  // count.
  int32_t sites = 0;
  for (GameThing* g : buildingSites)
    if (auto* site = dynamic_cast<BuildingSite*>(g))
      if (MultiMapFixed* b = site->GetBuilding(); b != nullptr && KindCode(b) == kind) ++sites;
  const bool neutral = ownerNumber == kPeopleNeutralPlayer;
  const bool totem = HasBuildingOfKind(*this, kAbodeKindTotem);
  float need = base;
  bool divide = true;
  switch (kind) {
    case 2: {
      // Places left once the homeless are housed; negative means too few. With 40 people the step
      // is 5, so at level 0 a town with 6 places to spare wants no home, while one with 5 still
      // does.
      const int32_t free = static_cast<int32_t>(stats.freeAdultPlaces) - homelessCount;
      const int32_t step = Population() / 10 + 1;
      if (free > step && level == 0) return 0.0f;
      if (free < 0) {
        const int32_t over = -free;
        // Three adults over with a step of 5 add 0.6 to the base, and the sum is capped at 0.8.
        need = std::min(0.8f, base + static_cast<float>(over) / static_cast<float>(step));
        const float b = static_cast<float>(std::min(over, 10));
        const auto c = static_cast<float>(kindInfo->MaxAdults());
        // Favours the home whose size fits the overflow. The final factor is 1.0 when its places
        // equal the overflow (counted up to 10), 0.9 for 3 people in a home for 6, and 0.7 for 10
        // people in a home for 5.
        const float m = b > c ? 0.2f * c / b : (c > 0.0f ? 0.2f * b / c + 0.2f : 0.2f);
        need *= m + 0.6f;
      }
      const int32_t type = TypeOf(kindInfo);
      const float n = type >= 0 ? static_cast<float>(stats.abodesByType[type]) : 0.0f;
      // Homes of the same type already standing make another less wanted: 4 of them leave 60% of
      // the need, 9 leave 10%. The divisor stays above n, so the need shrinks but never reaches
      // zero here.
      need -= need / std::max(n + 1.0f, 10.0f) * n;
      break;
    }
    case kAbodeKindTotem:
      if (neutral || totem || sites > 0 || centre != nullptr) return 0.0f;
      break;
    case kAbodeKindStoragePit:
      if (GetStoragePit() != nullptr || sites > 0) return 0.0f;
      break;
    case kAbodeKindCreche:
      if (currentCreche != nullptr || sites > 0) return 0.0f;
      break;
    case kAbodeKindWorkshop:
      if (neutral) return 0.0f;
      // A further workshop is discouraged, not refused. The division by sites below comes on top,
      // so two open sites leave a quarter of the base.
      if (stats.abodesByType[kWorkshopType] != 0 || sites > 0) need *= 0.5f;
      break;
    case kAbodeKindWonder:
      // From level 7 the wonder's need is fixed at 1 and open sites do not divide it, though the
      // level reduction at the end still applies. Below that it follows the town's wonder desire
      // and is 0 until the desire reaches its satisfied level.
      if (level >= 7) {
        need = 1.0f;
        divide = false;
      } else {
        const float t = desires.RawTotal(kWonderDesire);
        need = t >= TownDesireInfoTable()[kWonderDesire].SatisfiedLevel() ? t * base : 0.0f;
      }
      break;
    case kAbodeKindGraveyard:
      if (currentGraveyard != nullptr || graveyardCount > 0) return 0.0f;
      break;
    case kAbodeKindTownCentre:
      if (centre != nullptr || sites > 0 || totem) return 0.0f;
      break;
    case kAbodeKindFootball:
      if (!FootballAllowed()) return 0.0f;
      if (HasBuildingOfKind(*this, kAbodeKindFootball) || sites > 0) return 0.0f;
      break;
    case kAbodeKindSpellDispenser:
      // Wanted only once the town has its centre, storage pit, graveyard, creche and a workshop.
      if (centre == nullptr || GetStoragePit() == nullptr || graveyardCount == 0 || currentCreche == nullptr ||
          workshops.empty())
        return 0.0f;
      break;
    default:
      break;
  }
  // One open site leaves the need as it is; two halve it.
  if (divide && sites > 0) need /= static_cast<float>(sites);
  if (level != 0) {
    if (level < kindInfo->MinLevel()) return 0.0f;
    // Each level above the kind's minimum takes off 30% of the need, so a higher level leans
    // towards kinds that require it. With minimum 2, level 4 and need 0.5, 0.3 comes off and 0.2
    // stays; four levels above leaves 0.
    const float d = static_cast<float>(level - kindInfo->MinLevel()) * 0.3f * need;
    need -= std::min(d, need);
  }
  return need;
}

// ---- plans ----

PlannedMultiMapFixed* Town::FindMostNeededPlan(float* need, uint32_t kindMask) {
  PlannedMultiMapFixed* best = nullptr;
  float bestNeed = 0.0f;
  for (PlannedMultiMapFixed* plan : plans) {
    GAbodeInfo* kind = AbodeKindOf(plan);
    // The kind code is tested as bits against the mask, so a kind with code 0 never passes.
    if (!IsLive(plan) || kind == nullptr || (static_cast<uint32_t>(kind->AbodeKind()) & kindMask) == 0) continue;
    const float n = GetBuildingNeed(kind, 0);
    // Strictly greater, so the first plan in list order wins a tie and a plan with no need is
    // never returned.
    if (n > bestNeed) {
      bestNeed = n;
      best = plan;
    }
  }
  if (need != nullptr) *need = bestNeed;
  return best;
}

int Town::StartMostNeededPlan(uint32_t kindMask) {
  PlannedMultiMapFixed* plan = FindMostNeededPlan(nullptr, kindMask);
  return plan != nullptr && StartBuildingSiteFor(plan) != nullptr ? 1 : 0;
}

BuildingSite* Town::StartBuildingSiteFor(PlannedMultiMapFixed* plan) {
  if (!IsLive(plan)) return nullptr;
  // Read before the site is created, so nothing here touches the plan after that call.
  const int32_t mark = plan->spareValue;
  BuildingSite* site = plan->CreateBuildingSite();
  if (site == nullptr) return nullptr;
  // A site that came without a building is removed before the town lists it.
  if (site->GetBuilding() == nullptr) {
    site->Remove(false);
    return nullptr;
  }
  site->startMark = mark;
  AddBuildingSite(site);
  return site;
}

BuildingSite* Town::StartBuildingSiteFor(MultiMapFixed* building) {
  if (!IsLive(building)) return nullptr;
  // A building that already has a site keeps it; a second one is not made.
  BuildingSite* site = building->buildingSite;
  if (site == nullptr) site = building->CreateBuildingSite();
  if (site == nullptr) return nullptr;
  AddBuildingSite(site);
  return site;
}

int Town::FindBuildingPlace(BuildingPlan* out, const MapCoords& at, int32_t level, uint32_t footprintFlags,
                            int32_t tribeOverride, int32_t abodeType, bool ignoreFootprint) {
  // One draw per call, whatever the outcome. The generator is synchronized, so drawing more, less
  // or conditionally would put machines out of step. Eight turns of 45 degrees from here cover the
  // full circle, and the first angle with any need is taken, not the best of the eight.
  float angle = GameFloatRand(2.0f * kPi, __FILE__, __LINE__);
  for (int32_t i = 0; i < 8; ++i, angle += kPi / 4.0f) {
    BuildingPlan tried;
    if (ChooseBuildingForPlace(&tried, at, angle, 1.0f, level, footprintFlags, tribeOverride, abodeType,
                               ignoreFootprint) > 0.0f) {
      if (out != nullptr) *out = tried;
      return 1;
    }
  }
  return 0;
}

// Tries one type, or all sixteen when abodeType is negative, and returns the highest need found.
// At 0 nothing fits and `out` is left untouched.
float Town::ChooseBuildingForPlace(BuildingPlan* out, const MapCoords& at, float angle, float size, int32_t level,
                                   uint32_t /*footprintFlags*/, int32_t tribeOverride, int32_t abodeType,
                                   bool ignoreFootprint) {
  float best = 0.0f;
  const int32_t first = abodeType >= 0 ? abodeType : 0;
  const int32_t last = abodeType >= 0 ? abodeType : kTribeTypes - 1;
  for (int32_t type = first; type <= last && type < kTribeTypes; ++type) {
    float s = size;
    int32_t t = tribe;
    if (type == kWonderType) {
      // A wonder ignores the size passed in and takes its own from the support around the place.
      // It is also the only type that tribeOverride affects.
      s = GetWonderSize(at);
      if (tribeOverride != -1) t = tribeOverride;
    }
    GAbodeInfo* kind = TribeKind(t, type);
    // A kind with minimum level 0 is never chosen by place.
    if (kind == nullptr || kind->MinLevel() == 0 || level < kind->MinLevel()) continue;
    if (!ignoreFootprint && !Abode::CanBuildAt(kind, at, angle, s)) continue;
    const float need = GetBuildingNeed(kind, level);
    if (need > best) {
      best = need;
      if (out != nullptr) *out = BuildingPlan{kind, angle, s};
    }
  }
  return best;
}

float Town::GetWonderSize(const MapCoords& at) {
  const float s = GetWonderSupport(at);
  // The curve peaks at 2.5 when the support is 5 and would fall beyond it, so larger support is
  // held just under the peak. A support of 2 gives 1.6.
  return s >= 5.0f ? 2.4999999627f : s * (1.0f - 0.1f * s);
}

float Town::GetWonderSupport(const MapCoords& at) {
  const float total = desires.Total(kWonderDesire);
  float support = total;
  // A stronger desire reaches further for abodes, but never less than 15.
  const float radius = std::max(15.0f, 15.0f * total);
  GMap* map = TheGameMap();
  // Clearing the low 16 bits gives the cell's corner; 65536 is one cell, the stride of the spiral
  // below.
  MapCoords cell(at.x & ~0xFFFF, at.z & ~0xFFFF, 0.0f);
  int32_t turn = 1;
  int32_t leg = 1;
  const int32_t steps = SquaredStep(radius);
  for (int32_t i = 0; i < steps && map != nullptr; ++i) {
    for (Object* o = map->FindObjectInCell(cell, -1, nullptr); o != nullptr; o = map->FindObjectInCell(cell, -1, o))
      if (MapDistance(at, o->position) < radius)
        if (Abode* abode = o->AsAbode()) support += abode->GetWorth();
    const CellStep step = SpiralSearchStep(&turn, &leg);
    cell.x += static_cast<int32_t>(step.dx) * 65536;
    cell.z += static_cast<int32_t>(step.dz) * 65536;
  }
  // The desire can be negative; the floor keeps a wonder's size above zero.
  return std::max(support, 0.25f);
}

PlannedMultiMapFixed* Town::FindPlanNear(const MapCoords& at, float margin, bool onlyMarked) {
  PlannedMultiMapFixed* best = nullptr;
  float bestGap = margin;
  for (PlannedMultiMapFixed* plan : plans) {
    if (!IsLive(plan) || (onlyMarked && plan->spareValue == 0)) continue;
    // The margin counts here and again as the starting limit: a plan of radius 3 with margin 1 is
    // found up to a distance of 5. Inside the footprint the gap is negative, and the later plan
    // wins a tie.
    const float gap = MapDistance(at, plan->position) - (PlanRadius(plan) + margin);
    if (gap <= bestGap) {
      bestGap = gap;
      best = plan;
    }
  }
  return best;
}

void Town::StartPlanAt(const MapCoords& at, int32_t value) {
  // The towns are gathered first, so starting sites cannot disturb the walk over them.
  std::vector<Town*> towns;
  for (GameThing* g = CurrentGame().Towns().NextGameTown(nullptr); g != nullptr;
       g = CurrentGame().Towns().NextGameTown(g))
    if (auto* t = dynamic_cast<Town*>(g)) towns.push_back(t);
  for (Town* t : towns) {
    PlannedMultiMapFixed* plan = t->FindPlanNear(at, 1.0f, false);
    if (plan == nullptr) continue;
    // Must be set before the start, which copies it to the site as startMark.
    plan->spareValue = value;
    t->StartBuildingSiteFor(plan);
  }
}

// ---- sites ----

int Town::CancelBuildingSiteOf(MultiMapFixed* building) {
  BuildingSite* site = FindBuildingSiteOf(building);
  if (site == nullptr) return 0;
  RemoveBuildingSite(site);
  return 1;
}

BuildingSite* Town::FindBuildingSiteOf(MultiMapFixed* building) {
  if (building == nullptr) return nullptr;
  for (GameThing* g : buildingSites)
    if (auto* site = dynamic_cast<BuildingSite*>(g); site != nullptr && site->GetBuilding() == building) return site;
  return nullptr;
}

bool Town::IsUnfinishedSite(GameThing* thing) {
  // Listed first: a thing the town does not list is not looked into.
  if (thing == nullptr || std::find(buildingSites.begin(), buildingSites.end(), thing) == buildingSites.end())
    return false;
  auto* site = dynamic_cast<BuildingSite*>(thing);
  if (site == nullptr) return false;
  MultiMapFixed* b = site->GetBuilding();
  // A finished building that has been damaged counts as unfinished again, so its site still has
  // work.
  return b != nullptr && !(b->IsBuilt() != 0 && b->IsUndamaged() != 0);
}

BuildingSite* Town::FindNearestSite(const MapCoords& from, bool includeUnready) {
  BuildingSite* best = nullptr;
  float bestScore = 99999.0f;
  for (GameThing* g : buildingSites) {
    auto* site = dynamic_cast<BuildingSite*>(g);
    MultiMapFixed* b = site != nullptr ? site->GetBuilding() : nullptr;
    if (b == nullptr || (!includeUnready && site->NeedsBuilders() == 0)) continue;
    float gap = MapDistance(from, b->position) - b->GetRadius();
    if (gap < 0.0f) gap = 0.0f;
    // A finished building is weighed by its life, one under construction by its progress.
    const float progress = b->IsBuilt() != 0 ? b->GetLife() : b->GetBuildProgress();
    // Less complete sites draw builders from further off: a gap of 10 at progress 0 scores 1, the
    // same as a gap of 1 at progress 1. Standing within the radius scores 0, and the first such
    // site in the list wins.
    const float score = gap * (0.9f * progress + 0.1f);
    if (score < bestScore) {
      bestScore = score;
      best = site;
    }
  }
  return best;
}

// ---- households ----

namespace {

// How far one abode leans from the town's averages. Leanings of two abodes that cancel when added
// mark a good pair for an exchange.
struct Household {
  Abode* abode;
  float sex;       // the town's men-to-women ratio less the abode's
  float fullness;  // the town's fullness less the abode's
  // Fullness weighs half as much as sex: 0.3 and 0.8 give a length of 0.5.
  float Length() const { return std::sqrt(sex * sex + 0.25f * fullness * fullness); }
};

// The small addend avoids dividing by zero: 0 to 0 gives 1, and 3 to 0 gives about 3001.
float Ratio(float a, float b) { return (a + 0.001f) / (b + 0.001f); }

float FullnessOf(Abode* abode) {
  auto* record = dynamic_cast<GAbodeInfo*>(abode->info);
  const int32_t places = record != nullptr ? record->MaxAdults() : 0;
  // An abode without adult places counts as full, so HasAdultRoom refuses it.
  return places > 0 ? static_cast<float>(abode->adults) / static_cast<float>(places) : 1.0f;
}

// An adult of the sex (0 men, 1 women) in the abode whose state lets the
// town move it; null for none.
Villager* MovableOfSex(Abode* abode, int32_t sex) {
  for (Villager* v : abode->inhabitants) {
    if (v == nullptr || v->IsActive() == 0 || v->IsChild() != 0) continue;
    if ((v->IsMale() != 0 ? 0 : 1) != sex) continue;
    GVillagerStateTableInfo* row = Villager::StateInfo(v->GetEffectiveState());
    if (row != nullptr && (row->Word(46) & 1) != 0) return v;
  }
  return nullptr;
}

bool HasAdultRoom(Abode* abode) { return FullnessOf(abode) < 1.0f; }

}  // namespace

// Makes at most one change per call, either a four-way swap or a single move, and returns; evening
// out a town takes repeated calls.
void Town::BalanceHouseholds() {
  const float townSex = Ratio(static_cast<float>(stats.bySex[0]), static_cast<float>(stats.bySex[1]));
  const float townFull = Ratio(static_cast<float>(stats.adults), static_cast<float>(stats.adultCapacity));
  std::vector<Household> homes;
  for (MultiMapFixed* b : buildings) {
    Abode* abode = IsLive(b) ? b->AsAbode() : nullptr;
    auto* record = abode != nullptr ? dynamic_cast<GAbodeInfo*>(abode->info) : nullptr;
    if (record == nullptr || abode->IsBuilt() == 0 || record->MaxAdults() <= 0) continue;
    const auto men = static_cast<float>(abode->adultMales);
    const float women = static_cast<float>(abode->adults) - men;
    homes.push_back({abode, townSex - Ratio(men, women), townFull - FullnessOf(abode)});
  }
  // Most unbalanced first. The stable sort keeps equals in building order, so the choice does not
  // depend on the sort's implementation.
  std::stable_sort(homes.begin(), homes.end(),
                   [](const Household& a, const Household& b) { return a.Length() > b.Length(); });
  for (std::size_t i = 0; i < homes.size(); ++i) {
    const Household& h = homes[i];
    const Household* best = nullptr;
    float bestLength = 0.0f;
    // Looks only at later homes, so each pair is weighed once. The best partner is the one whose
    // leanings cancel most: +0.4 and -0.4 in sex add up to 0.
    for (std::size_t j = i + 1; j < homes.size(); ++j) {
      const Household sum{nullptr, h.sex + homes[j].sex, h.fullness + homes[j].fullness};
      if (best == nullptr || sum.Length() < bestLength) {
        best = &homes[j];
        bestLength = sum.Length();
      }
    }
    if (best == nullptr) continue;
    // The fuller abode has the smaller (more negative) fullness imbalance.
    const Household& fuller = h.fullness < best->fullness ? h : *best;
    const Household& emptier = &fuller == &h ? *best : h;
    // When both homes lean the same way in fullness, or the emptier has no room, a single move
    // would not help. A swap leaves both headcounts as they were.
    if ((h.fullness >= 0.0f) == (best->fullness >= 0.0f) || !HasAdultRoom(emptier.abode)) {
      Villager* a = MovableOfSex(h.abode, 0);
      Villager* b = MovableOfSex(best->abode, 0);
      Villager* c = MovableOfSex(h.abode, 1);
      Villager* d = MovableOfSex(best->abode, 1);
      // All four must be found before anyone moves, or the swap could stop halfway. Otherwise the
      // next household is tried.
      if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) continue;
      // A man of each goes to the other, and a woman likewise.
      a->ChangeTown(best->abode);
      b->ChangeTown(h.abode);
      c->ChangeTown(best->abode);
      d->ChangeTown(h.abode);
      return;
    }
    // The sex the emptier abode lacks: men when the town has more men to
    // women than it does.
    const int32_t sex = emptier.sex > 0.0f ? 0 : 1;
    if (Villager* v = MovableOfSex(fuller.abode, sex)) {
      v->ChangeTown(emptier.abode);
      return;
    }
  }
}
