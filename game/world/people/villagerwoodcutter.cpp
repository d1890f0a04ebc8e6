// The woodcutters (47 to 54, 186 to 189): the choice between the store and
// a tree, the walk to a tree (felling the trees that block it), felling and
// waiting for the fall, taking wood stored at an abode, and what a villager
// does with wood in hand. The forests and trees are the job sites'
// provider's; the felled tree gives its wood through the villager's intake.
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/abode.h"

using villagerpoints::AngleFromTo;
using villagerpoints::PointAt;

namespace {

constexpr int32_t kWalkToTree = 47;
constexpr int32_t kAtTree = 49;
constexpr int32_t kFelling = 50;
constexpr int32_t kDoneFelling = 52;
constexpr int32_t kTakeWoodFromAbode = 53;
// A wall-hug step that stopped against an obstacle.
constexpr int32_t kStepBlocked = 7;
// The one town balance record is read even for a villager without a town.
float ForestRadius() { return TownInfoTable()[0].ForestSearchRadius(); }

MapCoords PlaceOf(GameThing* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  return object != nullptr ? object->position : MapCoords();
}

// The point on the abode's edge toward a position (half its size from its centre).
MapCoords EdgePointToward(Abode* abode, const MapCoords& toward) {
  return PointAt(abode->position, AngleFromTo(abode->position, toward), abode->GetRadius());
}

// The fellable tree among `trees` whose felling place is nearest, nearer than `limit`.
Object* NearestFelling(Villager* v, const std::vector<Object*>& trees, float limit, float* distance) {
  Object* best = nullptr;
  float bestDistance = limit;
  for (Object* t : trees) {
    const float d = MapDistance(v->position, CurrentGame().JobSites().FellingPosition(t, v));
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  if (distance != nullptr) *distance = bestDistance;
  return best;
}

}  // namespace

// ---- choosing ----

int32_t Villager::ChooseWoodSource(bool builderMode, Abode** abode, GameThing** source) {
  *abode = nullptr;
  *source = nullptr;
  const float t = ForestRadius();
  // The store: a usable store's door and wood. The town's piles are not
  // built: without a usable store there is none.
  Abode* store = GetStore();
  const bool usable = IsUsableStore(store);
  MapCoords storeAt = position;
  float storeWood = 0.0f;
  if (usable) {
    store->GetInteractionPosition(&storeAt);
    storeWood = store->stock[1];
  }
  float b = 0.0f;
  float w = 0.5f;
  if (builderMode) {
    b = static_cast<float>(WoodCapacityLeft()) < storeWood ? 1.0f : 0.0f;
  } else {
    GVillagerInfo* kind = Kind();
    const float most = kind != nullptr ? static_cast<float>(kind->MaxWoodCarried()) : 0.0f;
    const float f = 1.0f - (static_cast<float>(WoodCapacityLeft()) + 0.00001f) / (most + 0.00001f);
    b = f;
    w = 1.0f - f;
  }
  const float d = usable ? ResponseCurveFalloff(MapDistance(position, storeAt), t) : 0.0f;
  JobSiteSystem& sites = CurrentGame().JobSites();
  GameThing* forest = town != nullptr ? sites.TownNearestForest(town, position) : nullptr;
  if (forest == nullptr) forest = sites.NearestForest(position, t, false);
  const float e =
      forest != nullptr ? ResponseCurveFalloff(MapDistance(position, sites.ForestPosition(forest)), t) * w : 0.0f;
  if (usable && e < d * b) return 1;
  if (e == 0.0f || forest == nullptr) return 0;
  if (Abode* owner = sites.ForestAbode(forest)) {
    *abode = owner;
    return 2;
  }
  *source = forest;
  return 3;
}

int32_t Villager::ActOnWoodDesire() {
  Abode* abode = nullptr;
  GameThing* source = nullptr;
  switch (ChooseWoodSource(false, &abode, &source)) {
    case 1:
      return GoToDeliver();
    case 2:
      return MoveToAbode(abode, EdgePointToward(abode, position), kTakeWoodFromAbode);
    case 3:
      return GoToTree(source, kAtTree);
    default:
      return 0;
  }
}

int32_t Villager::GoToTree(GameThing* treeOrForest, int32_t arrival) {
  JobSiteSystem& sites = CurrentGame().JobSites();
  MapCoords to = PlaceOf(treeOrForest);
  if (Object* tree = sites.ForestTreeToFell(treeOrForest, this)) to = sites.FellingPosition(tree, this);
  if (MoveTo(to, arrival) == 0) return 0;
  // The walk goes on in the woodcutter's own walking state; the arrival stays.
  const uint8_t then = stateRecord[1];
  SetStateByte(0, static_cast<uint8_t>(kWalkToTree));
  SetStateByte(1, then);
  return 1;
}

int32_t Villager::FindNearestTree(Object** tree) {
  float d = 0.0f;
  *tree = NearestFelling(this, CurrentGame().JobSites().FellableTreesNear(position, 1), 99999.0f, &d);
  if (*tree == nullptr) return 0;
  return d < GetReach() ? 10 : 1;
}

// Disciples whose role works for their town leave the wood be; otherwise
// it goes to the villager's building site or the store.
int32_t Villager::AfterWood() {
  if (woodCarried == 0 || ((villagerFlags & kVillagerDisciple) != 0 && discipleRole != 0)) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  if (GoToBuildSpot() || TakeUpBuilding()) return 1;
  SetState(kVillagerStateGoToDeliver);
  return 1;
}

// ---- the states ----

int32_t Villager::WalkToTree() {
  const int32_t step = HugStep();
  if (step == kStepArrived) {
    EnterArrival(kAtTree);
    return step;
  }
  if (step != kStepBlocked) return step;
  // Blocked: the fellable tree nearest him a quarter turn to either side or straight on, 10 ahead.
  std::vector<Object*> ahead;
  for (int32_t turn : {-512, 0, 512}) {
    const MapCoords offset = MapOffsetByAngle2048World((heading + turn) & 2047, 10.0f);
    MapCoords probe = position;
    probe.x += offset.x;
    probe.z += offset.z;
    for (Object* t : CurrentGame().JobSites().FellableTreesNear(probe, 0)) ahead.push_back(t);
  }
  if (Object* tree = NearestFelling(this, ahead, 9999.0f, nullptr))
    WalkTo(CurrentGame().JobSites().FellingPosition(tree, this), kAtTree);
  return step;
}

int32_t Villager::AtTree() {
  Object* tree = nullptr;
  const int32_t found = FindNearestTree(&tree);
  if (found == 1) {
    WalkTo(CurrentGame().JobSites().FellingPosition(tree, this), kAtTree);
    return 1;
  }
  if (found == 10) {
    StateTarget() = nullptr;
    heading = static_cast<uint16_t>((heading - 292) & 2047);
    TryPlayAnimation(kFelling);
    return 1;
  }
  JobSiteSystem& sites = CurrentGame().JobSites();
  if (GameThing* spent = sites.NearestForest(position, 50.0f, true)) sites.RemoveForest(spent);
  SetState(kDoneFelling);
  return DoneFelling();
}

int32_t Villager::FellTree() {
  JobSiteSystem& sites = CurrentGame().JobSites();
  auto* felled = dynamic_cast<Object*>(StateTarget());
  if (felled == nullptr) {
    Object* tree = nullptr;
    if (FindNearestTree(&tree) != 0) {
      StateTarget() = sites.FellTree(tree, this);
      if (StateTarget() != nullptr) return 1;
    }
  } else if (sites.TreeStillFalling(felled)) {
    return 1;
  }
  StateTarget() = nullptr;
  SetState(kDoneFelling);
  return 1;
}

int32_t Villager::DoneFelling() {
  if (woodCarried != 0) return AfterWood();
  SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::TakeWoodFromAbode() {
  const int32_t room = WoodCapacityLeft();
  if (room > 0 && town != nullptr) {
    GameThing* forest = CurrentGame().JobSites().TownNearestForest(town, position);
    if (Abode* abode = forest != nullptr ? CurrentGame().JobSites().ForestAbode(forest) : nullptr) {
      const MapCoords edge = EdgePointToward(abode, position);
      if (!villagerpoints::IsNear(position, edge)) {
        MoveTo(edge, GetEffectiveState());
        return 1;
      }
      if (TakeFromAbode(abode, 1, room) > 0) return AfterWood();
    }
  }
  SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::LookForTree() {
  Object* tree = nullptr;
  if (FindNearestTree(&tree) == 0) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  if (GPlayer* owner = GetPlayer()) CurrentGame().Creatures().CreatureDesire(owner, 1, 0.5f, position);
  SetState(kAtTree);
  return AtTree();
}

int32_t Villager::IdleAtOnce() {
  SetState(kVillagerStateIdle);
  return 1;
}

int32_t Villager::WoodcutterAccepts(int32_t) {
  StateTarget() = nullptr;
  return 1;
}
