// The town's searches and questions: the food jobs' workplaces (the best
// field, fish farm and free flock), its flocks by kind, the field that most
// needs work, the computer player's target, the gathering point, a building
// of a kind, whether it has a standing or a civic building, the season of
// the fields, the most recent impression a player made, a disciple's
// desire effect, the workshops' say on a scaffold, and the town's own
// forest gathered from the lone trees about it.
// GAME STATE: the things come in the town's list order (the fields, fish
// farms and flocks through the job sites' provider); ties as each says.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/world/animals/animal.h"
#include "game/world/forests/forest.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/townkinds.h"
#include "game/world/people/towndesires.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/plannedmultimapfixed.h"
#include "game/world/trees/tree.h"

namespace {

using townkinds::AbodeKindOf;
using townkinds::KindCode;

bool Live(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// Where a thing of the town stands: its map position. Every positioned thing
// counts, not only objects: a flock is placed at its herd's centre, and
// measured from the asker's own place it would always seem at its feet and
// win every food job from the fields.
MapCoords PlaceOf(GameThing* thing, const MapCoords& otherwise) {
  auto* placed = dynamic_cast<GameThingWithPos*>(thing);
  return placed != nullptr ? placed->position : otherwise;
}

// The best of a list by falloff of distance against `range`, times a worth;
// the first of equals.
template <class Worth>
GameThing* BestOf(const std::vector<GameThing*>& things, const MapCoords& from, float range, Worth worth,
                  float* score) {
  GameThing* best = nullptr;
  float bestScore = 0.0f;
  for (GameThing* t : things) {
    const float s = ResponseCurveFalloff(MapDistance(from, PlaceOf(t, from)), range) * worth(t);
    if (best == nullptr || s > bestScore) {
      best = t;
      bestScore = s;
    }
  }
  if (score != nullptr) *score = best != nullptr ? bestScore : 0.0f;
  return best;
}

float KindWorth(GameThing* thing) {
  GAbodeInfo* kind = AbodeKindOf(thing);
  return kind != nullptr ? kind->WorthWeight() : 0.0f;
}

// The civic bit of a building kind, and the kind code of a civic plan.
constexpr int32_t kCivicKindBit = 4;
constexpr int32_t kCivicPlanKind = 12;
constexpr int32_t kSleepDesire = kDesireSleep;
// The players whose impressions a town remembers for this question.
constexpr int32_t kImpressionPlayers = 7;
constexpr float kImpressionTurns = 600.0f;
// Cells are 10 world units a side; a gathering search stops this far out.
constexpr float kCellWorld = 10.0f;
constexpr int32_t kMapPerCell = 65536;
constexpr int32_t kGatherSpiralSteps = 99999;

// Stand-in: the land keeps no season table: every season is the fields' season (value 2). Replaced by: the
// land's season table (the game information's seasons).
int32_t LandSeasonValue(int32_t /*season*/) { return 2; }

// Stand-in: the town kind's record keeps no mood step and no desire bounds, so a disciple's role moves no
// desire (effect 0 at any raw total). Replaced by: the town kind's mood values.
float DiscipleDesireEffect(const GTownInfo* /*kind*/, int32_t /*desire*/, float /*rawTotal*/) { return 0.0f; }

}  // namespace

// ---- the food jobs' workplaces ----

GameThing* Town::FindBestField(const MapCoords& from, float* score) {
  JobSiteSystem& sites = CurrentGame().JobSites();
  return BestOf(sites.TownFields(this), from, 300.0f, [&](GameThing* f) { return sites.FieldWorth(f); }, score);
}

GameThing* Town::FindBestFishFarm(const MapCoords& from, float* score) {
  JobSiteSystem& sites = CurrentGame().JobSites();
  return BestOf(sites.TownFishFarms(this), from, 500.0f, [&](GameThing* f) { return sites.FishFarmWorth(f); },
                score);
}

GameThing* Town::FindFreeFlock(const MapCoords& from, float* score) {
  JobSiteSystem& sites = CurrentGame().JobSites();
  std::vector<GameThing*> free;
  for (GameThing* f : sites.TownFlocks(this))
    if (sites.FlockLeader(f) == nullptr) free.push_back(f);
  return BestOf(free, from, 300.0f, [](GameThing*) { return 1.0f; }, score);
}

GameThing* Town::FindFlock(int32_t species, bool includeHerded) {
  JobSiteSystem& sites = CurrentGame().JobSites();
  for (GameThing* f : sites.TownFlocks(this)) {
    if (!includeHerded && sites.FlockLeader(f) != nullptr) continue;
    Living* first = sites.FlockFirstAnimal(f);
    if (first == nullptr) continue;
    if (species != -1) {
      auto* animal = dynamic_cast<Animal*>(first);
      if (animal == nullptr || animal->Species() != species) continue;
    }
    return f;
  }
  return nullptr;
}

Field* Town::FindMostNeededField(const MapCoords& from) {
  Field* best = nullptr;
  float bestScore = 0.0f;
  for (MultiMapFixed* b : fields) {
    auto* field = dynamic_cast<Field*>(b);
    if (!Live(field)) continue;
    const float work = field->GetWorkDesirability();
    if (work == 0.0f) continue;
    const float s = work / (MapDistance(from, field->position) + 0.1f);
    // A later field wins a tie.
    if (best == nullptr || s >= bestScore) {
      best = field;
      bestScore = s;
    }
  }
  return best;
}

bool Town::IsFieldSeason() const { return LandSeasonValue(GetGameDate().GetSeason()) == 2; }

// ---- the town's buildings ----

GameThing* Town::FindBestTarget(const MapCoords* from) {
  GameThing* best = nullptr;
  float bestScore = 0.0f;
  auto consider = [&](GameThing* thing, float value) {
    if (from != nullptr) value *= ResponseCurveFalloff(MapDistance(*from, PlaceOf(thing, *from)), 1000.0f);
    if (value > bestScore) {
      best = thing;
      bestScore = value;
    }
  };
  for (MultiMapFixed* b : buildings) {
    if (!Live(b) || dynamic_cast<Field*>(b) != nullptr) continue;
    consider(b, b->GetOccupancyRatio() * b->GetLife() * KindWorth(b));
  }
  for (MultiMapFixed* b : fields) {
    auto* field = dynamic_cast<Field*>(b);
    if (Live(field)) consider(field, field->food * KindWorth(field));
  }
  return best;
}

float Town::FindGatherPoint(const MapCoords& from, MapCoords* point) {
  if (desires.Total(kSleepDesire) > 0.5f) return 0.0f;
  float bestScore = 0.0f;
  auto consider = [&](const MapCoords& at, float weight) {
    const float s = ResponseCurveFalloff(MapDistance(from, at), 1000.0f) * weight;
    if (s > bestScore) {
      bestScore = s;
      *point = at;
    }
  };
  if (StoragePit* pit = GetStoragePit()) {
    MapCoords door;
    pit->GetInteractionPosition(&door);
    consider(door, 1.0f);
  }
  consider(GetCongregationPosition(), 1.0f);
  if (Live(centre)) consider(centre->position, 1.0f);
  for (MultiMapFixed* b : fields)
    if (Live(b)) consider(b->position, b->GetScale());
  return bestScore;
}

MultiMapFixed* Town::FindBuildingOfKind(int32_t kind, float minimumBuilt, bool onlyUsable) {
  for (MultiMapFixed* b : buildings) {
    if (!Live(b) || KindCode(b) != kind || b->GetBuildProgress() < minimumBuilt) continue;
    if (onlyUsable) {
      Abode* abode = b->AsAbode();
      if (abode == nullptr || abode->IsServiceable() == 0) continue;
    }
    return b;
  }
  return nullptr;
}

bool Town::HasNoStandingBuilding() {
  for (MultiMapFixed* b : buildings) {
    if (!Live(b) || dynamic_cast<Field*>(b) != nullptr || b->GetLife() <= 0.0f) continue;
    if (b->IsBuilt() != 0 || b->GetBuildProgress() > 0.1f) return false;
  }
  return true;
}

bool Town::HasCivicBuilding() {
  for (MultiMapFixed* b : buildings)
    if (const int32_t kind = KindCode(b); Live(b) && kind >= 0 && (kind & kCivicKindBit) != 0) return true;
  for (PlannedMultiMapFixed* p : plans)
    if (Live(p) && KindCode(p) == kCivicPlanKind) return true;
  return false;
}

// ---- the players' impressions and the disciples ----

int Town::GetRecentImpression(float* strength, float* first, float* second) {
  *strength = 0.0f;
  *first = 0.0f;
  *second = 0.0f;
  const int32_t now = PeopleTurn();
  int32_t found = -1;
  for (int32_t p = 0; p < kImpressionPlayers; ++p) {
    const TownPlayerRecord& r = players[p];
    if (r.lastEventTurn <= 0) continue;
    const float age = std::min(1.0f, static_cast<float>(now - r.lastEventTurn) / kImpressionTurns);
    const float s = 1.0f - age * age * age;
    if (found < 0 || s > *strength) {
      found = p;
      *strength = s;
    }
  }
  if (found < 0) return 0;
  // The event's effect values are kept as the record's words.
  const TownPlayerRecord& r = players[found];
  *first = std::bit_cast<float>(r.lastEvent[0]);
  *second = std::bit_cast<float>(r.lastEvent[1]) + std::bit_cast<float>(r.lastEvent[2]);
  return *first > 0.0f || *second > 0.0f ? 1 : 0;
}

float Town::GetDiscipleDesireEffect(const Villager* villager) {
  const DiscipleRoleValues* row = villager != nullptr ? DiscipleRoleRow(villager->discipleRole) : nullptr;
  if (row == nullptr || row->c5 < 0 || row->c5 >= kActivities) return 0.0f;
  return DiscipleDesireEffect(info, row->c5, desires.RawTotal(row->c5));
}

// ---- the workshops and scaffolds ----

bool Town::CheckWorkshopPlace(Object* scaffold) {
  if (scaffold == nullptr) return false;
  for (GameThing* w : workshops) {
    auto* workshop = dynamic_cast<Workshop*>(w);
    if (Live(workshop) && workshop->IsAtWorkshop(scaffold->position)) return false;
  }
  return true;
}

bool Town::OfferScaffoldToWorkshops(Object* scaffold) {
  bool taken = false;
  for (GameThing* w : workshops) {
    auto* workshop = dynamic_cast<Workshop*>(w);
    if (Live(workshop) && workshop->TakeBackScaffold(scaffold)) taken = true;
  }
  return taken;
}

// ---- the town's own forest ----

void Town::GatherTownForest() {
  GMap* map = TheGameMap();
  if (map == nullptr || buildings.empty()) return;
  const MapCoords middle = GetCentreMapCoords();
  const float limit = (info != nullptr ? info->ForestSearchRadius() : TownInfoTable()[0].ForestSearchRadius()) + 10.0f;
  Forest* own = nullptr;
  for (GameThing* g : forests)
    if (auto* f = dynamic_cast<Forest*>(g); Live(f) && f->townForest != 0) {
      own = f;
      break;
    }
  MapCoords cell(middle.x & ~(kMapPerCell - 1), middle.z & ~(kMapPerCell - 1), 0.0f);
  int32_t turn = 1;
  int32_t leg = 1;
  int32_t ring = 0;
  int32_t dx = 0;
  int32_t dz = 0;
  for (int32_t i = 0; i < kGatherSpiralSteps; ++i) {
    ring = std::max(std::abs(dx), std::abs(dz));
    if (static_cast<float>(ring) * kCellWorld > limit) break;
    std::vector<Tree*> met;
    if (cell.IsOnMap() != 0)
      for (Object* o = map->FindObjectInCell(cell, -1, nullptr); o != nullptr; o = map->FindObjectInCell(cell, -1, o))
        if (auto* t = dynamic_cast<Tree*>(o); Live(t)) met.push_back(t);
    for (Tree* t : met) {
      auto* from = dynamic_cast<Forest*>(t->forest);
      const bool lone = from == nullptr;
      const bool closer = from != nullptr && from != own && from->townForest != 0 &&
                          MapDistance(from->position, t->position) > MapDistance(middle, t->position);
      if (!lone && !closer) continue;
      if (own == nullptr) {
        own = Forest::Create(middle, 0);
        if (own == nullptr) return;
        own->townForest = 1;
      }
      if (from != nullptr) from->RemoveTree(t);
      own->AddTree(t);
    }
    const CellStep s = SpiralSearchStep(&turn, &leg);
    dx += s.dx;
    dz += s.dz;
    cell.x += static_cast<int32_t>(s.dx) * kMapPerCell;
    cell.z += static_cast<int32_t>(s.dz) * kMapPerCell;
  }
  if (own != nullptr) AddForest(own);
}
