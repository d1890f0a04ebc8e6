// Children: a newborn's start, following its mother, playing at the town's
// creche by day and going home when hungry or at night (113 to 115).
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/sky.h"
#include "game/world/gmap.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/abode.h"

using villagerpoints::kPi;
using villagerpoints::PointAt;

namespace {

constexpr int32_t kStateAtCreche = 113;
constexpr int32_t kStateWithMother = 114;
constexpr int32_t kStateGrownUp = 234;
constexpr int32_t kStateArriveHome = 37;
constexpr int32_t kStateRestInOpen = 238;

// A null abode is fine here: the tests run left to right, so nothing is read through the pointer
// until it is known to be set.
bool IsUsable(Abode* abode) {
  return abode != nullptr && (abode->flags & kThingRemoved) == 0 && abode->IsActive() != 0 &&
         abode->IsServiceable() != 0;
}

// The town's current creche.
Abode* CrecheOf(Town* town) {
  // Only removal is checked here. A creche that is inactive or not serviceable still comes back,
  // so callers that want to send a child there must ask IsUsable as well.
  if (town == nullptr || town->currentCreche == nullptr || (town->currentCreche->flags & kThingRemoved) != 0)
    return nullptr;
  return town->currentCreche;
}

// Stand-in: a creche's child entry position is its door, and its mesh has no play points (our meshes name none).
// Replaced by: the creche (its child position and play points).
MapCoords ChildPosition(Abode* creche) {
  MapCoords at;
  creche->GetInteractionPosition(&at);
  return at;
}
int32_t PlayRows(Abode*) { return 0; }

}  // namespace

bool Villager::IsMotherValid() {
  if (mother == nullptr || mother->IsActive() == 0 || (mother->livingFlags & 0x01) != 0) return false;
  GVillagerInfo* mine = Kind();
  GVillagerInfo* hers = mother->Kind();
  // A mother must be of the child's own tribe, so a change of tribe on either side ends the bond
  // at the next check.
  return mine != nullptr && hers != nullptr && hers->Tribe() == mine->Tribe() && hers->Sex() == 1;
}

int32_t Villager::OnMotherGone(Villager* gone) {
  if (gone == nullptr || gone != mother) return 0;
  // Only a villager free for jobs is sent to rest; a busy one keeps its state and just loses the
  // pointer.
  if (IsFreeForJobs()) SetState(kVillagerStateGoRest);
  mother = nullptr;
  return 1;
}

// True means a walk home or a rest was asked for, and the caller must stop there. An adult skips
// the food test and always goes; a child goes once its food is at or below the hunger threshold.
bool Villager::ChildGoesHomeWhenHungry() {
  if (IsChild() != 0) {
    if (!IsMotherValid()) mother = nullptr;
    GVillagerInfo* kind = Kind();
    if (kind == nullptr || foodLevel > kind->HungerThreshold()) return false;
  }
  GoHomeOrRest(kStateArriveHome, kStateRestInOpen);
  return true;
}

int32_t Villager::GoToCreche() {
  Abode* creche = CrecheOf(town);
  if (!IsUsable(creche)) return 0;
  MoveToAbode(static_cast<MultiMapFixed*>(creche), ChildPosition(creche), kStateAtCreche);
  return 1;
}

int32_t Villager::StartChildhood() {
  // The order is the priority: hunger, then the town's desires, then the creche. The first that
  // answers ends the line, so staying with the mother is what is left over.
  if (ChildGoesHomeWhenHungry() || AskTownDesires() != 0 || GoToCreche() != 0) return 1;
  SetState(kStateWithMother);
  return 1;
}

int32_t Villager::ChildWithMother() {
  if (ChildGoesHomeWhenHungry() || AskTownDesires() != 0 || GoToCreche() != 0) return 1;
  MapCoords centre;
  if (mother != nullptr && mother->IsActive() != 0) {
    centre = mother->position;
  } else if (home != nullptr) {
    centre = home->position;
  } else {
    FindHome();
    return 1;
  }
  // The point lies on a circle 5 units around the mother or home, at a random angle.
  const MapCoords point = PointAt(centre, GameFloatRand(2.0f * kPi, __FILE__, __LINE__), 5.0f);
  GMap* map = TheGameMap();
  // A point off the map or not walkable is dropped without a new state, so the next call in this
  // state draws another angle.
  if (point.IsOnMap() != 0 && map != nullptr && map->IsWalkable(point) != 0) MoveTo(point, kStateWithMother);
  return 1;
}

MapCoords Villager::NextPlaySpot(Abode* creche) {
  const int32_t rows = PlayRows(creche);
  const MapCoords entry = ChildPosition(creche);
  int32_t row = playStep & 0xFFFF;
  int32_t step = (playStep >> 16) & 0xFFFF;
  int32_t index = 0;
  if (position.Equals(entry)) {
    row = rows > 0 ? static_cast<int32_t>(GameRand(static_cast<uint32_t>(rows), __FILE__, __LINE__)) : 0;
    step = 0;
  } else if (step < 9) {
    if (rows > 0 && row > rows - 1) row = rows - 1;
    index = step < 4 ? step + 1 : 9 - (step + 1);
    ++step;
  } else {
    row = rows > 0 ? static_cast<int32_t>(GameRand(static_cast<uint32_t>(rows), __FILE__, __LINE__)) : 0;
    step = 0;
  }
  (void)index;  // a creche with play points would give point index + 5 x row of its mesh
  // The row sits in the low 16 bits and the step in the high 16: row 2 at step 3 is stored as
  // 196610, and the masks above split it again.
  playStep = row + step * 65536;
  return entry;
}

int32_t Villager::ChildAtCreche() {
  if (ChildGoesHomeWhenHungry()) return 1;
  if (town == nullptr) return 0;
  if (AskTownDesires() != 0) return 1;
  DaySky& sky = CurrentGame().Sky();
  const float phase = sky.GetPhase(sky.GetTimeOfDay());
  Abode* creche = CrecheOf(town);
  if (phase > 1.2f || !IsUsable(creche)) {
    if (home != nullptr) {
      // Home once its newest inhabitant is in.
      Villager* newest = nullptr;
      // The list is searched from its front and stops at the first villager sharing this home,
      // which is taken as the newest.
      for (Villager* v : town->Villagers())
        if (v->home == home) {
          newest = v;
          break;
        }
      if (newest != nullptr && (newest->villagerFlags & kVillagerInsideHome) != 0)
        GoHomeOrRest(kStateArriveHome, kStateRestInOpen);
    } else if (creche != nullptr && MapDistance(position, creche->position) <= 0.001f) {
      MoveTo(NextPlaySpot(creche), kStateAtCreche);
    }
    // The answer is 0 on this whole branch, even when a walk home has just been started.
    return 0;
  }
  // Playing (the creche's sound is the drawn game's).
  MoveTo(NextPlaySpot(creche), kStateAtCreche);
  return 1;
}

void Villager::ChildhoodStep() {
  if (mother != nullptr && !IsMotherValid()) mother = nullptr;
}

int32_t Villager::ChildMotherLost() {
  // The pointer is cleared before the search for a home, so FindHome already sees a child without
  // a mother.
  mother = nullptr;
  FindHome();
  SetState(kStateGrownUp);
  return 1;
}
