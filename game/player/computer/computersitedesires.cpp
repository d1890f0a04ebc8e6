// The desires that feed the computer player's towns' building sites and
// stores: workers and wood carried to a site, the wood miracle cast at a
// site, the villagers worth carrying, the tree to take wood from, and food
// or wood fetched from another of its towns, and the totem a script raises.
// Every handler reads the world and queues hand actions; none changes the
// world itself but through its hand.
#include <cmath>
#include <cstdint>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/towns.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/player.h"
#include "game/world/forests/forest.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/routeplan.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/fixed.h"
#include "game/world/things/scaffold.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/trees/tree.h"

namespace {

constexpr int32_t kFoodMaterial = 0;
constexpr int32_t kWoodMaterial = 1;
constexpr uint16_t kCarryRefusedFlags = 0x04 | 0x08 | 0x40;
constexpr int32_t kAreaSpiralCells = 36;
constexpr float kLeastFetch = 50.0f;
constexpr int32_t kBreederRole = 5;
// A town with more buildings than this wants no more abodes from a scaffold.
constexpr int32_t kMostBuildingsForAbodes = 175;

bool Gone(const GameThing* thing) { return thing == nullptr || (thing->flags & kThingRemoved) != 0; }

TW3DVector WorldOf(GameThing* thing) {
  TW3DVector v{};
  if (thing != nullptr) thing->GetWorldPosition(&v);
  return v;
}

TW3DVector WorldAt(const MapCoords& at) { return TW3DVector{MapUnitsToWorld(at.x), 0.0f, MapUnitsToWorld(at.z)}; }

// A site the hand can help: live, with a building that, once it stands
// complete, still has work counted on it.
bool SiteWanted(BuildingSite* site) {
  if (Gone(site)) return false;
  MultiMapFixed* building = site->GetBuilding();
  if (Gone(building)) return false;
  return building->IsBuilt() != 1 || site->GetBuiltAmount() > 0.0f;
}

// The town's builders: those at work on its sites.
int32_t TownBuilders(const Town& town) {
  int32_t n = 0;
  for (GameThing* g : town.buildingSites)
    if (auto* site = dynamic_cast<BuildingSite*>(g); !Gone(site)) n += static_cast<int32_t>(site->builders.size());
  return n;
}

Town* TownOf(GameThing* thing) {
  if (Gone(thing)) return nullptr;
  if (auto* site = dynamic_cast<BuildingSite*>(thing)) {
    MultiMapFixed* building = site->GetBuilding();
    return building != nullptr ? building->GetTown() : site->GetTown();
  }
  return thing->GetTown();
}

// The thing a site's wood or workers go to: a site's building, else the thing.
GameThing* SiteBuildingOr(GameThing* thing) {
  if (auto* site = dynamic_cast<BuildingSite*>(thing)) return site->GetBuilding();
  return thing;
}

float TownDesireLevel(Town& town, int32_t material) {
  return town.desires.Total(material == kWoodMaterial ? kDesireWood : kDesireFood);
}

}  // namespace

// ---- building sites ----

// For each of the player's towns in order, every site it wants helped: the
// best value of the first town with a candidate wins, its site the target.
float GComputerPlayer::RateBuildingSite(CPDesireNode& node, bool wood) {
  if (player_ == nullptr) return 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* town = t->GetTown();
    if (Gone(town)) continue;
    BuildingSite* best = nullptr;
    float bestValue = 0.0f;
    bool any = false;
    for (GameThing* g : town->buildingSites) {
      auto* site = dynamic_cast<BuildingSite*>(g);
      if (!SiteWanted(site)) continue;
      const float reach = RateHandReach(site->GetBuilding()->position);
      float v;
      if (wood) {
        const float outstanding = site->GetOutstandingWork();
        if (!(outstanding > 0.0f)) continue;
        const float a = std::fmin(site->GetWoodOnSite() / outstanding, 1.0f);
        v = reach * (1.0f - a * a * a);
      } else {
        const int32_t needed = site->GetMaxBuilders();
        if (needed <= 0 || site->GetFreeBuilderPlaces() <= 0) continue;
        const float c = std::fmin(static_cast<float>(TownBuilders(*town)) / static_cast<float>(needed), 1.0f);
        v = reach * (1.0f - c) * site->GetProgress();
      }
      if (!any || v > bestValue) {
        best = site;
        bestValue = v;
      }
      any = true;
    }
    if (any) {
      node.target = best;
      return bestValue;
    }
  }
  return 0.0f;
}

