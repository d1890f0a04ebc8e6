// The natives that read and set the rest of a town's standing (belief
// relative to its rival, health, the attacks on it, its actor, whether it
// may have a worship site), a worship site's mana and sacrifices, and what
// the creature's mind is doing (the desire its plan serves, the plan's
// object, the spells it is under). A reference of the wrong kind does
// nothing and answers the neutral value. Player numbers are the scripts'
// own: n names player n - 1, and 0 the neutral player.
#include <cstdint>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/towns.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturedesires.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"

namespace {

constexpr int32_t kNeutralPlayerIndex = 7;
// The attacks a script hears of: those above this strength.
constexpr float kAttackStrengthHeard = 0.15f;
constexpr float kLargestReal = 3.4028235e38f;

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }
Town* PopTown() { return dynamic_cast<Town*>(PopThing()); }
WorshipSite* PopWorshipSite() { return dynamic_cast<WorshipSite*>(PopThing()); }
Creature* PopCreature() { return dynamic_cast<Creature*>(PopThing()); }

// A script's player number as a player index (0..7); -1 when out of range.
int32_t IndexOfPlayerNumber(int32_t number) {
  if (number == 0) return kNeutralPlayerIndex;
  return number >= 1 && number <= 8 ? number - 1 : -1;
}

void PushBool(bool v) { ScriptPush(v ? 1u : 0u, VM_BOOL); }

// The desire the action of a row serves (the action table's desire column).
int32_t DesireOfAction(int32_t action) {
  if (action < 0 || action >= kCreatureActionInfoCount) return -1;
  return CreatureActionInfoTable()[action].own.I32(desirebalance::kActionDesire);
}

}  // namespace

// The player's belief becomes the given share of its rival's: the owner's
// belief for a player that does not own the town, the highest other
// belief for the owner.
void Native_OBJECT_RELATIVE_BELIEF() {
  const float relative = ScriptPopFloat();
  const int32_t player = IndexOfPlayerNumber(ScriptPopWhole());
  Town* town = PopTown();
  if (town == nullptr || player < 0) return;
  town->SetPlayerBelief(player, relative * town->belief.RivalBelief(town->OwnerNumber(), player));
}

void Native_GET_TOWN_AND_VILLAGER_HEALTH_TOTAL() {
  Town* town = PopTown();
  ScriptPushFloat(town != nullptr ? town->GetTotalLife() : 0.0f);
}

void Native_GET_TIME_SINCE_OBJECT_ATTACKED() {
  Town* town = PopTown();
  const int32_t player = IndexOfPlayerNumber(ScriptPopWhole());
  float strength = 0.0f;
  int32_t turn = 0;
  if (town == nullptr || player < 0 || !CurrentGame().Towns().TownLastAttack(town, player, &strength, &turn) ||
      !(strength > kAttackStrengthHeard)) {
    ScriptPushFloat(kLargestReal);
    return;
  }
  ScriptPushFloat(ScriptTurnsToSeconds(CurrentGame().World().GameTurn() - turn));
}

void Native_CLEAR_ACTOR_MIND() {
  if (Town* town = PopTown()) CurrentGame().Towns().ClearTownActor(town);
}

void Native_SET_CAN_BUILD_WORSHIPSITE() {
  GameThingWithPos* thing = PopThing();
  const bool allowed = ScriptPopWhole() != 0;
  Temples* temples = BoundTemples();
  if (auto* town = dynamic_cast<Town*>(thing)) {
    town->noWorshipSite = allowed ? 0 : 1;
    Citadel* temple = temples != nullptr ? temples->Of(town->OwnerNumber()) : nullptr;
    if (temple != nullptr) temple->worshipSitesDisabled = allowed ? 0 : 1;
    // Planning asks the owner's temple for the town's site.
    if (allowed) town->RequestWorshipSite();
  } else if (auto* heart = dynamic_cast<CitadelHeart*>(thing)) {
    Citadel* temple = heart->GetCitadel();
    if (temple == nullptr) return;
    temple->worshipSitesDisabled = allowed ? 0 : 1;
    if (allowed) heart->PlanWorshipSitesForTowns(0.0f);
  }
}

void Native_GET_MANA() {
  WorshipSite* site = PopWorshipSite();
  ScriptPushFloat(site != nullptr ? site->prayerReserve : 0.0f);
}

// A site's mana is its prayer reserve: the icons' stored charges go back
// first, then the reserve is the given mana. A spell icon names its site.
void Native_GAME_SET_MANA() {
  const float mana = ScriptPopFloat();
  GameThingWithPos* thing = PopThing();
  WorshipSite* site = dynamic_cast<WorshipSite*>(thing);
  if (site == nullptr) {
    if (auto* icon = dynamic_cast<WorshipSpellIcon*>(thing)) site = icon->site;
  }
  if (site == nullptr) return;
  site->ClearIconCharges();
  site->prayerReserve = mana > 0.0f ? mana : 0.0f;
}

void Native_GET_SACRIFICE_TOTAL() {
  WorshipSite* site = PopWorshipSite();
  ScriptPushFloat(site != nullptr ? site->worshipTotals[0] : 0.0f);
}

void Native_CREATURE_DESIRE_IS() {
  const int32_t desire = ScriptPopWhole();
  Creature* creature = PopCreature();
  PushBool(creature != nullptr && creature->mind.plan.action != 0 &&
           DesireOfAction(creature->mind.plan.action) == desire);
}

void Native_GET_TARGET_OBJECT() {
  Creature* creature = PopCreature();
  auto* target = creature != nullptr && creature->mind.plan.action != 0
                     ? dynamic_cast<GameThingWithPos*>(creature->mind.plan.target)
                     : nullptr;
  ScriptPush(static_cast<uint32_t>(target != nullptr ? ScriptManage::GetHandle(target, 0) : 0), VM_THING);
}

// The script names a creature spell from 1; its record gives the slot of
// the creature's received spells that it fills.
void Native_IS_AFFECTED_BY_SPELL() {
  const int32_t spell = ScriptPopWhole();
  Creature* creature = PopCreature();
  const GMagicCreatureSpellInfo* info = spell >= 1 ? GetCreatureSpellInfo(spell - 1) : nullptr;
  const int32_t slot = info != nullptr ? info->ReceivedSlot() : -1;
  PushBool(creature != nullptr && slot >= 0 && slot < kReceivedSpellSlots && creature->receivedSpells.IsAffectedBy(slot));
}
