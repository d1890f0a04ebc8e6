// Towns' attitudes to creatures (the records, the judging of a watched
// creature's deed, the fade to neutral) and the villagers' side: the
// creature's reaction by the town's attitude, the creeping approach and the
// switch when the attitude changes.
#include <gtest/gtest.h>

#include "game/core/state/standins/creaturestandin.h"
#include "game/world/things/livingreaction.h"
#include "game/world/magic/reaction.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/game_context.h"

namespace {

const MapCoords kLand = MapCoords::FromCell(100, 100);

// One creature: whatever thing the test names; its deed's code and the
// advice it was offered.
class OneCreature final : public CreatureStandIn {
 public:
  bool IsCreature(GameThing* thing) override { return thing != nullptr && thing == creature; }
  int32_t CreatureDeedAttitude(GameThing* /*c*/) override { return deed; }
  void CreatureAdvise(GameThing* /*c*/, int32_t advice, int32_t value) override {
    advices.push_back({advice, value});
  }
  GameThing* creature = nullptr;
  int32_t deed = 1;
  std::vector<std::pair<int32_t, int32_t>> advices;
};

class TownAttitudeTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    VillagerInfoTable()[kFarmer].SetObjectType(kFarmer);  // a moving thing, as in the game's data
    installed_ = std::make_unique<testsupport::Providers<CreatureSystem>>(&creatures_);
  }
  void TearDown() override {
    installed_.reset();
    PeopleTest::TearDown();
  }
  // The creature: a villager of no town stands in for its body.
  Villager* MakeCreature(const MapCoords& at) {
    Villager* c = Make(at);
    c->SetStateByte(0, 57);
    c->villagerFlags = static_cast<uint16_t>(c->villagerFlags | kVillagerWorshipper);  // reacts to nothing
    creatures_.creature = c;
    return c;
  }
  OneCreature creatures_;
  std::unique_ptr<testsupport::Providers<CreatureSystem>> installed_;
};

}  // namespace

// Each turn's events on one record: a deed (the creature's code) judged when
// the creature stands by the town, and the fade of a lasting attitude.
TEST_F(TownAttitudeTest, TheAttitudeMovesByTheDeedsAndFadesToNeutral) {
  Town* town = MakeTown(kLand, 0);
  Villager* creature = MakeCreature(kLand);
  struct Event {
    const char* what;
    int32_t turns;    // turns passed before the town's step
    int32_t deed;
    bool near;        // the creature by the town
    int32_t attitude; // after the step
    bool renewed;     // the changed turn is this turn
    int32_t advices;  // advice offered so far
  } const events[] = {
      {"a new record is novelty (made this turn); no deed keeps it", 0, 1, true, 0, true, 0},
      {"a respected deed", 1, 4, true, 4, true, 1},
      {"the same deed again changes nothing", 5, 4, true, 4, false, 1},
      {"respect fades after more than 10 s", 105, 1, true, 1, false, 1},
      {"neutral never fades", 1000, 1, true, 1, false, 1},
      {"a deed far from the town is not judged", 1, 3, false, 1, false, 1},
      {"a feared deed", 1, 3, true, 3, true, 2},
      {"fear again renews the changed turn", 50, 3, true, 3, true, 2},
      {"curiosity", 1, 2, true, 2, true, 3},
      {"curiosity at exactly 10 s stays", 109, 1, true, 2, false, 3},
      {"and goes after", 1, 1, true, 1, false, 3},
  };
  ASSERT_EQ(town->GetAttitudeToCreature(creature), Town::kAttitudeNovelty);
  Town::CreatureRecord* r = town->GetCreatureRecord(creature);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->changedTurn, data_->gameTurn);
  EXPECT_EQ(r->resetTurn, data_->gameTurn);
  for (const Event& e : events) {
    SCOPED_TRACE(e.what);
    data_->gameTurn += e.turns;
    creatures_.deed = e.deed;
    creature->position = e.near ? kLand : MapCoords::FromCell(130, 100);
    town->UpdateCreatureAttitudes();
    r = town->GetCreatureRecord(creature);
    EXPECT_EQ(r->attitude, e.attitude);
    EXPECT_EQ(r->changedTurn == data_->gameTurn, e.renewed);
    EXPECT_EQ(static_cast<int32_t>(creatures_.advices.size()), e.advices);
  }
  EXPECT_EQ(r->resetTurn, data_->gameTurn);  // the last fade
  EXPECT_EQ(creatures_.advices.back(), (std::pair<int32_t, int32_t>{33, 2}));
  EXPECT_EQ(town->creatureRecords.size(), 1u);
  // A removed creature's record goes.
  creature->Remove(false);
  town->UpdateCreatureAttitudes();
  EXPECT_TRUE(town->creatureRecords.empty());
}

