// Reactions: a reaction raised at a thing is taken up by the interested
// living things in the cells around it that may react (and whose memory
// lets them), each through its kind's response; the telling walks a bounded
// spiral once; interest is capped and ends at the kind's radius; the memory
// keeps three kinds and forgets old ones; a living switches to a more
// interesting reaction only after its current kind has held it long enough;
// it ends with its subject, and a harmed thing raises one; its linked thing
// is its player; its record saved and read gives the same bytes, and a cut
// one is refused.
#include <fstream>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/infotables.h"
#include "game/player/player.h"
#include "game/world/things/mobile.h"
#include "game/world/things/objecteffect.h"
#include "game/world/magic/reaction.h"
#include "game/world/magic/spell.h"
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

// A living whose own interest in every kind is chosen.
class Keen : public Living {
 public:
  using Living::Living;
  int32_t ReactionStrength(GameThing* /*reaction*/) override { return interest; }
  int32_t interest = 100;
};

class ReactionTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    Reaction::OpenList();
    // Kind 1 (looking at a still thing, state 7): interest 50 within 25
    // units, taken up again only after 100 turns.
    ReactionKindRow& row = ReactionKindRowOf(kLook);
    row.priority = 50;
    row.radius = 25.0f;
    row.baseA2 = 100;
  }
  void TearDown() override {
    Reaction::CloseList();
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
  Keen* MakeKeen(uint16_t row, uint16_t column, int32_t interest) {
    auto* l = new (__FILE__, __LINE__) Keen(MapCoords::FromCell(row, column), &living_);
    l->interest = interest;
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

TEST_F(ReactionTest, LivingsAroundThatMayReactTakeItUpOnce) {
  data_->gameTurn = 500;
  MobileObject* subject = Thing(60, 60);
  Living* here = Make(60, 60);
  Living* near = Make(62, 60);    // 20 units: inside the radius
  Living* far = Make(60, 64);     // 40 units: beyond it
  Living* held = Make(60, 60);
  held->mapFlags |= kObjectInHand;

  Reaction* r = Reaction::Create(subject, kLook, nullptr);
  ASSERT_NE(r, nullptr);
  for (Living* l : {here, near}) {
    EXPECT_EQ(l->currentReaction, r);
    EXPECT_EQ(l->reactingTo, subject);
    EXPECT_EQ(l->GetAnimState(), 7);
  }
  for (Living* l : {far, held}) EXPECT_EQ(l->currentReaction, nullptr);
  EXPECT_EQ(r->Participants(), (std::vector<Living*>{near, here})) << "rings nearest first, newest at the head";
  EXPECT_EQ(r->FirstTakenUpTurn(), 500u);
  EXPECT_EQ(Reaction::FindFor(subject), r);

  // Its memory keeps a living from taking the kind up again within 100 turns.
  here->LeaveReaction();
  data_->gameTurn = 600;
  Reaction* again = Reaction::Create(subject, kLook, nullptr);
  EXPECT_EQ(here->currentReaction, nullptr);
  EXPECT_EQ(Reaction::FindFor(subject), again) << "the newest";
  data_->gameTurn = 601;
  Reaction* third = Reaction::Create(subject, kLook, nullptr);
  EXPECT_EQ(here->currentReaction, third);
  EXPECT_EQ(Reaction::Count(), 3);

  // The subject's removal ends every reaction at it and its livings stop.
  subject->Remove(false);
  EXPECT_EQ(Reaction::Count(), 0);
  EXPECT_EQ(here->currentReaction, nullptr);
  EXPECT_EQ(near->currentReaction, nullptr);
  EXPECT_EQ(near->reactingTo, nullptr);
  EXPECT_EQ(Reaction::FindFor(subject), nullptr);
  Reaction::RemoveAllFor(subject);  // none left: nothing happens

  // A kind nobody is interested in, or one with no radius, tells nobody.
  MobileObject* other = Thing(60, 60);
  for (int32_t kind : {0, 9}) {
    Reaction::Create(other, kind, nullptr);
    EXPECT_EQ(near->currentReaction, nullptr) << kind;
  }
  Reaction::RemoveFor(other, 9);
  EXPECT_EQ(Reaction::Count(), 1);
  EXPECT_EQ(Reaction::FindFor(other, 9), nullptr);
  EXPECT_NE(Reaction::FindFor(other, 0), nullptr);
}

// A kind that answers at once does so instead of taking the reaction up,
// as often as its memory lets it, and the livings after it in its cell are
// not told; one that may not react is passed over.
TEST_F(ReactionTest, AKindThatAnswersAtOnceEndsItsCell) {
  data_->gameTurn = 500;
  MobileObject* subject = Thing(60, 60);
  Living* behind = Make(60, 60);          // told after the prompt one: never
  Prompt* prompt = MakePrompt(60, 60);    // the cell's head
  Living* elsewhere = Make(61, 60);       // another cell: told as usual

  Reaction* r = Reaction::Create(subject, kLook, nullptr);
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
  Reaction::Create(subject, kLook, nullptr);
  EXPECT_EQ(prompt->answered.size(), 1u);
  EXPECT_EQ(behind->currentReaction, nullptr);
  data_->gameTurn = 601;
  Reaction* later = Reaction::Create(subject, kLook, nullptr);
  EXPECT_EQ(prompt->answered, (std::vector<GameThing*>{r, later}));

  // One that may not react is passed over,
  // so the next in its cell is told.
  prompt->aloof = true;
  data_->gameTurn = 800;
  Reaction* passed = Reaction::Create(subject, kLook, nullptr);
  EXPECT_EQ(prompt->answered.size(), 2u);
  EXPECT_EQ(behind->currentReaction, passed);
}

TEST_F(ReactionTest, ALivingInAReactionLeavesItWhenItGoes) {
  MobileObject* subject = Thing(60, 60);
  Living* here = Make(60, 60);
  Reaction* r = Reaction::Create(subject, kLook, nullptr);
  ASSERT_EQ(r->Participants(), std::vector<Living*>{here});
  here->Remove(true);
  EXPECT_TRUE(r->Participants().empty());
}

TEST_F(ReactionTest, AClosedListMakesNoneAndAHarmedThingRaisesOne) {
  Harmed* victim = new (__FILE__, __LINE__) Harmed(MapCoords::FromCell(70, 70), nullptr);
  victim->InsertInMap();
  victim->life = 1.0f;
  for (int i = 0; i < 2; ++i) victim->ApplyEffect(EffectValues(kEffectDamage, 0.2f, nullptr, 1.0f, nullptr));
  Reaction* harm = Reaction::FindFor(victim);
  ASSERT_NE(harm, nullptr);
  EXPECT_EQ(harm->ReactionKind(), kReactionHarmed);
  EXPECT_EQ(Reaction::Count(), 1) << "not while one is attached";

  Reaction::CloseList();
  EXPECT_EQ(Reaction::Count(), 0);
  EXPECT_EQ(Reaction::Create(victim, kLook, nullptr), nullptr);
}

TEST_F(ReactionTest, AThingFelledByABlowTakesNoReactionThatWouldOutliveIt) {
  // A blow that kills removes the thing (its reactions end) before the
  // harm reaction would be raised at it.
  Harmed* victim = new (__FILE__, __LINE__) Harmed(MapCoords::FromCell(72, 72), nullptr);
  victim->InsertInMap();
  victim->life = 0.1f;
  victim->Remove(false);
  victim->ApplyEffect(EffectValues(kEffectDamage, 0.5f, nullptr, 1.0f, nullptr));
  EXPECT_EQ(Reaction::FindFor(victim), nullptr);
  EXPECT_EQ(Reaction::Count(), 0);
}

// The default world's balance records give the kinds their values: a living
// near a thing takes up the kinds that interest it, as far as each kind's
// radius reaches.
TEST_F(ReactionTest, TheDefaultBalanceRecordsGiveTheKindsTheirValues) {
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
  EXPECT_EQ(ReactionInfoTable()[1].PauseWhileHeld(), 1) << "nobody watches a held thing";
  EXPECT_EQ(ReactionInfoTable()[9].PauseWhileHeld(), 0);
  EXPECT_EQ(ReactionInfoTable()[9].DefaultPriority(), 1.0f);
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
  Reaction* look = Reaction::Create(subject, 1, nullptr);
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(near->currentReaction, look);
  EXPECT_EQ(near->GetAnimState(), 7);
  EXPECT_EQ(middle->currentReaction, nullptr);
  EXPECT_EQ(far->currentReaction, nullptr);

  // A flying thing interests every living within 35 units that is not in
  // flight itself; each remembers the kind.
  near->LeaveReaction();
  middle->stateRecord[0] = kStateFlying;
  Reaction* flying = Reaction::Create(subject, 9, nullptr);
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->FirstTakenUpTurn(), 300u);
  EXPECT_EQ(near->GetMemoryValue(9), 300);
  EXPECT_EQ(middle->GetMemoryValue(9), 0) << "in flight";
  EXPECT_EQ(far->GetMemoryValue(9), 0);
  middle->stateRecord[0] = 0;
  Reaction::Create(subject, 9, nullptr);
  EXPECT_EQ(middle->GetMemoryValue(9), 300);
  ResetInfoTables();
}

// A reaction's record: its subject, kind, active word and radius come back;
// written again it gives the same bytes; a record cut short is refused and
// leaves nothing behind.
TEST_F(ReactionTest, ItsRecordSavesLoadsAndSavesAlikeAndACutOneIsRefused) {
  RegisterWorldSaveClasses();
  testsupport::TempDir tmp{"veldmark-reaction-record"};
  const auto path = [&](const char* name) { return (tmp.Path() / name).string(); };
  data_->gameTurn = 420;
  MobileObject* subject = Thing(60, 60);
  Reaction* r = Reaction::Create(subject, kLook, nullptr);
  ASSERT_NE(r, nullptr);
  r->SetActive(0);
  const std::string bytes = testsupport::SaveThingFile(r, path("first.sav"));
  std::string error;
  auto* back = dynamic_cast<Reaction*>(testsupport::LoadThingFile(path("first.sav"), &error, false));
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->ReactionKind(), kLook);
  EXPECT_EQ(back->GetRadius(), r->GetRadius());
  EXPECT_EQ(back->IsActive(), 0);
  ASSERT_NE(back->ReactionObject(), nullptr);
  EXPECT_EQ(dynamic_cast<MobileObject*>(back->ReactionObject())->position.x, subject->position.x);
  // (The fixture's bare subject gains its record's defaults on its first
  // load, so the bytes are compared from the first load on.)
  const std::string again = testsupport::SaveThingFile(back, path("second.sav"));
  auto* third = dynamic_cast<Reaction*>(testsupport::LoadThingFile(path("second.sav"), &error, false));
  ASSERT_NE(third, nullptr) << error;
  EXPECT_EQ(testsupport::SaveThingFile(third, path("third.sav")), again);

  {
    std::ofstream out(path("cut.sav"), std::ios::binary);
    out << bytes.substr(0, bytes.size() - 3);
  }
  EXPECT_EQ(testsupport::LoadThingFile(path("cut.sav"), &error, false), nullptr);
  EXPECT_FALSE(error.empty());
}

