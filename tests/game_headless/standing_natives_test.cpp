// The rest of the town, worship-site and creature natives on the default
// land, called through the table on the machine's stack as the machine
// calls them: each one's effect and its result, and the neutral answer a
// thing of the wrong kind or a player out of range gets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/player/influencering.h"
#include "game/script/nativetable.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturedesires.h"
#include "game/world/people/town.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "tests/support/default_land.h"

namespace {

constexpr float kLargestReal = 3.4028235e38f;

class StandingNatives : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
    town_ = game_->people.FindTown(1);
    ASSERT_NE(town_, nullptr);
    ASSERT_NE(town_->worshipSite, nullptr) << "the first town worships at its owner's temple";
  }
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Float(float v) {
    uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    ScriptPush(w, VM_REAL);
  }
  static void Int(int32_t v) { ScriptPush(static_cast<uint32_t>(v), VM_INTEGER); }
  static void Thing(GameThingWithPos* t) {
    ScriptPush(static_cast<uint32_t>(t != nullptr ? ScriptManage::GetHandle(t, 0) : 0), VM_THING);
  }
  // The one result a query leaves, and nothing under it.
  static float Result() {
    const float v = ScriptPopFloat();
    EXPECT_EQ(ScriptPop(), 0u) << "a query leaves one value";
    return v;
  }
  Creature* PlayerCreature() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }
  InfluenceRing* NoTown() { return InfluenceRing::Create(town_->position, &game_->players[0], 30.0f, 0); }

  Town* town_ = nullptr;
};

TEST_F(StandingNatives, ATownsRelativeBeliefHealthAttacksAndActor) {
  // Player number 2 (the second player) does not own the town: its belief
  // becomes the share of the owner's.
  const int32_t owner = town_->OwnerNumber();
  ASSERT_NE(owner, 1);
  const float rival = town_->belief.RivalBelief(owner, 1);
  Thing(town_);
  Float(2.0f);
  Float(0.5f);
  Call("OBJECT_RELATIVE_BELIEF");
  EXPECT_FLOAT_EQ(town_->GetBeliefIn(1), std::min(0.5f * rival, town_->GetBeliefCap(1)));

  Thing(town_);
  Call("GET_TOWN_AND_VILLAGER_HEALTH_TOTAL");
  const float health = Result();
  EXPECT_GT(health, 0.0f);
  EXPECT_FLOAT_EQ(health, town_->GetTotalLife());

  // No town keeps a record of attacks yet: never attacked.
  Float(1.0f);
  Thing(town_);
  Call("GET_TIME_SINCE_OBJECT_ATTACKED");
  EXPECT_EQ(Result(), kLargestReal);
  // No actor to clear: the town is as it was.
  const int32_t people = town_->Population();
  Thing(town_);
  Call("CLEAR_ACTOR_MIND");
  EXPECT_EQ(town_->Population(), people);
  EXPECT_EQ(ScriptPop(), 0u);
}

// A thing that is no town, no handle or a player number out of range: the
// neutral answer and no change.
TEST_F(StandingNatives, TownNativesGiveNothingToTheWrongThingOrPlayer) {
  InfluenceRing* ring = NoTown();
  ASSERT_NE(ring, nullptr);
  const float before[2] = {town_->GetBeliefIn(0), town_->GetBeliefIn(1)};
  struct Case {
    GameThingWithPos* thing;
    float player;
  };
  for (const Case& c : {Case{ring, 2.0f}, Case{nullptr, 2.0f}, Case{town_, 9.0f}, Case{town_, -1.0f}}) {
    Thing(c.thing);
    Float(c.player);
    Float(0.25f);
    Call("OBJECT_RELATIVE_BELIEF");
    EXPECT_EQ(town_->GetBeliefIn(0), before[0]);
    EXPECT_EQ(town_->GetBeliefIn(1), before[1]);
    Float(c.player);
    Thing(c.thing);
    Call("GET_TIME_SINCE_OBJECT_ATTACKED");
    EXPECT_EQ(Result(), kLargestReal);
  }
  for (GameThingWithPos* t : {static_cast<GameThingWithPos*>(ring), static_cast<GameThingWithPos*>(nullptr)}) {
    Thing(t);
    Call("GET_TOWN_AND_VILLAGER_HEALTH_TOTAL");
    EXPECT_EQ(Result(), 0.0f);
    Thing(t);
    Call("CLEAR_ACTOR_MIND");
    Thing(t);
    Call("GET_MANA");
    EXPECT_EQ(Result(), 0.0f);
    Thing(t);
    Call("GET_SACRIFICE_TOTAL");
    EXPECT_EQ(Result(), 0.0f);
    Thing(t);
    Float(9.0f);
    Call("GAME_SET_MANA");
    Int(0);
    Thing(t);
    Call("SET_CAN_BUILD_WORSHIPSITE");
    Thing(t);
    Int(3);
    Call("CREATURE_DESIRE_IS");
    EXPECT_EQ(ScriptPop(), 0u);
    Thing(t);
    Call("GET_TARGET_OBJECT");
    EXPECT_EQ(ScriptPop(), 0u);
    Thing(t);
    Int(1);
    Call("IS_AFFECTED_BY_SPELL");
    EXPECT_EQ(ScriptPop(), 0u);
  }
  EXPECT_EQ(ScriptPop(), 0u) << "every native took its arguments";
}

