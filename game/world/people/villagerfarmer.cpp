// The farmers (67 to 69: to the work spot, sowing, harvesting) and the
// town's food desire: the choice between a delivery, fishing, farming and
// herding. The fields are the job sites' provider's.
#include "game/world/people/villagerfarmer.h"

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/people/villagerstates.h"
#include "game/world/things/object.h"

namespace {

// These numbers serve both as villager states and as the actions given to TryPlayAnimation.
// GoFarming starts the walk with 67 as the state to run on arrival. 67 looks at the field afresh
// and picks 68 or 69, and those lead back to 67 until the field has no more work or the hands are
// nearly full.
constexpr int32_t kFarmerGoToSpot = 67;
constexpr int32_t kFarmerSow = 68;
constexpr int32_t kFarmerHarvest = 69;

// Only the first two values make the point (x, then z). The third is just carried along in
// stateData[6].
MapCoords SpotPoint(const int32_t spot[3]) {
  MapCoords p;
  p.x = spot[0];
  p.z = spot[1];
  return p;
}

}  // namespace

// ---- taking up the work ----

int32_t Villager::TakeUpFarming(GameThing* field) {
  // A null field means the town's best one is searched for. With no town or no field the
  // villager's state is left untouched.
  if (field == nullptr) field = town != nullptr ? town->FindBestField(position, nullptr) : nullptr;
  if (field == nullptr) return 0;
  return GoFarming(field, 0);
}

// Work kind 1 is sowing and 2 is harvesting. Any other kind is refused before the state changes,
// so a refused villager keeps his present job.
int32_t Villager::GoFarming(GameThing* field, int32_t asked) {
  JobSiteSystem& sites = CurrentGame().JobSites();
  const int32_t kind = sites.FieldWorkKind(field, asked);
  if (kind != 1 && kind != 2) return 0;
  // Idle comes before the target is written, because leaving a field job can clear StateTarget
  // (see FieldAccepts).
  SetState(kVillagerStateIdle);
  StateTarget() = field;
  MoveToAbode(dynamic_cast<Object*>(field), sites.FieldDoor(field), kFarmerGoToSpot);
  // The spot lives in stateData[4] to [6]. It is copied out, handed to the provider and copied
  // back, so that whatever the provider writes is what FarmerGoToSpot later walks to.
  int32_t spot[3] = {stateData[4], stateData[5], stateData[6]};
  sites.FieldTakeWorkSpot(field, spot);
  for (int32_t i = 0; i < 3; ++i) stateData[4 + i] = spot[i];
  return 1;
}

// ---- the states ----

int32_t Villager::FarmerGoToSpot() {
  // The kind of work is asked again on each run, since the field may have changed during the walk.
  // A missing field counts as kind 0 and ends in idle.
  JobSiteSystem& sites = CurrentGame().JobSites();
  GameThing* field = StateTarget();
  const int32_t kind = field != nullptr ? sites.FieldWorkKind(field, 0) : 0;
  int32_t spot[3] = {stateData[4], stateData[5], stateData[6]};
  int32_t action = 0;
  if (kind == 1) {
    carryLook = 1;
    action = kFarmerSow;
  } else if (kind == 2 && sites.FieldHarvestSpot(field)) {
    action = kFarmerHarvest;
  }
  if (action == 0) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  // The walk names this same state as its arrival, so all the checks above run again when he gets
  // there.
  if (!villagerpoints::IsNear(position, SpotPoint(spot))) {
    WalkTo(SpotPoint(spot), kFarmerGoToSpot);
    return 1;
  }
  // The spot now reached is passed in and the result stored, ready for the next round through this
  // state.
  sites.FieldTakeWorkSpot(field, spot);
  for (int32_t i = 0; i < 3; ++i) stateData[4 + i] = spot[i];
  TryPlayAnimation(action);
  return 1;
}

// Adds one sowing per run. A field that refuses it sends him idle, otherwise he goes round through
// 67 for as long as the field wants more.
int32_t Villager::FarmerSow() {
  JobSiteSystem& sites = CurrentGame().JobSites();
  GameThing* field = StateTarget();
  if (field == nullptr || !sites.FieldAddSowing(field)) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  SetState(sites.FieldWantsSowing(field) ? kFarmerGoToSpot : kVillagerStateIdle);
  return 1;
}

