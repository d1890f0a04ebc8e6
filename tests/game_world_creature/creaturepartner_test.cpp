// What a creature asked to join another's action answers (by its state and
// its desires towards the asker), the dancing rows' waits between dances,
// the free place a partner action looks for, and the last dance kept with
// the creature's saved record.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/player/interfacestatus.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/creature/creaturesuitability.h"
#include "game/world/things/mobile.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "tests/support/creature_help_recorder.h"

namespace {

class CreaturePartnerTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    asker_ = Make(kField, 0);
    asked_ = Make(MapCoords::FromCell(64, 60), -1);
    third_ = Make(MapCoords::FromCell(56, 60), -1);
    ASSERT_NE(asker_, nullptr);
    ASSERT_NE(asked_, nullptr);
    ASSERT_NE(third_, nullptr);
  }
  // The asked creature's desires: the ones named at the value, all others 0.
  void Wants(std::initializer_list<int32_t> desires, float value) {
    for (float& v : asked_->mind.desires.value) v = 0.0f;
    for (const int32_t d : desires) asked_->mind.desires.value[d] = value;
  }

  Creature* asker_ = nullptr;
  Creature* asked_ = nullptr;
  Creature* third_ = nullptr;
};

}  // namespace

// The requests of each kind: weighed desires (the first strictly highest
// above 0 wins, the kind's own desires agree), the relation that answers
// first (dying, locked alone, another's partner, already the asker's), the
// size test of kind 2 before the relation, and a kind no check answers.
TEST_F(CreaturePartnerTest, ARequestIsAnsweredByTheRelationThenTheDesires) {
  struct Case {
    const char* says;
    std::function<void()> setUp;
    int32_t kind;
    int32_t answer;
  };
  const Case cases[] = {
      {"wants the friend", [&] { Wants({16}, 0.8f); }, 16, kPartnerAgrees},
      {"would rather fight", [&] { Wants({5}, 0.8f); asked_->mind.desires.value[16] = 0.4f; }, 16, kPartnerRefuses},
      {"a tie goes to the first weighed", [&] { Wants({16, 5}, 0.5f); }, 16, kPartnerAgrees},
      {"wants nothing at all", [&] { Wants({}, 0.0f); }, 3, kPartnerRefuses},
      {"an order taken out of friendship", [&] { Wants({16}, 0.6f); }, 3, kPartnerAgrees},
      {"an order taken out of obedience", [&] { Wants({3, 2}, 0.6f); }, 3, kPartnerAgrees},
      {"shown a thing it wants to see", [&] { Wants({6}, 0.6f); }, 6, kPartnerAgrees},
      {"shown a thing out of friendship only", [&] { Wants({16}, 0.6f); }, 6, kPartnerRefuses},
      {"already the asker's partner", [&] { Wants({}, 0.0f); asked_->agenda.partner = asker_; }, 16, kPartnerAlready},
      {"another's partner", [&] { Wants({16}, 0.8f); asked_->agenda.partner = third_; }, 16, kPartnerRefuses},
      {"dying", [&] { Wants({16}, 0.8f); asked_->dying = 1; }, 16, kPartnerRefuses},
      {"locked while the asker is not",
       [&] { Wants({16}, 0.8f); asked_->mapFlags = static_cast<uint16_t>(asked_->mapFlags | kCreatureLockedFlag); }, 16,
       kPartnerRefuses},
      {"shooed by a creature of its size", [&] { Wants({}, 0.0f); }, 2, kPartnerAgrees},
      {"shooed by a creature over twice its size",
       [&] {
         Wants({}, 0.0f);
         asker_->SetScale(asked_->GetScale() * 2.5f);
       },
       2, kPartnerRefuses},
      {"asked under no known kind", [&] { Wants({16}, 0.8f); }, 7, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.says);
    asked_->agenda.partner = nullptr;
    asked_->dying = 0;
    asked_->mapFlags = static_cast<uint16_t>(asked_->mapFlags & ~kCreatureLockedFlag);
    asker_->SetScale(asked_->GetScale());
    k.setUp();
    EXPECT_EQ(CreatureConsiderRequest(*asked_, *asker_, k.kind), k.answer);
  }
  asked_->agenda.partner = nullptr;
  asked_->dying = 0;
  EXPECT_EQ(CreaturePartnerRelation(*asked_, nullptr), kPartnerFree);
}

