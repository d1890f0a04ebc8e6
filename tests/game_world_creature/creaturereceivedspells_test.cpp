// The creature miracles acting on a creature: a slot's four phases counted in
// turns, what each row does to the creature, the exclusion groups and the
// spells that wait for them, renewal, endless spells, the underlying values,
// the end of all at death, and the saved record.
#include <gtest/gtest.h>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturereceivedspells.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

using Slot = ReceivedSpellSlot;

enum : int32_t { kFreeze = 0, kSmall = 1, kBig = 2, kWeak = 3, kStrong = 4, kFat = 5, kInvisible = 7, kNice = 8,
                 kHungry = 10, kItchy = 15 };

class ReceivedSpellsTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    // Every creature spell takes 1.5 s to take effect and 2.5 s to wear off.
    for (int32_t n = 0; n < kReceivedSpellSlots; ++n) {
      const int32_t type = kFirstCreatureSpellType + n;
      ASSERT_EQ(MagicInfoTable()[type], nullptr);
      auto* info = new (__FILE__, __LINE__) GMagicCreatureSpellInfo();
      info->GMagicInfo::own.SetI32(0, type);
      info->GMagicCreatureSpellInfo::own.SetI32(0, n);
      info->GMagicCreatureSpellInfo::own.SetF32(52, 1.5f);
      info->GMagicCreatureSpellInfo::own.SetF32(56, 2.5f);
      MagicInfoTable()[type] = info;
    }
    me_ = Make(kField, 0);
    ASSERT_NE(me_, nullptr);
  }
  void TearDown() override {
    CreatureTest::TearDown();
    for (int32_t n = 0; n < kReceivedSpellSlots; ++n) {
      GMagicInfo*& info = MagicInfoTable()[kFirstCreatureSpellType + n];
      if (info != nullptr) info->Delete();
      info = nullptr;
    }
  }
  CreatureReceivedSpells& R() { return me_->receivedSpells; }
  void Turns(int32_t n) {
    for (int32_t i = 0; i < n; ++i) me_->UpdateReceivedSpells();
  }
  Creature* me_ = nullptr;
};

}  // namespace

// At ten turns a second, a 10 s spell that takes 1.5 s and wears off in 2.5 s:
// it takes effect in the 21st step, is whole in the 36th, full from the 37th,
// wears off from the 138th (nothing left in the 163rd) and ends in the 164th.
TEST_F(ReceivedSpellsTest, ASlotLivesThroughItsFourPhasesOnTheTurn) {
  ASSERT_EQ(CreatureReceivedSpells::Turns(1.0f), 10);
  me_->physique.strength = 0.4f;
  me_->ReceiveSpell(kStrong, nullptr, 10.0f);
  EXPECT_TRUE(R().IsAffectedBy(kStrong));
  EXPECT_TRUE(R().IsAffectedByAny());
  struct Step {
    int32_t turn;
    int32_t state;
    float strength;
  };
  const Step steps[] = {
      {20, Slot::kWaiting, 0.4f},       {21, Slot::kTakingEffect, 0.4f}, {22, Slot::kTakingEffect, 0.44f},
      {36, Slot::kTakingEffect, 1.0f},  {37, Slot::kFull, 1.0f},         {137, Slot::kFull, 1.0f},
      {138, Slot::kWearingOff, 1.0f},   {139, Slot::kWearingOff, 0.976f}, {163, Slot::kWearingOff, 0.4f},
      {164, Slot::kIdle, 0.4f},
  };
  int32_t done = 0;
  for (const Step& s : steps) {
    Turns(s.turn - done);
    done = s.turn;
    EXPECT_EQ(R().slots[kStrong].state, s.state) << "turn " << s.turn;
    EXPECT_NEAR(me_->physique.strength, s.strength, 1e-5f) << "turn " << s.turn;
  }
  EXPECT_FALSE(R().IsAffectedByAny());
}