// A reaction's linked thing is its player: a player set so is the one it
// answers (and credits); a thing that is no player leaves it with none.
TEST_F(ReactionTest, ItsLinkedThingIsItsPlayer) {
  GPlayer first, second;
  GameThing* asked = Reaction::Create(Thing(60, 60), kLook, &first);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->GetPlayer(), &first);
  asked->SetLinkedThing(&second);
  EXPECT_EQ(asked->GetPlayer(), &second);
  asked->SetLinkedThing(Thing(62, 60));
  EXPECT_EQ(asked->GetPlayer(), nullptr) << "a plain thing is no player";
  asked->SetLinkedThing(&first);
  asked->SetLinkedThing(nullptr);
  EXPECT_EQ(asked->GetPlayer(), nullptr);
}

// The telling walks scale x SquaredStep(radius) cells of the spiral once,
// nearest rings first, and tells only those within the radius; a subject
// without strength tells no cell; a small radius tells the subject's cell.
TEST_F(ReactionTest, TheTellingWalksTheSquaredStepOfItsRadiusOnce) {
  struct Case {
    float radius;
    float strength;  // < 0: a plain thing (scale 1)
    int32_t walked;
    const char* what;
  };
  const Case cases[] = {
      {25.0f, -1.0f, 25, "trunc(25 x 0.2) squared"},
      {9.0f, -1.0f, 1, "below 10 units: the subject's cell"},
      {25.0f, 0.0f, 0, "a spell without strength"},
      {25.0f, 2.0f, 50, "a spell's strength scales the walk"},
      {12.0f, 1.5f, 6, "1.5 x trunc(12 x 0.2) squared"},
  };
  for (const Case& c : cases) {
    ReactionKindRowOf(kLook).radius = c.radius;
    GameThingWithPos* subject = nullptr;
    if (c.strength < 0.0f) {
      subject = Thing(60, 60);
    } else {
      auto* spell = new (__FILE__, __LINE__) Spell();
      spell->position = MapCoords::FromCell(60, 60);
      spell->strength = c.strength;
      subject = spell;
    }
    Reaction* r = Reaction::Create(subject, kLook, nullptr);
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_EQ(r->CellsWalked(), c.walked) << c.what;
    EXPECT_LE(r->CellsTold(), r->CellsWalked()) << c.what;
    Reaction::RemoveAllFor(subject);
    if (c.strength >= 0.0f) delete subject;
    else subject->Remove(true);
  }

  // The walk is the spiral's: a 5 x 5 square, and the corner cells beyond
  // the radius are walked but not told.
  ReactionKindRowOf(kLook).radius = 25.0f;
  MobileObject* subject = Thing(60, 60);
  Living* inside = Make(62, 61);   // ~22 units: told
  Living* corner = Make(62, 62);   // ~28 units: walked, beyond the radius
  Living* outside = Make(63, 60);  // 30 units: beyond the 5 x 5 square
  Reaction* r = Reaction::Create(subject, kLook, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->CellsWalked(), 25);
  EXPECT_EQ(r->CellsTold(), 21) << "the four corners lie beyond 25 units";
  EXPECT_EQ(inside->currentReaction, r);
  EXPECT_EQ(corner->currentReaction, nullptr);
  EXPECT_EQ(outside->currentReaction, nullptr);
  EXPECT_EQ(r->Participants().size(), 1u) << "told once";
}

