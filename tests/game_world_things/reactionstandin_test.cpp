// The game's reaction records: a reaction raised at a thing is taken up by
// the interested living things in the cells around it that may react (and
// whose memory lets them), each through its kind's response; it ends with
// its subject, and a harmed thing raises one.
#include <vector>

#include "game/world/things/mobile.h"
#include "game/world/things/objecteffect.h"
#include "game/world/things/reactionstandin.h"
#include "tests/game_world_things/things_fixture.h"

namespace {

// A thing that feels harm in full and raises the harm reaction.
class Harmed : public Object {
 public:
  using Object::Object;
  void GetEffectFactors(float out[7]) override {
    for (int i = 0; i < 7; ++i) out[i] = 1.0f;
  }
  int ReactsToHarm() override { return 1; }
};

class ReactionStandInTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    ReactionStandIn::OpenList();
    // Kind 1 (looking at a still thing, state 7): interest 50 within 25
    // units, taken up again only after 100 turns.
    ReactionKindRow& row = ReactionKindRowOf(kLook);
    row.priority = 50;
    row.radius = 25.0f;
    row.baseA2 = 100;
  }
  void TearDown() override {
    ReactionStandIn::CloseList();
    ResetReactionKindRows();
    ThingsTest::TearDown();
  }
  Living* Make(uint16_t row, uint16_t column) {
    auto* l = new (__FILE__, __LINE__) Living(MapCoords::FromCell(row, column), &living_);
    l->InsertInMap();
    return l;
  }
  MobileObject* Thing(uint16_t row, uint16_t column) {
    auto* o = new (__FILE__, __LINE__) MobileObject(MapCoords::FromCell(row, column), nullptr, nullptr, 0.0f, 1.0f);
    o->InsertInMap();
    return o;
  }
  static constexpr int32_t kLook = 1;
};

}  // namespace

TEST_F(ReactionStandInTest, LivingsAroundThatMayReactTakeItUpOnce) {
  data_->gameTurn = 500;
  MobileObject* subject = Thing(60, 60);
  Living* here = Make(60, 60);
  Living* near = Make(62, 60);    // 20 units: inside the radius
  Living* far = Make(60, 64);     // 40 units: beyond it
  Living* held = Make(60, 60);
  held->mapFlags |= kObjectInHand;

  ReactionStandIn* r = ReactionStandIn::Create(subject, kLook, nullptr);
  ASSERT_NE(r, nullptr);
  for (Living* l : {here, near}) {
    EXPECT_EQ(l->currentReaction, r);
    EXPECT_EQ(l->reactingTo, subject);
    EXPECT_EQ(l->GetAnimState(), 7);
  }
  for (Living* l : {far, held}) EXPECT_EQ(l->currentReaction, nullptr);
  EXPECT_EQ(r->Participants(), (std::vector<Living*>{near, here})) << "rings nearest first, newest at the head";
  EXPECT_EQ(r->FirstTakenUpTurn(), 500u);
  EXPECT_EQ(ReactionStandIn::FindFor(subject), r);

  // Its memory keeps a living from taking the kind up again within 100 turns.
  here->LeaveReaction();
  data_->gameTurn = 600;
  ReactionStandIn* again = ReactionStandIn::Create(subject, kLook, nullptr);
  EXPECT_EQ(here->currentReaction, nullptr);
  EXPECT_EQ(ReactionStandIn::FindFor(subject), again) << "the newest";
  data_->gameTurn = 601;
  ReactionStandIn* third = ReactionStandIn::Create(subject, kLook, nullptr);
  EXPECT_EQ(here->currentReaction, third);
  EXPECT_EQ(ReactionStandIn::Count(), 3);

  // The subject's removal ends every reaction at it and its livings stop.
  subject->Remove(false);
  EXPECT_EQ(ReactionStandIn::Count(), 0);
  EXPECT_EQ(here->currentReaction, nullptr);
  EXPECT_EQ(near->currentReaction, nullptr);
  EXPECT_EQ(near->reactingTo, nullptr);
  EXPECT_EQ(ReactionStandIn::FindFor(subject), nullptr);
  ReactionStandIn::RemoveAllFor(subject);  // none left: nothing happens

  // A kind nobody is interested in, or one with no radius, tells nobody.
  MobileObject* other = Thing(60, 60);
  for (int32_t kind : {0, 9}) {
    ReactionStandIn::Create(other, kind, nullptr);
    EXPECT_EQ(near->currentReaction, nullptr) << kind;
  }
  ReactionStandIn::RemoveFor(other, 9);
  EXPECT_EQ(ReactionStandIn::Count(), 1);
  EXPECT_EQ(ReactionStandIn::FindFor(other, 9), nullptr);
  EXPECT_NE(ReactionStandIn::FindFor(other, 0), nullptr);
}

TEST_F(ReactionStandInTest, ALivingInAReactionLeavesItWhenItGoes) {
  MobileObject* subject = Thing(60, 60);
  Living* here = Make(60, 60);
  ReactionStandIn* r = ReactionStandIn::Create(subject, kLook, nullptr);
  ASSERT_EQ(r->Participants(), std::vector<Living*>{here});
  here->Remove(true);
  EXPECT_TRUE(r->Participants().empty());
}

TEST_F(ReactionStandInTest, AClosedListMakesNoneAndAHarmedThingRaisesOne) {
  Harmed* victim = new (__FILE__, __LINE__) Harmed(MapCoords::FromCell(70, 70), nullptr);
  victim->InsertInMap();
  victim->life = 1.0f;
  for (int i = 0; i < 2; ++i) victim->ApplyEffect(EffectValues(kEffectDamage, 0.2f, nullptr, 1.0f, nullptr));
  ReactionStandIn* harm = ReactionStandIn::FindFor(victim);
  ASSERT_NE(harm, nullptr);
  EXPECT_EQ(harm->ReactionKind(), kReactionHarmed);
  EXPECT_EQ(ReactionStandIn::Count(), 1) << "not while one is attached";

  ReactionStandIn::CloseList();
  EXPECT_EQ(ReactionStandIn::Count(), 0);
  EXPECT_EQ(ReactionStandIn::Create(victim, kLook, nullptr), nullptr);
}