float GComputerPlayer::RateBuildingSiteWood(CPDesireNode& node) { return RateBuildingSite(node, true); }

float GComputerPlayer::RateBuildingSiteWorkers(CPDesireNode& node) { return RateBuildingSite(node, false); }

int GComputerPlayer::DoDropAtBuildingSite(CPDesireNode& node) {
  GameThing* villager = node.GetChosenTarget();
  auto* site = dynamic_cast<BuildingSite*>(node.GetTarget());
  if (!Require(villager != nullptr, "No villager")) return 0;
  if (!Require(SiteWanted(site), "No building site")) return 0;
  MapCoords drop;
  site->GetBuildingWorkPoint(&drop);
  if (!PickUp(villager)) return 0;
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(WorldAt(drop));
  const PlayerSubActionArgument speed = PlayerSubActionArgument::Number(handSpeed_);
  return Queue(8, MakeArgumentList(&at, &speed)) ? 1 : 0;
}

int GComputerPlayer::DoDropWoodAtBuildingSite(CPDesireNode& node) {
  GameThing* wood = node.GetChosenTarget();
  auto* site = dynamic_cast<BuildingSite*>(node.GetTarget());
  if (!Require(wood != nullptr, "No wood")) return 0;
  if (!Require(SiteWanted(site), "No building site")) return 0;
  MapCoords drop;
  float angle = 0.0f;
  site->GetWorkPoint(&drop, kSiteWood, 0, &angle);
  if (!PickUp(wood)) return 0;
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(WorldAt(drop));
  const PlayerSubActionArgument speed = PlayerSubActionArgument::Number(handSpeed_);
  return Queue(8, MakeArgumentList(&at, &speed)) ? 1 : 0;
}

int GComputerPlayer::DoCastSpellOnBuildingSite(CPDesireNode& node) {
  auto* icon = dynamic_cast<WorshipSpellIcon*>(node.GetTarget());
  auto* site = dynamic_cast<BuildingSite*>(node.GetParentTarget());
  if (icon == nullptr || !SiteWanted(site)) return 0;
  MapCoords drop;
  float angle = 0.0f;
  site->GetWorkPoint(&drop, kSiteWood, 0, &angle);
  FetchSpell(icon);
  return CastSpellAtPosition(drop, icon, 0.0f) ? 1 : 0;
}

// ---- workshops ----

// The first workshop of the player's towns with room for scaffolds that
// still wants wood; its free room over its three spots.
float GComputerPlayer::RateFillWorkshop(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* town = t->GetTown();
    if (Gone(town)) continue;
    for (GameThing* g : town->workshops) {
      auto* workshop = dynamic_cast<Workshop*>(g);
      if (Gone(workshop) || workshop->IsBuilt() != 1) continue;
      const int32_t room = workshop->GetFreeCapacity();
      if (room <= 0 || !workshop->WantsWood()) continue;
      node.target = workshop;
      return static_cast<float>(room) / static_cast<float>(Workshop::kSpots);
    }
  }
  return 0.0f;
}

// ---- scaffolds ----

float GComputerPlayer::FindBestScaffold(GameThing* exclude, GameThing** out) {
  *out = nullptr;
  if (player_ == nullptr) return 0.0f;
  const float reachDistance = player_->influence + 50.0f;
  const MapCoords hand = GetHandMapPosition();
  float best = 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* town = t->GetTown();
    if (Gone(town)) continue;
    for (GameThing* w : town->workshops) {
      auto* workshop = dynamic_cast<Workshop*>(w);
      if (Gone(workshop)) continue;
      for (Object* o : workshop->scaffolds) {
        auto* scaffold = dynamic_cast<Scaffold*>(o);
        if (Gone(scaffold) || scaffold == exclude || !scaffold->FeedsNoSite() ||
            (scaffold->mapFlags & kCarryRefusedFlags) != 0)
          continue;
        const float f = ResponseCurveFalloff(MapDistance(hand, scaffold->position), reachDistance);
        const int32_t units = scaffold->GetWoodUnits();
        float g;
        if (units == 1 || units == 2)
          g = town->GetBuildingCount() > kMostBuildingsForAbodes ? 0.0f : f * (0.75f * town->desires.Total(kDesireAbodes) + 0.25f);
        else if (units >= 3 && units <= 5)
          g = f * (0.75f * town->desires.Total(kDesireCivic) + 0.25f);
        else if (units == 7)
          g = std::fmin(2.0f * f, 1.0f);
        else
          g = f;
        const float v = RateHandReach(scaffold->position) * g;
        if (v > best) {
          best = v;
          *out = scaffold;
        }
      }
    }
  }
  return best;
}