// What each row does at its full effect, and what it leaves once it has ended.
TEST_F(ReceivedSpellsTest, EachRowBendsItsValueAndGivesItBack) {
  struct Case {
    int32_t slot;
    float (*read)(Creature&);
    float before;
    float full;
  };
  auto size = [](Creature& c) { return c.physique.scale; };
  auto strength = [](Creature& c) { return c.physique.strength; };
  auto fatness = [](Creature& c) { return c.physique.fatness; };
  auto alignment = [](Creature& c) { return c.alignment.value; };
  auto frozen = [](Creature& c) { return c.receivedSpells.frozenLevel; };
  auto speed = [](Creature& c) { return c.receivedSpells.animationSpeed; };
  const Case cases[] = {
      {kSmall, +size, 1.0f, 0.2f},      {kBig, +size, 1.0f, 2.4f},
      {kWeak, +strength, 0.5f, 0.1f},   {kStrong, +strength, 0.5f, 1.0f},
      {kFat, +fatness, 0.5f, 0.95f},    {6, +fatness, 0.5f, 0.1f},
      {kNice, +alignment, 0.25f, 1.0f}, {9, +alignment, 0.25f, -1.0f},
      {kFreeze, +frozen, 0.0f, 1.0f},   {kFreeze, +speed, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    me_->physique.scale = 1.0f;
    me_->physique.strength = 0.5f;
    me_->physique.fatness = 0.5f;
    me_->alignment.Set(0.25f);
    me_->ReceiveSpell(c.slot, nullptr, 1.0f);
    Turns(36);
    EXPECT_NEAR(c.read(*me_), c.full, 1e-5f) << "slot " << c.slot;
    Turns(200);
    EXPECT_FALSE(R().IsAffectedBy(c.slot)) << "slot " << c.slot;
    EXPECT_NEAR(c.read(*me_), c.before, 1e-5f) << "slot " << c.slot << " after";
  }
  // A frozen creature does not practise; the invisible one is flagged while
  // it acts. Thawed, it walks on at its own pace again.
  me_->body.SetRequiredSpeed(0.5f);
  me_->ReceiveSpell(kFreeze, nullptr, 1.0f);
  Turns(21);
  EXPECT_EQ(me_->mind.learning.canPractise, 0);
  Turns(200);
  EXPECT_EQ(me_->mind.learning.canPractise, 1);
  EXPECT_EQ(me_->body.requiredSpeed, 0.5f) << "the pace it walks at after the freeze";
  me_->ReceiveSpell(kInvisible, nullptr, 1.0f);
  Turns(21);
  EXPECT_EQ(R().invisible, 1);
  Turns(200);
  EXPECT_EQ(R().invisible, 0);
  // A need pressed: its desire alone while it acts.
  me_->ReceiveSpell(kHungry, nullptr, 1.0f);
  Turns(21);
  EXPECT_EQ(me_->mind.onlyDesire, 4);
  me_->ReceiveSpell(kItchy, nullptr, -1.0f);
}

// One group acts at a time: a Big spell on a full Small one ends it and waits,
// starting (with its own two seconds) in the turn the Small one ends; other
// groups act side by side.
TEST_F(ReceivedSpellsTest, AGroupActsOnceAndTheNextWaitsItsTurn) {
  me_->ReceiveSpell(kSmall, nullptr, 100.0f);
  Turns(40);
  ASSERT_EQ(R().slots[kSmall].state, Slot::kFull);
  me_->ReceiveSpell(kFreeze, nullptr, 100.0f);
  EXPECT_EQ(R().slots[kFreeze].state, Slot::kWaiting) << "another group starts at once";
  me_->ReceiveSpell(kBig, nullptr, 5.0f);
  EXPECT_EQ(R().slots[kBig].state, Slot::kIdle);
  ASSERT_EQ(R().waiting.size(), 1u);
  Turns(1);
  EXPECT_EQ(R().slots[kSmall].state, Slot::kWearingOff);
  Turns(25);
  EXPECT_EQ(R().slots[kSmall].state, Slot::kWearingOff);
  EXPECT_EQ(R().slots[kBig].state, Slot::kIdle);
  Turns(1);
  EXPECT_EQ(R().slots[kSmall].state, Slot::kIdle);
  EXPECT_EQ(R().slots[kBig].state, Slot::kWaiting);
  EXPECT_TRUE(R().waiting.empty());
  // Fat and Hungry share a group; the Invisible spell waits behind the Freeze.
  me_->ReceiveSpell(kFat, nullptr, 5.0f);
  me_->ReceiveSpell(kHungry, nullptr, 5.0f);
  me_->ReceiveSpell(kInvisible, nullptr, 5.0f);
  EXPECT_EQ(R().slots[kHungry].state, Slot::kIdle);
  EXPECT_EQ(R().slots[kInvisible].state, Slot::kIdle);
  EXPECT_EQ(R().waiting.size(), 2u);
  EXPECT_TRUE(R().IsGroupActive(3));
}

TEST_F(ReceivedSpellsTest, ARenewedSpellGetsMoreTimeAndAnEndlessOneLastsWhileItsSpellDoes) {
  Creature* first = Make(kTemple, 1);  // things that stand in for the spells
  me_->ReceiveSpell(kNice, first, 10.0f);
  Turns(40);
  ASSERT_EQ(R().slots[kNice].state, Slot::kFull);
  const int32_t left = R().slots[kNice].countdown;
  me_->ReceiveSpell(kNice, me_, 3.0f);
  EXPECT_EQ(R().slots[kNice].countdown, left + 30);
  EXPECT_EQ(R().slots[kNice].spell, me_);
  // Waiting: the full length grows; a negative duration makes it endless.
  me_->ReceiveSpell(kStrong, first, 1.0f);
  me_->ReceiveSpell(kStrong, first, 2.0f);
  EXPECT_EQ(R().slots[kStrong].fullLength, 30);
  me_->ReceiveSpell(kStrong, first, -1.0f);
  EXPECT_EQ(R().slots[kStrong].fullLength, -1);
  Turns(500);
  EXPECT_EQ(R().slots[kStrong].state, Slot::kFull) << "endless";
  // Its spell goes: the slot ends its full state and wears off.
  first->flags |= kThingRemoved;
  Turns(1);
  EXPECT_EQ(R().slots[kStrong].spell, nullptr);
  EXPECT_EQ(R().slots[kStrong].state, Slot::kWearingOff);
  first->flags &= ~kThingRemoved;
}

TEST_F(ReceivedSpellsTest, TheQueueFillsPastFiveAndDeathEndsEverySpell) {
  me_->ReceiveSpell(kFat, nullptr, 100.0f);
  for (int32_t i = 0; i < 5; ++i) me_->ReceiveSpell(kHungry + (i % 5), nullptr, 1.0f);
  EXPECT_EQ(R().waiting.size(), 5u);
  EXPECT_FALSE(R().IsQueueFull()) << "five wait: accepted";
  me_->ReceiveSpell(kHungry, nullptr, 1.0f);
  EXPECT_TRUE(R().IsQueueFull()) << "six wait: refused";
  // Strong acts full: the underlying strength is its saved value alone.
  me_->physique.strength = 0.5f;
  me_->ReceiveSpell(kStrong, nullptr, -1.0f);
  Turns(40);
  EXPECT_FLOAT_EQ(R().GetUnderlyingStrength(*me_), 0.5f);
  R().SetUnderlyingStrength(*me_, 0.3f);
  EXPECT_FLOAT_EQ(me_->physique.strength, 1.0f);
  EXPECT_EQ(R().EndAll(), 0) << "ended, but still wearing off";
  Turns(30);
  EXPECT_FLOAT_EQ(me_->physique.strength, 0.3f);
  // Death: every full state ends.
  me_->ReceiveSpell(kNice, nullptr, -1.0f);
  Turns(40);
  me_->Die();
  Turns(1);
  EXPECT_EQ(R().slots[kNice].state, Slot::kWearingOff);
}

// Saved mid-cast and read back, the record gives the same bytes; a slot in a
// state past 4 is refused.
TEST_F(ReceivedSpellsTest, AMidCastRecordSavesAlikeAndABadStateIsRefused) {
  me_->ReceiveSpell(kSmall, nullptr, 10.0f);
  Turns(25);
  me_->ReceiveSpell(kBig, nullptr, 4.0f);
  const std::string first = Save(me_, "casting.thing");
  R().slots[kSmall].state = 9;
  Save(me_, "hostile.thing");
  me_->Remove(true);
  std::string error;
  Creature* back = Load("casting.thing", &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->receivedSpells.slots[kSmall].state, Slot::kTakingEffect);
  EXPECT_EQ(back->receivedSpells.waiting.size(), 1u);
  EXPECT_EQ(Save(back, "again.thing"), first);
  back->Remove(true);
  EXPECT_EQ(Load("hostile.thing", &error), nullptr);
  EXPECT_NE(error.find("received spell 1 is in state 9"), std::string::npos) << error;
}

// The marker of where the player directed the creature: a point raised by 2,
// or an object's point followed as it moves, forgotten when the object goes.
TEST_F(ReceivedSpellsTest, TheDirectedMarkerFollowsItsObjectUntilItGoes) {
  TW3DVector at{0, 0, 0};
  EXPECT_FALSE(R().DirectedPoint(&at));
  me_->MarkDirectedPosition(kTemple);
  ASSERT_TRUE(R().DirectedPoint(&at));
  TW3DVector ground{0, 0, 0};
  kTemple.ToWorld(&ground);
  EXPECT_FLOAT_EQ(at.y, ground.y + 2.0f);
  Creature* other = Make(kTemple, 1);
  me_->MarkDirectedObject(other);
  other->position = kField;
  ASSERT_TRUE(R().DirectedPoint(&at));
  TW3DVector there{0, 0, 0};
  other->GetWorldPosition(&there);
  EXPECT_FLOAT_EQ(at.x, there.x);
  other->flags |= kThingRemoved;
  Turns(1);
  EXPECT_FALSE(R().DirectedPoint(&at));
  other->flags &= ~kThingRemoved;
  me_->MarkDirectedPosition(kField);
  me_->ClearDirectedMarker();
  EXPECT_FALSE(R().DirectedPoint(&at));
}
