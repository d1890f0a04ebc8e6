// The natives through which scripts read and set a town's standing: its
// desires and their boosts, its belief in the players, its deaths in worship,
// the spells it offers and the buildings it is putting up, and the number of
// towns a player has. A reference that is no town does nothing and answers
// the neutral value. Player numbers here are the scripts' own: n names
// player n - 1, and 0 the neutral player.
#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/towns.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/fixed.h"

namespace {

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }
Town* PopTown() { return dynamic_cast<Town*>(PopThing()); }

constexpr int32_t kNeutralPlayerIndex = 7;
constexpr int32_t kDesires = 17;

// A script's player number as a player index (0..7); -1 when out of range.
int32_t IndexOfPlayerNumber(int32_t number) {
  if (number == 0) return kNeutralPlayerIndex;
  return number >= 1 && number <= 8 ? number - 1 : -1;
}

bool ValidDesire(int32_t desire) { return desire >= 0 && desire < kDesires; }

}  // namespace

void Native_GET_DESIRE() {
  const auto desire = static_cast<int32_t>(ScriptPop());
  Town* town = PopTown();
  ScriptPushFloat(town != nullptr && ValidDesire(desire) ? town->desires.Total(desire) : 0.0f);
}

void Native_SET_TOWN_DESIRE_BOOST() {
  const float boost = ScriptPopFloat();
  const auto desire = static_cast<int32_t>(ScriptPop());
  Town* town = PopTown();
  if (town == nullptr || !ValidDesire(desire) || !(boost >= -1.0f && boost <= 1.0f)) return;
  town->desires.SetBoost(desire, boost);
  town->UpdateDesires();
}

void Native_GET_TOWN_WORSHIP_DEATHS() {
  Town* town = PopTown();
  ScriptPushFloat(town != nullptr ? static_cast<float>(town->GetDeathsByReason(kDeathWorshipDrain)) : 0.0f);
}

void Native_SET_MAGIC_IN_OBJECT() {
  Town* town = PopTown();
  const auto spell = static_cast<int32_t>(ScriptPop());
  const bool on = ScriptPop() != 0;
  if (town == nullptr) return;
  if (on) town->AddSpell(spell);
  else town->RemoveSpell(spell);
}

void Native_GAME_ADD_FOR_BUILDING() {
  Town* town = PopTown();
  auto* building = dynamic_cast<MultiMapFixed*>(PopThing());
  if (town != nullptr && building != nullptr && building->buildingSite != nullptr)
    town->AddBuildingSite(building->buildingSite);
}

void Native_BELIEF_FOR_PLAYER() {
  const int32_t player = IndexOfPlayerNumber(ScriptPopWhole());
  GameThingWithPos* thing = PopThing();
  float belief = 0.0f;
  if (auto* town = dynamic_cast<Town*>(thing)) {
    if (player >= 0) belief = town->GetBeliefIn(player);
  } else if (thing != nullptr && player >= 0) {
    GPlayer* owner = thing->GetPlayer();
    belief = owner != nullptr && owner == CurrentGame().World().PlayerRecord(player) ? 1.0f : 0.0f;
  }
  ScriptPushFloat(belief);
}

void Native_SET_PLAYER_BELIEF() {
  const float belief = ScriptPopFloat();
  const int32_t player = IndexOfPlayerNumber(ScriptPopWhole());
  Town* town = PopTown();
  if (town == nullptr || player < 0) return;
  const int32_t owner = town->OwnerNumber();
  const float ownerBelief = owner >= 0 && owner <= kNeutralPlayerIndex ? town->GetBeliefIn(owner) : 0.0f;
  town->SetPlayerBelief(player, ownerBelief * belief);
}

void Native_SET_OBJECT_BELIEF_SCALE() {
  const float scale = ScriptPopFloat();
  if (Town* town = PopTown()) town->balanceBeliefScale = scale;
}

void Native_GET_PLAYER_TOWN_TOTAL() {
  const int32_t player = IndexOfPlayerNumber(ScriptPopWhole());
  int32_t count = 0;
  if (player >= 0) {
    TownSystem& towns = CurrentGame().Towns();
    for (GameThing* t = towns.NextGameTown(nullptr); t != nullptr; t = towns.NextGameTown(t)) {
      auto* town = dynamic_cast<Town*>(t);
      if (town != nullptr && town->OwnerNumber() == player) ++count;
    }
  }
  ScriptPushFloat(static_cast<float>(count));
}