int32_t Villager::FarmerHarvest() {
  GameThing* field = StateTarget();
  // The request is limited to what he can still carry, and a missing field yields 0. Taking
  // nothing leads back to 67, which decides whether any work is left.
  const int32_t taken = field != nullptr ? CurrentGame().JobSites().FieldHarvest(field, FoodCapacityLeft()) : 0;
  if (taken > 0) {
    AddFood(taken);
    // With the threshold at 2, room for 1 more sends him to deliver, while room for 2 lets him
    // harvest again.
    if (FoodCapacityLeft() < kHarvestThreshold) return GoToDeliver();
  }
  SetState(kFarmerGoToSpot);
  return 1;
}

// Lists the farmer with the field only when SameCanEnter does not already cover the change, so
// going round between sowing and walking adds no second entry. Without a target the state is
// refused.
int32_t Villager::FieldCanEnter(int32_t effective, int32_t wanted) {
  GameThing* field = StateTarget();
  if (field == nullptr) return 0;
  if (!SameCanEnter(effective, wanted)) CurrentGame().JobSites().FieldAddFarmer(field, this);
  return 1;
}

// Never blocks the change, it only does the bookkeeping. The target is cleared only if the field
// is still listed.
int32_t Villager::FieldAccepts(int32_t wanted) {
  GameThing* field = StateTarget();
  if (StatesShareHandler(wanted) != 0 || field == nullptr) return 1;
  JobSiteSystem& sites = CurrentGame().JobSites();
  if (sites.FieldListed(field)) {
    sites.FieldRemoveFarmer(field, this);
    StateTarget() = nullptr;
  }
  return 1;
}

// ---- the food desire ----

int32_t Villager::ActOnFoodDesire() {
  if (town == nullptr) return 0;
  struct Candidate {
    int32_t kind;
    GameThing* thing;
    float score;
  };
  Candidate found[3] = {{0, nullptr, 0.0f}, {1, nullptr, 0.0f}, {2, nullptr, 0.0f}};
  if (town != nullptr) {
    found[0].thing = town->FindBestFishFarm(position, &found[0].score);
    found[1].thing = town->FindBestField(position, &found[1].score);
    found[2].thing = town->FindFreeFlock(position, &found[2].score);
  }
  // Highest score first; a candidate goes before the first it strictly
  // beats, so equal scores keep the lower kind first.
  Candidate order[3];
  // Insertion sort, shifting from the back so nothing is overwritten. Scores of 0.2, 0.5 and 0.5
  // for fishing, field and flock give field, flock, fishing.
  int32_t n = 0;
  for (const Candidate& c : found) {
    int32_t at = n;
    for (int32_t i = 0; i < n; ++i) {
      if (c.score > order[i].score) {
        at = i;
        break;
      }
    }
    for (int32_t i = n; i > at; --i) order[i] = order[i - 1];
    order[at] = c;
    ++n;
  }
  GVillagerInfo* kindInfo = Kind();
  const float most = kindInfo != nullptr ? static_cast<float>(kindInfo->MaxFoodCarried()) : 0.0f;
  // The share of the load already carried: with a maximum of 10 and room for 4 it is about 0.6.
  // The small constant keeps a maximum of 0 from dividing by zero.
  const float fullness = 1.0f - (static_cast<float>(FoodCapacityLeft()) + 0.00001f) / (most + 0.00001f);
  const float pull = ResponseCurveFalloff(MapDistance(position, GetStorePoint(0)), 500.0f);
  // Delivery must strictly beat the best job, so empty hands do not win against a score of 0.
  if (pull * fullness > order[0].score) return GoToDeliver();
  const Candidate& best = order[0];
  // Only the top candidate is tried. If it has no workplace, or its job refuses, the answer is 0
  // and the next one is not considered.
  if (best.thing == nullptr) return 0;
  switch (best.kind) {
    case 0:
      return GoFishing(best.thing) == 1 ? 1 : 0;
    case 1:
      return TakeUpFarming(best.thing) == 1 ? 1 : 0;
    default:
      return TakeChargeOfFlock(best.thing) == 1 ? 1 : 0;
  }
}