// An order takes over the ordered creature's agenda without a stop: it goes
// on holding what it holds, at the speed it was set to, and stays the
// partner of the creature giving the order.
TEST_F(CreaturePartnerTest, AnOrderKeepsWhatThePartnerHoldsItsSpeedAndItsPartner) {
  MobileObject* crate = MobileObject::Create(asked_->position, &MobileObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  ASSERT_NE(crate, nullptr);
  asked_->body.SetHeldObject(crate);
  asked_->body.SetRequiredSpeed(1.0f);
  asker_->agenda.partner = asked_;
  asked_->agenda.partner = asker_;
  CreatureAgenda(asker_).AddOrder(asked_, kSubActionWait, SubArgument::Seconds(2.0f));
  asker_->ProcessSubActionAgenda();
  EXPECT_EQ(asked_->mind.plan.action, 124) << "the ordered creature obeys";
  ASSERT_EQ(asked_->agenda.count, 2);
  EXPECT_EQ(asked_->agenda.slots[0].kind, kSubActionWait);
  EXPECT_EQ(asked_->agenda.slots[0].integer, 20);
  EXPECT_EQ(asked_->body.heldObject, crate);
  EXPECT_EQ(asked_->physique.held, crate);
  EXPECT_EQ(asked_->body.requiredSpeed, 1.0f);
  EXPECT_EQ(asked_->agenda.partner, asker_);
  EXPECT_EQ(asker_->agenda.partner, asked_);
  asked_->body.ReleaseHeldObject();
}

// The stone game with no thing known to set up as the can fails before it
// queues anything (rather than picking up nothing); with one thing known it
// still fails, for want of two stones besides the can.
TEST_F(CreaturePartnerTest, TheStoneGameNeedsACanAndTwoStones) {
  constexpr int32_t kStoneGame = 140;
  auto force = [&] { return asker_->ForceAction(16, asked_, kStoneGame, asked_, nullptr, 1, 1); };
  MapCoords range = asker_->position;
  ASSERT_TRUE(CreatureFindFreeSpotNear(*asker_, &range, 40.0f, 0)) << "a place for the range is found";
  EXPECT_EQ(force(), 0);
  EXPECT_EQ(asker_->agenda.count, 0);
  MobileObject* can = MobileObject::Create(MapCoords::FromCell(61, 60), &MobileObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
  ASSERT_NE(can, nullptr);
  ASSERT_EQ(AskSuitability(Suitability::kCanBePickedUpBy, can, asker_), 1);
  EXPECT_EQ(force(), 0);
  EXPECT_EQ(asker_->agenda.count, 0);
}

// A dancing row waits for its turns since the last dance start, and never
// follows a dance of its own kind.
TEST_F(CreaturePartnerTest, TheDancingRowsWaitBetweenDances) {
  CreaturePlan plan;
  GetGameData()->gameTurn = 1000;
  asker_->lastDanceKind = -1;
  asker_->lastDanceTurn = 0;
  for (const int32_t row : {41, 294, 295}) EXPECT_EQ(EvaluateActionPrecondition(asker_, plan, row), 1) << row;
  asker_->lastDanceKind = 10;  // a game, not one of the three
  asker_->lastDanceTurn = 1000 - 300;
  EXPECT_EQ(EvaluateActionPrecondition(asker_, plan, 41), 1);  // more than 200
  EXPECT_EQ(EvaluateActionPrecondition(asker_, plan, 294), 0);  // not more than 300
  EXPECT_EQ(EvaluateActionPrecondition(asker_, plan, 295), 0);
  asker_->lastDanceTurn = 1000 - 301;
  EXPECT_EQ(EvaluateActionPrecondition(asker_, plan, 294), 1);
  asker_->lastDanceKind = 12;
  asker_->lastDanceTurn = 0;
  EXPECT_EQ(EvaluateActionPrecondition(asker_, plan, 41), 0) << "never right after its own kind";
  EXPECT_EQ(EvaluateActionPrecondition(asker_, plan, 295), 1);
}

// The free place lies within the radius of the point; a confined creature
// finds none outside its area.
TEST_F(CreaturePartnerTest, AFreePlaceLiesWithinTheRadiusAndTheArea) {
  MapCoords spot = MapCoords::FromCell(60, 70);
  const MapCoords from = spot;
  ASSERT_TRUE(CreatureFindFreeSpotNear(*asker_, &spot, 30.0f, 0));
  EXPECT_LE(MapDistance(spot, from), 30.0f);
  asker_->confinementCentre = kField;
  asker_->confinementRadius = 20.0f;
  MapCoords far = MapCoords::FromCell(70, 70);
  const MapCoords before = far;
  ASSERT_TRUE(asker_->IsHeldToAllowedArea());
  EXPECT_FALSE(CreatureFindFreeSpotNear(*asker_, &far, 30.0f, 0));
  EXPECT_EQ(far.x, before.x) << "the point stays when none is found";
  EXPECT_EQ(far.z, before.z);
}

// The last dance and the town last impressed go with the saved creature.
TEST_F(CreaturePartnerTest, TheLastDanceIsSavedWithTheCreature) {
  asker_->lastDanceTurn = 4321;
  asker_->lastDanceKind = 9;
  const std::string bytes = Save(asker_, "dance.sav");
  asker_->Remove(true);
  std::string error;
  Creature* loaded = Load("dance.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->lastDanceTurn, 4321);
  EXPECT_EQ(loaded->lastDanceKind, 9);
  EXPECT_EQ(loaded->lastImpressedTown, nullptr);
  EXPECT_EQ(Save(loaded, "again.sav"), bytes);
  loaded->Remove(true);
}

// A creature that turns down being shown a thing, or ordered, offers its
// watching player the advice that says why (row 40); one that agrees offers
// none.
TEST_F(CreaturePartnerTest, ARefusalOffersItsPlayerAdvice) {
  // The advice as text, for a creature of player 1.
  testsupport::CreatureHelpRecorder adviser(1);
  const testsupport::ScopedCreatureAdviser set(&adviser);
  Creature* asked = Make(MapCoords::FromCell(70, 60), 1);
  ASSERT_NE(asked, nullptr);
  asked->developmentStage = 13;
  // The advice is the kind shown while its player watches the creature.
  GInterfaceStatus* status = game_->players[1].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  const TW3DVector& at = asked->body.position;
  status->SetCamera(TW3DVector{at.x - 50.0f, at.y + 30.0f, at.z + 20.0f}, at);
  const struct {
    int32_t kind;
    int32_t wanted;
    int32_t answer;
    int32_t argument;  // the advice's argument, -1 none
  } cases[] = {{6, 6, kPartnerAgrees, -1}, {6, 5, kPartnerRefuses, 6}, {3, 5, kPartnerRefuses, 5}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << " wanting " << k.wanted);
    asked->help.queues[40].clear();
    for (float& v : asked->mind.desires.value) v = 0.0f;
    asked->mind.desires.value[k.wanted] = 0.8f;
    GetGameData()->gameTurn += 1000;  // past the last showing of the same advice
    EXPECT_EQ(CreatureConsiderRequest(*asked, *asker_, k.kind), k.answer);
    if (k.argument < 0) {
      EXPECT_TRUE(asked->help.queues[40].empty());
    } else {
      ASSERT_EQ(asked->help.queues[40].size(), 1u);
      EXPECT_EQ(asked->help.queues[40].front().argument, k.argument);
    }
  }
}
