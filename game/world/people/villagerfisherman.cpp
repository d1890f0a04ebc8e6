// The fishermen (55, 56): into the farm and to a fishing spot, then one
// catch roll per played fishing animation until the hands are full. The
// catch falls with the farm's fishermen, the season and the owner's
// fishing factor. The farms are the job sites' provider's.
#include "game/core/balance/gamedate.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerfarmer.h"
#include "game/world/things/object.h"

namespace {

// GoFishing walks to the farm with 55 as the arrival state. 55 moves him on in stages until he
// stands at the water, then starts 56, which repeats until he goes to deliver.
constexpr int32_t kGoToWater = 55;
constexpr int32_t kFishing = 56;
// The player factor that scales a catch.
constexpr int32_t kFishingFactor = 7;
// Indexed by the season masked with 3, so the lookup stays within the four entries.
constexpr float kSeasonCatch[4] = {1.0f, 0.9f, 0.7f, 0.6f};

}  // namespace

// Answers 1 as soon as a farm is found. Without a town or a farm the state is untouched.
int32_t Villager::TakeUpFishing() {
  if (town == nullptr) return 0;
  GameThing* farm = town != nullptr ? town->FindBestFishFarm(position, nullptr) : nullptr;
  if (farm == nullptr) return 0;
  GoFishing(farm);
  return 1;
}

int32_t Villager::GoFishing(GameThing* farm) {
  // Idle comes first because FishFarmAccepts clears the target on leaving a fishing state, which
  // would lose a farm written earlier.
  SetState(kVillagerStateIdle);
  StateTarget() = farm;
  MoveToAbode(dynamic_cast<Object*>(farm), CurrentGame().JobSites().FishFarmDoor(farm), kGoToWater);
  return 1;
}

int32_t Villager::GoToWater() {
  GameThing* farm = StateTarget();
  if (farm == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  JobSiteSystem& sites = CurrentGame().JobSites();
  const MapCoords door = sites.FishFarmDoor(farm);
  auto* place = dynamic_cast<Object*>(farm);
  const MapCoords at = place != nullptr ? place->position : door;
  // Each arrival moves him one stage on: from another cell to the door, from exactly the door to a
  // fishing spot, and from anywhere else in the farm's cell to fishing. The middle stage needs
  // both coordinates to equal the door's.
  if (position.CellRow() != at.CellRow() || position.CellColumn() != at.CellColumn()) {
    MoveToAbode(place, door, kGoToWater);
  } else if (position.x == door.x && position.z == door.z) {
    WalkTo(sites.FishingSpot(farm), kGoToWater);
  } else {
    TryPlayAnimation(kFishing);
  }
  return 1;
}

int32_t Villager::Fish() {
  GameThing* farm = StateTarget();
  if (farm == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  // Waiting for the frame and then rewinding gives one roll per play of the animation.
  if (!IsAnimFrameReached(1)) return 1;
  SetAnimFrame(0);
  const int32_t fishermen = CurrentGame().JobSites().FishermanCount(farm);
  // Only a roll of 0 catches anything, so with four fishermen about one play in four succeeds.
  if (GameRand(static_cast<uint32_t>(fishermen), __FILE__, __LINE__) != 0) return 1;
  GVillagerInfo* kind = Kind();
  const float q = 0.25f * static_cast<float>(kind != nullptr ? kind->MaxFoodCarried() : 0);
  const float left = static_cast<float>(FoodCapacityLeft());
  const float seasonal = q * kSeasonCatch[GetGameDate().GetSeason() & 3];
  // A maximum of 20 gives q = 5, and a season of 0.7 makes that 3.5. With room for 10 and a factor
  // of 1 the catch is cut to 3, with room for 2 it is 2. The room is applied before the factor.
  const auto amount = static_cast<int32_t>((left < seasonal ? left : seasonal) * GetPlayerFactor(kFishingFactor));
  if (amount != 0) AddFood(amount);
  const int32_t room = FoodCapacityLeft();
  // He leaves when another catch of this size would not fit: after catching 3, room for 2 sends
  // him off.
  if (room < amount || room == 0) GoToDeliver();
  return 1;
}

int32_t Villager::FishFarmCanEnter(int32_t effective, int32_t wanted) {
  GameThing* farm = StateTarget();
  if (SameCanEnter(effective, wanted) || town == nullptr || farm == nullptr) return 1;
  JobSiteSystem& sites = CurrentGame().JobSites();
  // The check keeps him listed once. Entry is granted in every case, even without a farm.
  if (!sites.IsFisherman(farm, this)) sites.AddFisherman(farm, this);
  return 1;
}

int32_t Villager::FishFarmAccepts(int32_t wanted) {
  if (StatesShareHandler(wanted) != 0) return 1;
  GameThing* farm = StateTarget();
  // An inactive farm is not asked to remove him, but the target is cleared either way.
  if (farm != nullptr && farm->IsActive() != 0) CurrentGame().JobSites().RemoveFisherman(farm, this);
  StateTarget() = nullptr;
  return 1;
}