// Interest: the living's own value raised by nearness, at most 255, and 0
// beyond the kind's radius or for a kind without one.
TEST_F(ReactionTest, InterestIsCappedAndEndsAtTheKindsRadius) {
  MobileObject* subject = Thing(60, 60);
  Keen* keen = MakeKeen(90, 90, 0);  // far away: told of nothing
  ReactionKindRow& row = ReactionKindRowOf(kLook);
  row.radius = 40.0f;
  row.falloff = 1.0f;
  Reaction* r = Reaction::Create(subject, kLook, nullptr);
  ASSERT_NE(r, nullptr);
  struct Case {
    int32_t own;
    float radius, distance;
    int32_t interest;
  };
  const Case cases[] = {
      {100, 40.0f, 40.0f, 100},  // at the radius: no raise
      {100, 40.0f, 20.0f, 125},  // 100 x (1 + 0.5 x 20 / 40)
      {100, 40.0f, 0.0f, 150},   // at the subject: one and a half times
      {200, 40.0f, 0.0f, 255},   // 300, capped
      {100, 40.0f, 40.5f, 0},    // beyond the radius
      {100, 0.0f, 0.0f, 0},      // a kind without a radius
      {0, 40.0f, 0.0f, 0},       // no interest of its own
  };
  for (const Case& c : cases) {
    keen->interest = c.own;
    row.radius = c.radius;
    EXPECT_EQ(r->GetInterest(keen, c.distance, nullptr), c.interest) << c.own << " " << c.radius << " " << c.distance;
  }
  // Kinds only answered at once interest nobody.
  keen->interest = 100;
  ReactionKindRowOf(39).radius = 40.0f;
  Reaction* missionary = Reaction::Create(subject, 39, nullptr);
  ASSERT_NE(missionary, nullptr);
  EXPECT_EQ(missionary->GetInterest(keen, 0.0f, nullptr), 0);
}