// A creature nearby: a town that has never met it reacts with novelty (1.5
// times the interest), creeping closer 20, 12, 4; fear switches the villager
// to fleeing on the next turn, and ignoring it ends the reaction.
TEST_F(TownAttitudeTest, AVillagerCreepsToANewCreatureAndFleesOnceItsTownFearsIt) {
  ReactionKindRow saved[3] = {ReactionKindRowOf(0), ReactionKindRowOf(2), ReactionKindRowOf(6)};
  for (int32_t k : {0, 2, 6}) {
    ReactionKindRow& row = ReactionKindRowOf(k);
    row.priority = 60 + k;
    row.baseA1 = 500;
    row.range = 80.0f;
    row.radius = 50.0f;
    row.falloff = 0.0f;
  }
  for (int32_t s : {1, 2, 3, 57, 146, 147, 148, 155, 156, 157, 159, 160, 167}) SetStateWord(s, 50, 1);
  for (int32_t s = 1; s < kVillagerStateCount; ++s) SetStateWord(s, 63, 1);
  Reaction::OpenList();
  Town* town = MakeTown(kLand, 0);
  Villager* v = Make(MapCoords::FromCell(103, 100));
  town->AddVillager(v);
  v->SetStateByte(0, kVillagerStateIdle);
  Villager* creature = MakeCreature(kLand);

  GameThing* reaction = Reaction::Create(creature, 6, nullptr);
  ASSERT_NE(reaction, nullptr);
  EXPECT_EQ(v->ReactionStrength(reaction), 99);  // 1.5 x 66
  EXPECT_EQ(v->currentReaction, reaction);
  EXPECT_EQ(v->stateRecord[0], kStateApproachCreature);
  ASSERT_EQ(town->creatureRecords.size(), 1u);
  Turn();
  EXPECT_EQ(v->stateRecord[0], kStatePauseBeforeCreature);
  EXPECT_FLOAT_EQ(v->ScriptFloat(), 20.0f);
  std::vector<float> standOffs{20.0f};
  for (int32_t t = 0; t < 400 && v->currentReaction != nullptr; ++t) {
    // The novelty lasts (it would fade after 15 s of no new deed).
    town->GetCreatureRecord(creature)->changedTurn = data_->gameTurn;
    Turn();
    if (v->ScriptFloat() != standOffs.back()) standOffs.push_back(v->ScriptFloat());
    if (standOffs.size() == 3) break;
  }
  EXPECT_EQ(standOffs, (std::vector<float>{20.0f, 12.0f, 4.0f}));
  EXPECT_LT(v->position.Distance(creature->position), 13.5f);

  town->GetCreatureRecord(creature)->attitude = Town::kAttitudeFear;
  Turn();
  EXPECT_EQ(v->GetEffectiveState(), kStateFleeCreature);
  EXPECT_EQ(v->currentReaction, reaction);
  // Fear doubles kind 0's interest; respect is kind 2's; ignoring is none.
  EXPECT_EQ(v->ReactionStrength(reaction), 120);
  town->GetCreatureRecord(creature)->attitude = Town::kAttitudeRespect;
  EXPECT_EQ(v->ReactionStrength(reaction), 62);
  town->GetCreatureRecord(creature)->attitude = Town::kAttitudeIgnore;
  EXPECT_EQ(v->ReactionStrength(reaction), 0);
  Turn();
  EXPECT_EQ(v->currentReaction, nullptr);
  Reaction::CloseList();
  for (int32_t i = 0; i < 3; ++i) ReactionKindRowOf(i == 0 ? 0 : i == 1 ? 2 : 6) = saved[i];
}

// A creature's action on a villager impresses fear; on another thing, ignore.
TEST_F(TownAttitudeTest, AnActionOnAVillagerImpressesFear) {
  Villager* v = Make(kLand);
  Town* town = MakeTown(kLand, 0);
  EXPECT_EQ(v->CreatureActionImpression(), Town::kAttitudeFear);
  EXPECT_EQ(town->CreatureActionImpression(), Town::kAttitudeIgnore);
}
