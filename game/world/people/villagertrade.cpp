// The villager states of trade, breeding and settling: a trader carries
// food or wood between its town and a partner town, a breeder waits by a
// house of its town for a partner to court, and a missionary settles in the
// town of the nearest building.
#include <limits>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/gmap.h"
#include "game/world/mapwalks.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/people/villagerpoints.h"
#include "game/world/things/abode.h"

using villagerpoints::AngleFromTo;
using villagerpoints::kPi;
using villagerpoints::PointAt;

namespace {

// The two kinds are also passed as the resource index to FetchResource, GetStorePoint and
// AddCarried, and sit in word 3 while a trade runs, so their values cannot be changed here alone.
constexpr int32_t kTradeFood = 0;
constexpr int32_t kTradeWood = 1;
// These must match the rows of the state table: SetState takes the bare number, and nothing here
// checks that the row has the handler meant.
constexpr int32_t kStateTradeLoad = 223;
constexpr int32_t kStateTradeUnload = 224;
constexpr int32_t kStateBreederWait = 225;
constexpr int32_t kStateRest = 36;
constexpr int32_t kStateCourting = 122;
constexpr int32_t kStateAfterSettling = 234;
constexpr int32_t kReactToBreeder = 30;
float RawDesireTotal(const Town* town, int32_t desire) {
  return town != nullptr ? town->GetDesireRawTotal(desire) : 0.0f;
}
// The town wants sleep more than anything else.
bool WantsSleepMost(const Town* town) {
  // The test on the total matters for a town that wants nothing: some desire still ranks first at
  // zero, and if that were sleep its breeders would be sent to rest.
  return town != nullptr && town->desires.GetEntryByTotal(0).total > 0.0f &&
         town->desires.GetEntryByTotal(0).index == kDesireSleep;
}

// Stand-in: every adult villager is of breeding age, and a courting pair
// holds each other and enters the courting state (the pair action itself
// is home life's). Replaced by: home life (breeding age, the pair action).
bool OfBreedingAge(Villager* v) { return v->IsChild() == 0; }
void StartCourting(Villager* a, Villager* b) {
  // Both targets are set before either state changes, so whatever SetState runs finds the pair
  // complete.
  a->target = b;
  b->target = a;
  a->SetState(kStateCourting);
  b->SetState(kStateCourting);
}

// The nearest abode of any town of any player (player by player, each
// player's towns in its list order; the first of equals).
Abode* NearestTownAbode(const MapCoords& at) {
  const People* people = BoundPeople();
  if (people == nullptr) return nullptr;
  Abode* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (int32_t p = 0; p < kPeoplePlayers; ++p) {
    for (Town* t : people->TownsOf(p)) {
      for (MultiMapFixed* b : t->buildings) {
        Abode* a = b != nullptr ? b->AsAbode() : nullptr;
        if (a == nullptr || a->IsActive() == 0) continue;
        const float d = at.Distance(a->position);
        if (d < bestDistance) {
          bestDistance = d;
          best = a;
        }
      }
    }
  }
  return best;
}

}  // namespace

// ---- trading (role 9): the partner town in state thing 4, the kind in word 3 ----

Town* Villager::TradePartner() const { return dynamic_cast<Town*>(stateThing[4]); }

// The town field is lent to the partner for the one call and put back before returning, so the
// villager never stays registered to the wrong town. The result tells the caller whether anything
// started.
int32_t Villager::GoToPartnerGathering(Town* partner) {
  Town* own = town;
  town = partner;
  const int32_t started = GoToWorkGathering();
  town = own;
  return started;
}

// Weighs two walks by distance and by how full the hands are. With a trade amount of 100 and a
// load of 25, f is 0.25: the home store's score is scaled by 0.75 and the partner's by 0.25, so at
// equal distances he loads. A load at or above the amount leaves home no positive weight. Equal
// scores go to unloading.
int32_t Villager::ChooseTradeLeg(int32_t kind) {
  Town* partner = TradePartner();
  const MapCoords atHome = GetStorePoint(kind);
  Town* own = town;
  town = partner;
  const MapCoords away = GetStorePoint(kind);
  town = own;
  const GVillagerInfo* k = Kind();
  // The fallback of 1 keeps the division below defined when there is no record or its amount is
  // zero.
  const float amount = k != nullptr && k->TradeAmount() != 0 ? static_cast<float>(k->TradeAmount()) : 1.0f;
  int32_t loaded = 0;
  const float f = static_cast<float>(GetMainLoad(&loaded)) / amount;
  const float toHome = ResponseCurveFalloff(position.Distance(atHome), 5000.0f) * (1.0f - f);
  const float toPartner = ResponseCurveFalloff(position.Distance(away), 5000.0f) * f;
  return toHome > toPartner ? kStateTradeLoad : kStateTradeUnload;
}