// The memory: three kinds, oldest first; a kind is taken up again only
// after more than its repeat turns; a fourth kind pushes the oldest out;
// other kinds' records older than 1800 turns go as they are passed.
TEST_F(ReactionTest, TheMemoryKeepsThreeKindsAndForgetsOldOnes) {
  Living* l = Make(60, 60);
  data_->gameTurn = 1000;
  EXPECT_EQ(reactionmemory::Remember(l, 1, 50), 1);
  data_->gameTurn = 1050;
  EXPECT_EQ(reactionmemory::Remember(l, 1, 50), 0) << "50 turns: not more than 50";
  EXPECT_EQ(l->GetMemoryValue(1), 1000) << "a refusal keeps the turn";
  data_->gameTurn = 1051;
  EXPECT_EQ(reactionmemory::Remember(l, 1, 50), 1);
  EXPECT_EQ(l->GetMemoryValue(1), 1051);
  EXPECT_EQ(reactionmemory::Remember(l, 2, 50), 1);
  EXPECT_EQ(reactionmemory::Remember(l, 3, 50), 1);
  EXPECT_EQ(l->memoryCount, 3);
  EXPECT_EQ(reactionmemory::Remember(l, 4, 50), 1);
  EXPECT_EQ(l->memoryCount, 3);
  EXPECT_EQ(l->GetMemoryValue(1), 0) << "the oldest pushed out";
  EXPECT_EQ(l->memory[2].kind, 4) << "appended at the end";

  // 1800 turns later kind 2's record is kept (not more than 1800), 1801
  // later it goes when a walk for kind 4 passes it; kind 4 itself is found.
  data_->gameTurn = 1051 + 1800;
  EXPECT_EQ(reactionmemory::Remember(l, 4, 5000), 0);
  EXPECT_EQ(l->memoryCount, 3);
  data_->gameTurn = 1051 + 1801;
  EXPECT_EQ(reactionmemory::Remember(l, 4, 5000), 0);
  EXPECT_EQ(l->memoryCount, 1) << "kinds 2 and 3 passed and dropped";
  EXPECT_EQ(l->memory[0].kind, 4);

  // Noting stamps a kind without a test and deletes nothing.
  data_->gameTurn = 4000;
  reactionmemory::Note(l, 4);
  reactionmemory::Note(l, 7);
  EXPECT_EQ(l->GetMemoryValue(4), 4000);
  EXPECT_EQ(l->GetMemoryValue(7), 4000);
}