float GComputerPlayer::RateCombineScaffolds(CPDesireNode& node) {
  if (player_ == nullptr) return 0.0f;
  float abodes = 0.0f, civic = 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t))
    if (Town* town = t->GetTown(); !Gone(town)) {
      abodes += town->desires.Total(kDesireAbodes);
      civic += town->desires.Total(kDesireCivic);
    }
  if (!(civic > abodes)) return 0.0f;
  GameThing* scaffold = nullptr;
  FindBestScaffold(nullptr, &scaffold);
  if (scaffold == nullptr) return 0.0f;
  node.target = scaffold;
  return 1.0f;
}

float GComputerPlayer::RatePlaceForScaffold(CPDesireNode& node) {
  GameThing* scaffold = nullptr;
  FindBestScaffold(nullptr, &scaffold);
  if (scaffold == nullptr) return 0.0f;
  node.target = scaffold;
  return 1.0f;
}

// Where the parent's scaffold would found a building its towns want: for
// each town a ring between a half and seven sixths of its radius about its
// centre, four points a quarter of a half turn apart from a drawn angle; a
// point counts when the town would plan a building there for the
// scaffold's wood (the question the scaffold itself asks when it lands)
// and its cell is not steep. The town's weight is its want of the kind of
// building that much wood makes (abodes, civic buildings, else 1).
float GComputerPlayer::RateScaffoldLocation(CPDesireNode& node) {
  auto* scaffold = dynamic_cast<Scaffold*>(node.GetParentTarget());
  if (player_ == nullptr || Gone(scaffold)) return 0.0f;
  const int32_t units = scaffold->GetWoodUnits();
  Town* bestTown = nullptr;
  MapCoords bestPoint;
  float best = 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* town = t->GetTown();
    if (Gone(town)) continue;
    float weight = 1.0f;
    if (units <= 2)
      weight = town->GetBuildingCount() > kMostBuildingsForAbodes ? 0.0f : town->desires.Total(kDesireAbodes);
    else if (units <= 4)
      weight = town->desires.Total(kDesireCivic);
    const auto radius = static_cast<float>(town->GetRadius());
    const float distance = GameFloatRand(radius * 2.0f / 3.0f, __FILE__, __LINE__) + radius * 0.5f;
    float angle = GameFloatRand(6.2831855f, __FILE__, __LINE__);
    const MapCoords centre = town->GetCentreMapCoords();
    for (int32_t i = 0; i < 4; ++i, angle += 0.7853982f) {
      MapCoords point(centre.x + WorldToMapUnits(distance * GameCos(angle)),
                      centre.z + WorldToMapUnits(distance * GameSin(angle)));
      point.Clamp();
      if (town->FindBuildingPlace(nullptr, point, units > 1 ? units : 1, 0, -1, -1, false) != 0 &&
          GridNavigator::IsCellSteep(point.CellRow(), point.CellColumn()) == 0 && weight > best) {
        bestTown = town;
        bestPoint = point;
        best = weight;
      }
    }
  }
  if (bestTown == nullptr) return 0.0f;
  node.target = bestTown;
  node.argument = PlayerSubActionArgument::At(WorldAt(bestPoint));
  return best;
}

