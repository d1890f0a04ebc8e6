// The game's reaction records: a reaction raised at a thing is taken up by
// the interested living things in the cells around it that may react (and
// whose memory lets them), each through its kind's response; it ends with
// its subject, and a harmed thing raises one; its record saved and read
// gives the same bytes, and a cut one is refused.
#include <fstream>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/infotables.h"
#include "game/world/things/mobile.h"
#include "game/world/things/objecteffect.h"
#include "game/world/things/reactionstandin.h"
#include "tests/game_balance/balance_root.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thing_file.h"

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

// A kind that answers kind 1 at once (counting its answers), or one that
// never reacts.
class Prompt : public Living {
 public:
  using Living::Living;
  int ReactsAtOnce(int32_t kind) override { return kind == 1 ? 1 : 0; }
  void ReactAtOnce(GameThing* reaction, int32_t flag) override {
    answered.push_back(reaction);
    EXPECT_EQ(flag, 1);
  }
  int CanReact(int32_t kind) override { return aloof ? 0 : Living::CanReact(kind); }
  std::vector<GameThing*> answered;
  bool aloof = false;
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
  Prompt* MakePrompt(uint16_t row, uint16_t column) {
    auto* l = new (__FILE__, __LINE__) Prompt(MapCoords::FromCell(row, column), &living_);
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

// A kind that answers at once does so instead of taking the reaction up,
// as often as its memory lets it, and the livings after it in its cell are
// not told; one that may not react is passed over.
TEST_F(ReactionStandInTest, AKindThatAnswersAtOnceEndsItsCell) {
  data_->gameTurn = 500;
  MobileObject* subject = Thing(60, 60);
  Living* behind = Make(60, 60);          // told after the prompt one: never
  Prompt* prompt = MakePrompt(60, 60);    // the cell's head
  Living* elsewhere = Make(61, 60);       // another cell: told as usual

  ReactionStandIn* r = ReactionStandIn::Create(subject, kLook, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(prompt->answered, std::vector<GameThing*>{r});
  EXPECT_EQ(prompt->currentReaction, nullptr) << "answered, not taken up";
  EXPECT_EQ(prompt->GetMemoryValue(kLook), 500);
  EXPECT_EQ(behind->currentReaction, nullptr);
  EXPECT_EQ(behind->GetMemoryValue(kLook), 0);
  EXPECT_EQ(elsewhere->currentReaction, r);

  // Within the kind's repeat time it does not answer again, and the cell
  // still ends with it.
  data_->gameTurn = 550;
  ReactionStandIn::Create(subject, kLook, nullptr);
  EXPECT_EQ(prompt->answered.size(), 1u);
  EXPECT_EQ(behind->currentReaction, nullptr);
  data_->gameTurn = 601;
  ReactionStandIn* later = ReactionStandIn::Create(subject, kLook, nullptr);
  EXPECT_EQ(prompt->answered, (std::vector<GameThing*>{r, later}));

  // One that may not react is passed over,
  // so the next in its cell is told.
  prompt->aloof = true;
  data_->gameTurn = 800;
  ReactionStandIn* passed = ReactionStandIn::Create(subject, kLook, nullptr);
  EXPECT_EQ(prompt->answered.size(), 2u);
  EXPECT_EQ(behind->currentReaction, passed);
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

TEST_F(ReactionStandInTest, AThingFelledByABlowTakesNoReactionThatWouldOutliveIt) {
  // A blow that kills removes the thing (its reactions end) before the
  // harm reaction would be raised at it.
  Harmed* victim = new (__FILE__, __LINE__) Harmed(MapCoords::FromCell(72, 72), nullptr);
  victim->InsertInMap();
  victim->life = 0.1f;
  victim->Remove(false);
  victim->ApplyEffect(EffectValues(kEffectDamage, 0.5f, nullptr, 1.0f, nullptr));
  EXPECT_EQ(ReactionStandIn::FindFor(victim), nullptr);
  EXPECT_EQ(ReactionStandIn::Count(), 0);
}

// The default world's balance records give the kinds their values: a living
// near a thing takes up the kinds that interest it, as far as each kind's
// radius reaches.
TEST_F(ReactionStandInTest, TheDefaultBalanceRecordsGiveTheKindsTheirValues) {
  ResetInfoTables();
  balancetest::BalanceRoot root;
  ASSERT_TRUE(LoadInfoTablesFrom(root.Root(), nullptr, false).Ok());
  LoadReactionKindRows();
  EXPECT_STREQ(ReactionInfoTable()[9].GetName(), "ReactToFlyingObject");
  struct Row {
    int32_t kind, priority, a1, a2;
    float nearDistance, range, radius, falloff;
  };
  const Row rows[] = {
      {1, 60, 30, 200, 5.0f, 25.0f, 20.0f, 0.5f},    // looking at a still thing
      {9, 160, 30, 80, 5.0f, 40.0f, 35.0f, 0.8f},    // a thing flying past
      {28, 220, 60, 40, 15.0f, 50.0f, 40.0f, 0.8f},  // a predator
      {18, 0, 20, 100, 5.0f, 20.0f, 20.0f, 0.5f},    // a crushed thing: never taken up
  };
  for (const Row& r : rows) {
    const ReactionKindRow& row = ReactionKindRowOf(r.kind);
    EXPECT_EQ(row.priority, r.priority) << r.kind;
    EXPECT_EQ(row.baseA1, r.a1) << r.kind;
    EXPECT_EQ(row.baseA2, r.a2) << r.kind;
    EXPECT_EQ(row.nearDistance, r.nearDistance) << r.kind;
    EXPECT_EQ(row.range, r.range) << r.kind;
    EXPECT_EQ(row.radius, r.radius) << r.kind;
    EXPECT_EQ(row.falloff, r.falloff) << r.kind;
  }
  EXPECT_EQ(ReactionKindRowOf(28).minimumDistance, 5.0f);
  for (int32_t k = 0; k < kReactionKindCount; ++k) {
    const ReactionKindRow& row = ReactionKindRowOf(k);
    EXPECT_LE(row.nearDistance, row.range) << k;
    EXPECT_GT(row.radius, 0.0f) << k;
    EXPECT_GE(row.falloff, 0.0f) << k;
    EXPECT_LE(row.falloff, 1.0f) << k;
  }

  data_->gameTurn = 300;
  MobileObject* subject = Thing(60, 60);
  Living* near = Make(61, 60);     // 10 units
  Living* middle = Make(63, 60);   // 30 units: beyond kind 1's radius, inside kind 9's
  Living* far = Make(60, 64);      // 40 units: beyond both
  ReactionStandIn* look = ReactionStandIn::Create(subject, 1, nullptr);
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(near->currentReaction, look);
  EXPECT_EQ(near->GetAnimState(), 7);
  EXPECT_EQ(middle->currentReaction, nullptr);
  EXPECT_EQ(far->currentReaction, nullptr);

  // A flying thing interests every living within 35 units that is not in
  // flight itself; each remembers the kind.
  near->LeaveReaction();
  middle->stateRecord[0] = kStateFlying;
  ReactionStandIn* flying = ReactionStandIn::Create(subject, 9, nullptr);
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->FirstTakenUpTurn(), 300u);
  EXPECT_EQ(near->GetMemoryValue(9), 300);
  EXPECT_EQ(middle->GetMemoryValue(9), 0) << "in flight";
  EXPECT_EQ(far->GetMemoryValue(9), 0);
  middle->stateRecord[0] = 0;
  ReactionStandIn::Create(subject, 9, nullptr);
  EXPECT_EQ(middle->GetMemoryValue(9), 300);
  ResetInfoTables();
}

// A reaction's record: its subject, kind, active word and radius come back;
// written again it gives the same bytes; a record cut short is refused and
// leaves nothing behind.
TEST_F(ReactionStandInTest, ItsRecordSavesLoadsAndSavesAlikeAndACutOneIsRefused) {
  RegisterWorldSaveClasses();
  testsupport::TempDir tmp{"veldmark-reaction-record"};
  const auto path = [&](const char* name) { return (tmp.Path() / name).string(); };
  data_->gameTurn = 420;
  MobileObject* subject = Thing(60, 60);
  ReactionStandIn* r = ReactionStandIn::Create(subject, kLook, nullptr);
  ASSERT_NE(r, nullptr);
  r->SetActive(0);
  const std::string bytes = testsupport::SaveThingFile(r, path("first.sav"));
  std::string error;
  auto* back = dynamic_cast<ReactionStandIn*>(testsupport::LoadThingFile(path("first.sav"), &error, false));
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->ReactionKind(), kLook);
  EXPECT_EQ(back->GetRadius(), r->GetRadius());
  EXPECT_EQ(back->IsActive(), 0);
  ASSERT_NE(back->ReactionObject(), nullptr);
  EXPECT_EQ(dynamic_cast<MobileObject*>(back->ReactionObject())->position.x, subject->position.x);
  // (The fixture's bare subject gains its record's defaults on its first
  // load, so the bytes are compared from the first load on.)
  const std::string again = testsupport::SaveThingFile(back, path("second.sav"));
  auto* third = dynamic_cast<ReactionStandIn*>(testsupport::LoadThingFile(path("second.sav"), &error, false));
  ASSERT_NE(third, nullptr) << error;
  EXPECT_EQ(testsupport::SaveThingFile(third, path("third.sav")), again);

  {
    std::ofstream out(path("cut.sav"), std::ios::binary);
    out << bytes.substr(0, bytes.size() - 3);
  }
  EXPECT_EQ(testsupport::LoadThingFile(path("cut.sav"), &error, false), nullptr);
  EXPECT_FALSE(error.empty());
}