// A living already reacting switches to a newer, more interesting reaction
// only after 10 whole seconds since its memory's turn for its current kind
// (1 second when it watches the hand pick something up), never to one no
// more interesting, to the same reaction, or to one of the same kind unless
// the kind lets one replace another; a switch notes the new kind.
TEST_F(ReactionTest, ALivingSwitchesToAMoreInterestingReactionAfterItsTime) {
  constexpr int32_t kFlying = 9, kFire = 10;
  for (int32_t k : {kLook, kFlying, kFire, kReactionHandPickUp}) {
    ReactionKindRow& row = ReactionKindRowOf(k);
    row.radius = 25.0f;
    row.falloff = 0.0f;
  }
  struct Case {
    int32_t oldKind, newKind;
    int32_t oldInterest, newInterest;  // the living's own interest per kind
    int32_t turnsLater;
    bool switches;
    const char* what;
  };
  const Case cases[] = {
      {kLook, kFlying, 50, 100, 99, false, "9.9 seconds"},
      {kLook, kFlying, 50, 100, 100, true, "10 seconds"},
      {kLook, kFlying, 100, 100, 500, false, "as interesting"},
      {kReactionHandPickUp, kFlying, 50, 100, 9, false, "0.9 seconds after a pick-up"},
      {kReactionHandPickUp, kFlying, 50, 100, 10, true, "1 second after a pick-up"},
      {kLook, kLook, 50, 100, 500, false, "the same kind"},
      {kFire, kFire, 50, 100, 500, true, "a fire replaces a fire"},
  };
  class Chooser : public Living {
   public:
    using Living::Living;
    int32_t ReactionStrength(GameThing* reaction) override {
      auto* r = dynamic_cast<Reaction*>(reaction);
      return r == first ? firstInterest : laterInterest;
    }
    // Every kind taken up as the watching response.
    void ReactionAct(int32_t /*kind*/, GameThing* subject, GameThing* reaction) override {
      livingreaction::Join(this, reaction, 7);
      reactingTo = subject;
    }
    Reaction* first = nullptr;
    int32_t firstInterest = 0, laterInterest = 0;
  };
  for (const Case& c : cases) {
    data_->gameTurn = 1000;
    MobileObject* a = Thing(60, 60);
    MobileObject* b = Thing(61, 60);
    auto* l = new (__FILE__, __LINE__) Chooser(MapCoords::FromCell(60, 60), &living_);
    l->InsertInMap();
    l->firstInterest = c.oldInterest;
    l->laterInterest = c.oldInterest;
    Reaction* old = Reaction::Create(a, c.oldKind, nullptr);
    ASSERT_NE(old, nullptr);
    l->first = old;
    ASSERT_EQ(l->currentReaction, old) << c.what;
    l->laterInterest = c.newInterest;
    data_->gameTurn = 1000 + c.turnsLater;
    Reaction* later = Reaction::Create(b, c.newKind, nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(l->currentReaction, c.switches ? later : old) << c.what;
    EXPECT_EQ(old->Participants().empty(), c.switches) << c.what;
    if (c.switches) {
      EXPECT_EQ(l->GetMemoryValue(c.newKind), 1000 + c.turnsLater) << c.what;
      EXPECT_EQ(later->FirstTakenUpTurn(), 0u) << c.what << ": a switch does not stamp";
    }
    l->Remove(true);
    a->Remove(true);
    b->Remove(true);
    EXPECT_EQ(Reaction::Count(), 0) << c.what;
  }
}

// Stopping a reaction stops its livings and removes it; a spell subject
// forgets it, a linked thing goes with it; the active word follows the
// hand; a stamp at creation marks the first-taken-up turn.
TEST_F(ReactionTest, StoppingEndsItsLivingsAndItsLinkedThing) {
  data_->gameTurn = 700;
  MobileObject* subject = Thing(60, 60);
  MobileObject* linked = Thing(70, 70);
  Living* here = Make(60, 60);
  Reaction* r = Reaction::Create(subject, kLook, nullptr, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->FirstTakenUpTurn(), 700u);
  r->SetLinked(linked);
  Reaction::SetActiveFor(subject, 0);
  EXPECT_EQ(r->IsActive(), 0);
  Reaction::SetActiveFor(subject, 1);
  EXPECT_EQ(r->IsActive(), 1);
  r->Stop();
  EXPECT_EQ(here->currentReaction, nullptr);
  EXPECT_NE(linked->flags & kThingRemoved, 0u);
  EXPECT_EQ(Reaction::Count(), 0);

  auto* spell = new (__FILE__, __LINE__) Spell();
  spell->position = MapCoords::FromCell(60, 60);
  spell->strength = 1.0f;
  Reaction* cast = Reaction::Create(spell, kLook, nullptr);
  ASSERT_NE(cast, nullptr);
  spell->reaction = cast;
  Reaction::RemoveFor(spell, kLook);
  EXPECT_EQ(spell->reaction, nullptr);
  delete spell;

  EXPECT_EQ(Reaction::DebugLines().front(), "NumReactions: 0");
}

// The hand taking a thing pauses those of its reactions whose kind pauses
// while held, letting go makes them all active again; a kind that starts
// small has a radius of 1 and tells only its subject's cell; the default
// priority is the record's.
TEST_F(ReactionTest, TheHandPausesHeldKindsAndSmallKindsStartAtOne) {
  constexpr int32_t kFlying = 9;
  ReactionInfo& look = ReactionInfoTable()[kLook];
  look.own.SetI32(64, 1);
  look.own.SetF32(72, 2.5f);
  MobileObject* subject = Thing(60, 60);
  Reaction* watched = Reaction::Create(subject, kLook, nullptr);
  Reaction* flying = Reaction::Create(subject, kFlying, nullptr);
  ASSERT_NE(watched, nullptr);
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(watched->GetPriority(nullptr), 2.5f);
  Reaction::PauseWhileHeldFor(subject);
  EXPECT_EQ(watched->IsActive(), 0);
  EXPECT_EQ(flying->IsActive(), 1);
  Reaction::SetActiveFor(subject, 1);
  EXPECT_EQ(watched->IsActive(), 1);

  look.own.SetI32(68, 1);
  Living* here = Make(60, 60);
  Living* next = Make(61, 60);
  Reaction* small = Reaction::Create(subject, kLook, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetRadius(), 1.0f);
  EXPECT_EQ(small->CellsWalked(), 1);
  EXPECT_EQ(here->currentReaction, small);
  EXPECT_EQ(next->currentReaction, nullptr);
  look.own.SetI32(64, 0);
  look.own.SetI32(68, 0);
  look.own.SetF32(72, 0.0f);
}