// The scaffold is set down where its child found a place for it.
int GComputerPlayer::DoUseScaffold(CPDesireNode& node) {
  GameThing* scaffold = node.GetTarget();
  if (!Require(!Gone(scaffold), "No Drop Object")) return 0;
  CPDesireNode* place = node.GetOtherBestLeaf();
  if (!Require(place != nullptr, "No Child Node")) return 0;
  if (!PickUp(scaffold)) return 0;
  const PlayerSubActionArgument at = PlayerSubActionArgument::At(place->argument.position);
  const PlayerSubActionArgument speed = PlayerSubActionArgument::Number(handSpeed_);
  return Queue(8, MakeArgumentList(&at, &speed)) ? 1 : 0;
}

float GComputerPlayer::RateScaffoldToCombine(CPDesireNode& node) {
  GameThing* first = node.GetParentTarget();
  GameThing* scaffold = nullptr;
  FindBestScaffold(first, &scaffold);
  if (scaffold == nullptr || scaffold == first) return 0.0f;
  node.target = scaffold;
  return 1.0f;
}

// ---- villagers to carry ----

namespace {

// A villager at its own work: its state serves one of its town's activities
// (a farmer sowing, a builder building, a woodcutter felling, one taking food
// home) or it carries a load. Carried off to a site, its field would be left
// unsown and its load undelivered.
bool IsBusyAtItsWork(Villager* villager) {
  if (villager->foodCarried != 0 || villager->woodCarried != 0) return true;
  const GVillagerStateTableInfo* row = Villager::StateInfo(villager->GetEffectiveState());
  return row != nullptr && row->Activity() >= 0;
}

// A living villager the hand may deal with: active, not held, not busy
// (worshipping, at home, at its own work) and not flagged.
bool IsFreeForTheHand(Villager* villager) {
  if (Gone(villager) || villager->IsAlive() == 0 || villager->IsActive() == 0) return false;
  if (villager->GetEffectiveState() == kStateHeld) return false;
  if (villager->IsBusyWithWorship() || (villager->villagerFlags & kVillagerInsideHome) != 0) return false;
  if (IsBusyAtItsWork(villager)) return false;
  return (villager->mapFlags & kCarryRefusedFlags) == 0;
}

bool IsDisciple(const Villager* villager) {
  return (villager->villagerFlags & kVillagerDisciple) != 0 || villager->discipleRole != 0;
}

}  // namespace

bool GComputerPlayer::IsGoodVillagerToCarry(Villager* villager, float* best) {
  if (!IsFreeForTheHand(villager) || IsDisciple(villager)) return false;
  // One the drop gives no role to (a child above all) would be set down at
  // the work and taken up again, nearest to the hand, for good.
  if (!villager->TakesRoleWhenLetGo()) return false;
  const float reachDistance = player_ != nullptr ? player_->influence : 0.0f;
  const float d = ResponseCurveFalloff(MapDistance(GetHandMapPosition(), villager->position), reachDistance);
  const float x = RateHandReach(villager->position) * villager->GetLife() * d;
  if (!(x > *best)) return false;
  *best = x;
  return true;
}

float GComputerPlayer::RateFreeBuilderInTown(CPDesireNode& node) {
  GameThing* parent = node.GetParentTarget();
  if (!Require(parent != nullptr, "No object")) return 0.0f;
  Town* town = TownOf(parent);
  if (!Require(town != nullptr, "No town")) return 0.0f;
  float best = 0.0f;
  Villager* chosen = nullptr;
  for (Villager* v : town->Villagers())
    if (IsGoodVillagerToCarry(v, &best)) chosen = v;
  if (chosen == nullptr) return 0.0f;
  node.target = chosen;
  return best;
}

// A breeder is wanted of each sex; a sex whose breeder the town has is
// served. A child cannot breed, so only a grown villager is a candidate.
float GComputerPlayer::FindBreederCandidate(CPDesireNode& node) {
  Town* town = TownOf(node.GetParentTarget());
  if (town == nullptr) return 0.0f;
  bool served[2] = {false, false};
  Villager* candidate[2] = {nullptr, nullptr};
  for (Villager* v : town->Villagers()) {
    if (!IsFreeForTheHand(v)) continue;
    const int32_t sex = v->IsMale() != 0 ? 0 : 1;
    if (v->discipleRole == kBreederRole)
      served[sex] = true;
    else if (candidate[sex] == nullptr && !IsDisciple(v) && v->IsChild() == 0)
      candidate[sex] = v;
  }
  for (int32_t sex = 0; sex < 2; ++sex)
    if (!served[sex] && candidate[sex] != nullptr) {
      node.target = candidate[sex];
      return 1.0f;
    }
  return 0.0f;
}