TEST_F(StandingNatives, AWorshipSitesManaThroughItselfOrItsIconAndItsSacrifices) {
  WorshipSite* site = town_->worshipSite;
  site->worshipTotals[0] = 12.5f;
  Thing(site);
  Call("GET_SACRIFICE_TOTAL");
  EXPECT_FLOAT_EQ(Result(), 12.5f);

  Thing(site);
  Float(40.0f);
  Call("GAME_SET_MANA");
  EXPECT_FLOAT_EQ(site->prayerReserve, 40.0f);
  Thing(site);
  Call("GET_MANA");
  EXPECT_FLOAT_EQ(Result(), 40.0f);
  // Through one of its icons; the icons' stored charges go back first.
  if (!site->icons.empty()) {
    WorshipSpellIcon* icon = site->icons.front();
    icon->storedCharge = 3.0f;
    Thing(icon);
    Float(7.0f);
    Call("GAME_SET_MANA");
    EXPECT_FLOAT_EQ(site->prayerReserve, 7.0f);
    EXPECT_EQ(icon->storedCharge, 0.0f);
  }
  // The reserve is never below 0.
  Thing(site);
  Float(-5.0f);
  Call("GAME_SET_MANA");
  EXPECT_EQ(site->prayerReserve, 0.0f);
}

TEST_F(StandingNatives, WorshipSitesAreForbiddenAndAllowedThroughATownOrTheHeart) {
  Temples* temples = BoundTemples();
  ASSERT_NE(temples, nullptr);
  Citadel* temple = temples->Of(town_->OwnerNumber());
  ASSERT_NE(temple, nullptr);
  Int(0);
  Thing(town_);
  Call("SET_CAN_BUILD_WORSHIPSITE");
  EXPECT_EQ(town_->noWorshipSite, 1);
  EXPECT_EQ(temple->worshipSitesDisabled, 1);
  EXPECT_EQ(temple->FindOrCreateWorshipSiteForTown(town_), nullptr) << "no site while forbidden";
  Int(1);
  Thing(town_);
  Call("SET_CAN_BUILD_WORSHIPSITE");
  EXPECT_EQ(town_->noWorshipSite, 0);
  EXPECT_EQ(temple->worshipSitesDisabled, 0);
  EXPECT_NE(town_->worshipSite, nullptr);
  ASSERT_NE(temple->GetHeart(), nullptr);
  for (int32_t allowed : {0, 1}) {
    Int(allowed);
    Thing(temple->GetHeart());
    Call("SET_CAN_BUILD_WORSHIPSITE");
    EXPECT_EQ(temple->worshipSitesDisabled, allowed == 0 ? 1 : 0);
  }
  EXPECT_TRUE(town_->worshipSite->IsLinked(town_));
}

TEST_F(StandingNatives, TheCreaturesPlanAndTheSpellsItIsUnder) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  // An action whose desire column names a desire.
  int32_t action = 0, desire = -1;
  for (int32_t a = 1; a < kCreatureActionInfoCount && desire < 0; ++a) {
    const int32_t d = CreatureActionInfoTable()[a].own.I32(desirebalance::kActionDesire);
    if (d >= 0 && d < 40) {
      action = a;
      desire = d;
    }
  }
  ASSERT_GE(desire, 0);
  c->mind.plan = CreaturePlan(desire, action, nullptr, town_, nullptr, 1.0f);
  for (int32_t asked : {desire, desire + 1}) {
    Thing(c);
    Int(asked);
    Call("CREATURE_DESIRE_IS");
    EXPECT_EQ(ScriptPop(), asked == desire ? 1u : 0u) << asked;
  }
  Thing(c);
  Call("GET_TARGET_OBJECT");
  EXPECT_EQ(ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())), town_);
  // No plan: no desire, no object.
  c->mind.plan = CreaturePlan();
  Thing(c);
  Int(desire);
  Call("CREATURE_DESIRE_IS");
  EXPECT_EQ(ScriptPop(), 0u);
  Thing(c);
  Call("GET_TARGET_OBJECT");
  EXPECT_EQ(ScriptPop(), 0u);

  // Creature spell 1 fills the slot its record names.
  const GMagicCreatureSpellInfo* info = GetCreatureSpellInfo(0);
  ASSERT_NE(info, nullptr);
  const int32_t slot = info->ReceivedSlot();
  ASSERT_GE(slot, 0);
  ASSERT_LT(slot, kReceivedSpellSlots);
  for (int32_t state : {ReceivedSpellSlot::kIdle, ReceivedSpellSlot::kFull}) {
    c->receivedSpells.slots[slot].state = state;
    Thing(c);
    Int(1);
    Call("IS_AFFECTED_BY_SPELL");
    EXPECT_EQ(ScriptPop(), state == ReceivedSpellSlot::kFull ? 1u : 0u);
  }
  // Spell numbers outside the table: false.
  for (int32_t spell : {0, 17, -2}) {
    Thing(c);
    Int(spell);
    Call("IS_AFFECTED_BY_SPELL");
    EXPECT_EQ(ScriptPop(), 0u) << spell;
  }
  c->receivedSpells.slots[slot].state = ReceivedSpellSlot::kIdle;
}

TEST_F(StandingNatives, NoWindBlowsWhereNoWindMiracleWasCast) {
  for (float v : {2500.0f, 0.0f, 2500.0f, 1000.0f}) Float(v);
  Call("IS_WIND_MAGIC_AT_POS");
  EXPECT_EQ(ScriptPop(), 0u);
  EXPECT_EQ(ScriptPop(), 0u) << "it took its four arguments";
}

}  // namespace