// Food wins only when the partner wants it strictly more. At 0.4 each the choice is wood, and with
// both at zero there is nothing to bring, so he joins the partner's gathering. Without a partner
// it returns 0 and changes nothing.
int32_t Villager::DecideTrade() {
  Town* partner = TradePartner();
  if (partner == nullptr) return 0;
  if (RawDesireTotal(partner, kDesireFood) > RawDesireTotal(partner, kDesireWood)) {
    stateData[3] = kTradeFood;
    SetState(ChooseTradeLeg(kTradeFood));
    return 1;
  }
  if (RawDesireTotal(partner, kDesireWood) == 0.0f) return GoToPartnerGathering(partner);
  stateData[3] = kTradeWood;
  SetState(ChooseTradeLeg(kTradeWood));
  return 1;
}

int32_t Villager::TradeLoad() {
  const GVillagerInfo* k = Kind();
  const int32_t kind = stateData[3];
  int32_t amount = 0;
  if (k != nullptr && kind == kTradeFood) amount = k->TradeAmount();
  else if (k != nullptr && kind == kTradeWood) amount = k->TradeAmount2();
  else return 0;
  int32_t loaded = 0;
  // Only the shortfall is fetched: an amount of 50 with 20 in hand asks for 30.
  const int32_t n = amount - GetMainLoad(&loaded);
  if (FetchResource(kind, n, kVillagerStateIdle, kVillagerStateIdle) != 0) return 1;
  Town* partner = TradePartner();
  return partner != nullptr ? GoToPartnerGathering(partner) : 0;
}

int32_t Villager::TradeUnload() {
  Town* partner = TradePartner();
  if (partner == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  // The loads are noted before Deliver lowers them; the differences afterwards are what was really
  // handed over, even if only part was taken.
  const int32_t food = foodCarried;
  const int32_t wood = woodCarried;
  Town* own = town;
  town = partner;
  const int32_t result = Deliver();
  town = own;
  // What left the hands went to the partner: its carried totals lose it,
  // not the own town's (Deliver counted it there while the town was set).
  const int32_t foodGiven = food - foodCarried;
  const int32_t woodGiven = wood - woodCarried;
  if (own != nullptr) {
    // With 40 food before and 10 after, 30 is moved between the books: the own town's carried
    // total drops by 30 and the partner's rises by 30, offsetting what Deliver booked there during
    // the swap.
    own->AddCarried(kTradeFood, -static_cast<float>(foodGiven));
    own->AddCarried(kTradeWood, -static_cast<float>(woodGiven));
  }
  partner->AddCarried(kTradeFood, static_cast<float>(foodGiven));
  partner->AddCarried(kTradeWood, static_cast<float>(woodGiven));
  return result;
}

// ---- breeding (role 5): the breeding point in words 4 and 5 ----

int32_t Villager::StartBreeding() {
  if (IsExpecting()) {
    SetState(kStateRest);
    return 1;
  }
  if (town == nullptr) return 0;
  const TownStats& s = town->stats;
  const GTownInfo* kind = town->Kind();
  const int64_t limit = kind != nullptr ? kind->BreedingLimit() : 0;
  // With a limit of 5, room for 10 children and 20 adults, breeding stops at 15 children or 40
  // adults. The sums are done in 64 bits so a large limit cannot overflow. Without a town record
  // the capacities alone decide.
  if (int64_t{s.children} >= int64_t{s.childCapacity} + limit || int64_t{s.adults} >= int64_t{s.adultCapacity} + 4 * limit)
    return 0;
  Abode* nearest = nullptr;
  // Also the search range: an abode 300 or more away is ignored, and the breeder then waits near
  // the food store instead.
  float nearestDistance = 300.0f;
  for (MultiMapFixed* b : town->buildings) {
    Abode* a = b != nullptr ? b->AsAbode() : nullptr;
    if (a == nullptr) continue;
    const float d = position.Distance(a->position);
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = a;
    }
  }
  MapCoords point;
  if (nearest != nullptr) {
    MapCoords door;
    nearest->GetInteractionPosition(&door);
    // The direction runs from the house's centre out through its door, so the waiting point lies
    // in front of the house, turned a little to either side.
    float sideways = AngleFromTo(nearest->position, door);
    const float turn = GameFloatRand(kPi / 4.0f, __FILE__, __LINE__);
    sideways += GameRand(2, __FILE__, __LINE__) == 0 ? turn : -turn;
    const float half = nearest->GetRadius() * 0.5f;
    point = PointAt(door, sideways, half + GameFloatRand(half, __FILE__, __LINE__));
    MoveToAbode(static_cast<MultiMapFixed*>(nearest), point, kStateBreederWait);
  } else {
    const float distance = 3.0f + GameFloatRand(2.0f, __FILE__, __LINE__);
    point = PointAt(GetStorePoint(kTradeFood), GameFloatRand(2.0f * kPi, __FILE__, __LINE__), distance);
    WalkTo(point, kStateBreederWait);
  }
  stateData[3] = 0;
  // BreedWait rebuilds its centre from these two words, so each stroll starts from the chosen
  // point and the breeder does not drift away over time.
  stateData[4] = point.x;
  stateData[5] = point.z;
  stateData[6] = 0;
  return 1;
}