float GComputerPlayer::RateFreeVillagerInArea(CPDesireNode& node) {
  GMap* map = TheGameMap();
  if (map == nullptr) return 0.0f;
  MapCoords cell = GetHandMapPosition();
  int32_t spiralTurn = 1, leg = 1;
  float best = 0.0f;
  for (int32_t i = 0; i < kAreaSpiralCells; ++i) {
    Villager* chosen = nullptr;
    if (cell.IsOnMap() != 0)
      if (MapCell* here = map->GetCell(cell))
        for (Object* o = here->FindObject(-1, nullptr); o != nullptr; o = here->FindObject(-1, o))
          if (auto* v = dynamic_cast<Villager*>(o); v != nullptr && IsGoodVillagerToCarry(v, &best)) chosen = v;
    if (chosen != nullptr) {
      node.target = chosen;
      return best;
    }
    const CellStep step = SpiralSearchStep(&spiralTurn, &leg);
    cell.StepCell(MapCellStep{step.dx, step.dz});
  }
  return 0.0f;
}

// ---- wood from the land ----

float GComputerPlayer::RateWoodFromForest(CPDesireNode& node) {
  const MapCoords q = GetHandMapPosition();
  const float reachDistance = player_ != nullptr && player_->influence > 0.0f ? player_->influence : 1.0f;
  ::Tree* best = nullptr;
  float bestValue = 0.0f;
  for (const GComputerSeen* s = FirstSeen(); s != nullptr; s = s->next) {
    ::Tree* tree = nullptr;
    float v = 0.0f;
    if (auto* forest = dynamic_cast<Forest*>(s->thing); forest != nullptr && !Gone(forest)) {
      const float w = forest->GetTotalWood();
      tree = w > 0.0f ? forest->GetCentralTree() : nullptr;
      if (tree == nullptr || Gone(tree) || (tree->mapFlags & kCarryRefusedFlags) != 0) continue;
      const float curve = ResponseCurve41(-0.9f, -(MapDistance(tree->position, q) / reachDistance));
      v = RateHandReach(tree->position) * tree->GetWoodValue() * w * curve;
    } else if ((tree = dynamic_cast<::Tree*>(s->thing)) != nullptr) {
      if (Gone(tree) || tree->GetForest() != nullptr || (tree->mapFlags & kCarryRefusedFlags) != 0) continue;
      const float curve = ResponseCurve41(-0.9f, -(MapDistance(tree->position, q) / reachDistance));
      v = curve * static_cast<float>(tree->GetWoodAmount());
    } else {
      continue;
    }
    if (v > bestValue) {
      best = tree;
      bestValue = v;
    }
  }
  if (best == nullptr) return 0.0f;
  node.target = best;
  return RateNearHand(best->position);
}

// ---- food and wood from another town ----

float GComputerPlayer::RateFromOtherTown(CPDesireNode& node, int32_t material) {
  if (player_ == nullptr || node.Parent() == nullptr) return 0.0f;
  Town* needy = TownOf(node.GetParentTarget());
  const float b = node.Parent()->value;
  const float amount = b * 1000.0f;
  if (amount <= kLeastFetch) return 0.0f;
  const float whole = std::floor(amount);
  Town* winner = nullptr;
  float winnerValue = 0.0f;
  for (GameThing* t = player_->GetNextTown(nullptr); t != nullptr; t = player_->GetNextTown(t)) {
    Town* s = t->GetTown();
    if (Gone(s) || s == needy || Gone(s->centre)) continue;
    Object* store = s->GetMainStore(material);
    if (store == nullptr || !(static_cast<float>(CurrentGame().Towns().ResourceAmount(store, material)) > whole)) continue;
    const float g = std::fmin(TownDesireLevel(*s, material), 1.0f) * RateHandReach(s->centre->position);
    if (!(g < b)) continue;
    if (winner == nullptr || 1.0f - g > winnerValue) {
      winner = s;
      winnerValue = 1.0f - g;
    }
  }
  if (winner == nullptr) return 0.0f;
  Object* store = winner->GetMainStore(material);
  if (store == nullptr || CurrentGame().Towns().ResourceAmount(store, material) <= 0) return 0.0f;
  node.target = store;
  node.argument = PlayerSubActionArgument::Number(amount);
  return winnerValue;
}