int32_t Villager::BreedWait() {
  if (IsExpecting() || WantsSleepMost(town)) {
    SetState(kStateRest);
    return 1;
  }
  const int16_t before = ActionDelay();
  ActionDelay() = static_cast<int16_t>(before - 1);
  // The value before the decrement is tested: a delay of 30 lets 30 calls pass and the next one
  // picks a new stroll.
  if (before <= 0) {
    const MapCoords centre(stateData[4], stateData[5], 0.0f);
    const float wander = GameFloatRand(2.0f * kPi, __FILE__, __LINE__);
    WalkTo(PointAt(centre, wander, GameFloatRand(8.0f, __FILE__, __LINE__)), kStateBreederWait);
    ActionDelay() = static_cast<int16_t>(GameRand(40, __FILE__, __LINE__) + 30);
  }
  return 1;
}

// This enter test never refuses; it serves as the entry hook that announces the breeder. Calling
// it merely to ask would create a reaction. BreederAccepts is its counterpart and takes the
// reaction away on leaving.
int32_t Villager::BreederCanEnter(int32_t /*effective*/, int32_t /*wanted*/) {
  if (!CurrentGame().World().GameResetting()) CurrentGame().Reactions().CreateReaction(this, kReactToBreeder, GetPlayer());
  return 1;
}

int32_t Villager::BreederAccepts(int32_t /*wanted*/) {
  CurrentGame().Reactions().RemoveReactions(this, kReactToBreeder);
  return 1;
}

// Looks through nine cells, starting with his own, and courts the nearest match. Only the first
// other villager in each cell is considered, so one of the same sex hides those behind it. Without
// a map the loop is skipped and he goes idle.
int32_t Villager::SeekPartner() {
  Villager* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  MapCoords cell = position;
  // SpiralSearchStep keeps its place in these two, so they must live across the whole loop.
  int32_t turn = 1;
  int32_t leg = 1;
  GMap* map = TheGameMap();
  for (int32_t i = 0; i < 9 && map != nullptr; ++i) {
    Villager* found = nullptr;
    for (Object* o = map->FindObjectInCell(cell, -1, nullptr); o != nullptr && found == nullptr;
         o = map->FindObjectInCell(cell, -1, o)) {
      auto* v = dynamic_cast<Villager*>(o);
      if (v != nullptr && v != this) found = v;
    }
    if (found != nullptr && OfBreedingAge(found) && found->IsMale() != IsMale()) {
      const float d = position.Distance(found->position);
      if (d < bestDistance) {
        bestDistance = d;
        best = found;
      }
    }
    const CellStep step = SpiralSearchStep(&turn, &leg);
    // A step counts whole cells, and one cell is 65536 coordinate units.
    cell.x += static_cast<int32_t>(step.dx) * 65536;
    cell.z += static_cast<int32_t>(step.dz) * 65536;
  }
  if (best != nullptr) StartCourting(this, best);
  else SetState(kVillagerStateIdle);
  return 1;
}

// ---- settling (a missionary's role state) ----

int32_t Villager::SettleInTown() {
  Abode* building = NearestTownAbode(position);
  if (building == nullptr) {
    SetState(kVillagerStateIdle);
    return 1;
  }
  // ChangeTown may replace the town, so the old one is kept for the comparison. If the nearest
  // building is in his own town, SettleAsMissionary is skipped, but the state that follows is
  // entered all the same.
  Town* from = town;
  ChangeTown(building);
  if (town != from) SettleAsMissionary(from);
  SetState(kStateAfterSettling);
  return 1;
}