float GComputerPlayer::RateFoodFromOtherTown(CPDesireNode& node) { return RateFromOtherTown(node, kFoodMaterial); }

float GComputerPlayer::RateWoodFromOtherTown(CPDesireNode& node) { return RateFromOtherTown(node, kWoodMaterial); }

int GComputerPlayer::FetchFromOtherTown(CPDesireNode& node, bool toStore) {
  auto* container = dynamic_cast<Object*>(node.GetTarget());
  GameThing* parent = node.GetParentTarget();
  if (!Require(container != nullptr && parent != nullptr, "No Object")) return 0;
  GameThing* to = parent;
  float amount = node.argument.number;
  if (toStore) {
    Town* needy = TownOf(parent);
    const int32_t material = CurrentGame().Towns().PileResource(container) == kWoodMaterial ? kWoodMaterial : kFoodMaterial;
    to = needy != nullptr ? needy->GetMainStore(material) : nullptr;
    if (!Require(to != nullptr, "No Place To Drop Object")) return 0;
  } else if (node.Parent() != nullptr && node.Parent()->argument.whole > 0) {
    amount = static_cast<float>(node.Parent()->argument.whole);
  }
  const PlayerSubActionArgument from = PlayerSubActionArgument::At(WorldOf(container));
  const PlayerSubActionArgument what = PlayerSubActionArgument::Of(container);
  const PlayerSubActionArgument much = PlayerSubActionArgument::Whole(static_cast<int32_t>(amount));
  const PlayerSubActionArgument on = PlayerSubActionArgument::Of(to);
  Queue(1, MakeArgumentList(&from));
  Queue(29, MakeArgumentList(&what, &much));
  return Queue(24, MakeArgumentList(&on)) ? 1 : 0;
}

int GComputerPlayer::DoFetchFromOtherTownToStore(CPDesireNode& node) { return FetchFromOtherTown(node, true); }

int GComputerPlayer::DoFetchFromOtherTownToObject(CPDesireNode& node) { return FetchFromOtherTown(node, false); }

int GComputerPlayer::DoFetchWood(CPDesireNode& node) {
  auto* pile = dynamic_cast<Object*>(node.GetTarget());
  if (!Require(pile != nullptr, "No Pile")) return 0;
  GameThing* to = SiteBuildingOr(node.GetParentTarget());
  if (!Require(to != nullptr, "No to object")) return 0;
  const int32_t wood = CurrentGame().Towns().ResourceAmount(pile, kWoodMaterial);
  if (!Require(wood > 0, "No wood in Object")) return 0;
  const PlayerSubActionArgument what = PlayerSubActionArgument::Of(pile);
  const PlayerSubActionArgument much = PlayerSubActionArgument::Whole(wood);
  const PlayerSubActionArgument on = PlayerSubActionArgument::Of(to);
  Queue(30, MakeArgumentList(&what, &much));
  return Queue(24, MakeArgumentList(&on)) ? 1 : 0;
}

// ---- the totem ----

int GComputerPlayer::DoRaiseTotem(CPDesireNode& node) {
  Town* town = TownOf(node.GetTarget());
  auto* centre = town != nullptr ? dynamic_cast<TownCentre*>(town->centre) : nullptr;
  GameThing* totem = centre != nullptr && !Gone(centre) ? centre->statue : nullptr;
  if (!Require(totem != nullptr, "No totem")) return 0;
  const PlayerSubActionArgument which = PlayerSubActionArgument::Of(totem);
  const PlayerSubActionArgument speed = PlayerSubActionArgument::Number(handSpeed_);
  const PlayerSubActionArgument height = PlayerSubActionArgument::Whole(static_cast<int32_t>(node.value));
  const PlayerSubActionArgument seconds = PlayerSubActionArgument::Number(3.0f);
  Queue(2, MakeArgumentList(&which, &speed));
  Queue(20, MakeArgumentList(&which, &height));
  return Queue(23, MakeArgumentList(&seconds)) ? 1 : 0;
}
