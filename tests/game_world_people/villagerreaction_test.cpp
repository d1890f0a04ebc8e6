// Villagers' reactions: the state each kind of reaction leads to and the
// return to what the villager did once it is over, the refusals (a state
// that allows none, a weak villager, a crowd at a death), the belief-only
// kinds, and a fire nearby.
#include <gtest/gtest.h>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/fire.h"
#include "game/world/things/livingreaction.h"
#include "game/world/magic/reaction.h"
#include "game/world/magic/spell.h"
#include "tests/game_world_people/fire_fixture.h"
#include "tests/game_world_people/people_fixture.h"

namespace {

const MapCoords kLand = MapCoords::FromCell(100, 100);
constexpr int32_t kStroll = 246;

class VillagerReactionTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    // The farmer's object type is its record's place, as the game's data
    // has it: a moving thing, on its cells' lists of such things.
    VillagerInfoTable()[kFarmer].SetObjectType(kFarmer);
    // Reactions are allowed in the living states but the dying ones, as the
    // game's rows have it; a stroll comes back to itself.
    for (int32_t s = 0; s < kVillagerStateCount; ++s) {
      const bool dying = s == 10 || s == 11 || (s >= 13 && s <= 18) || s == 24;
      SetStateWord(s, 63, dying || s == 0 ? 0 : 1);
    }
    SetStateWord(kStroll, 12, kStroll);
    // The reaction states and the walks and waits they use keep the reaction.
    for (int32_t s : {1, 2, 3, 6, 7, 8, 9, 19, 20, 21, 22, 25, 26, 28, 30, 57, 132, 133, 134, 140, 141, 142, 143, 144,
                      149, 150, 151, 152, 158, 161, 162, 168, 194, 195, 196, 201, 202, 203, 205, 206, 207, 208, 214,
                      215, 227, 231, 235, 236, 237, 240, 251})
      SetStateWord(s, 50, 1);
    for (int32_t k = 0; k < kReactionKindCount; ++k) {
      saved_[k] = ReactionKindRowOf(k);
      ReactionKindRow& row = ReactionKindRowOf(k);
      row.priority = 100;
      row.baseA1 = 6;  // a few turns' duration
      row.baseA2 = 0;
      row.nearDistance = 2.0f;
      row.range = 60.0f;
      row.radius = 50.0f;
    }
    Reaction::OpenList();
  }
  void TearDown() override {
    Reaction::CloseList();
    for (int32_t k = 0; k < kReactionKindCount; ++k) ReactionKindRowOf(k) = saved_[k];
    PeopleTest::TearDown();
  }
  // A strolling villager a few cells from the land point.
  Villager* Stroller(const MapCoords& at = MapCoords::FromCell(102, 100)) {
    Villager* v = Make(at);
    v->SetStateByte(0, kStroll);
    return v;
  }

  ReactionKindRow saved_[kReactionKindCount];
};

}  // namespace

// Each kind's act: the state it joins in; once the reaction is over (its
// duration spent) the villager leaves it and returns to its stroll.
TEST_F(VillagerReactionTest, EachKindLeadsToItsStateAndTheVillagerGoesBackToWhatItDid) {
  struct Case {
    int32_t kind;
    int32_t state;
  } const cases[] = {
      {0, 6},  {1, 7},  {2, 8},    {3, 6},   {4, 7},   {5, 8},   {9, 162},  {21, 7},
      {25, 194}, {26, 195}, {27, 6}, {29, 214}, {37, 7}, {38, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Villager* subject = Make(kLand);
    subject->SetStateByte(0, 57);  // a wait: no kind's row takes it up
    SetStateWord(57, 63, 0);
    Villager* v = Stroller();
    GameThing* reaction = Reaction::Create(subject, c.kind, nullptr);
    ASSERT_NE(reaction, nullptr);
    EXPECT_EQ(v->currentReaction, reaction);
    EXPECT_EQ(v->stateRecord[0], c.state);
    EXPECT_EQ(v->stateRecord[2], kStroll);
    for (int32_t t = 0; t < 40; ++t) Turn();
    EXPECT_EQ(v->currentReaction, nullptr);
    EXPECT_EQ(v->GetEffectiveState(), kStroll);
    reaction->Remove(true);
    v->Remove(true);
    subject->Remove(true);
    SetStateWord(57, 63, 1);
  }
}

// Kinds 16-18 and 22 have no act and no strength: nobody is taken.
TEST_F(VillagerReactionTest, KindsWithoutAnActLeaveTheVillagerAlone) {
  Villager* subject = Make(kLand);
  Villager* v = Stroller();
  for (int32_t kind : {16, 17, 18, 22}) {
    SCOPED_TRACE(kind);
    ASSERT_NE(Reaction::Create(subject, kind, nullptr), nullptr);
    EXPECT_EQ(v->currentReaction, nullptr);
    EXPECT_EQ(v->stateRecord[0], kStroll);
  }
}

// A state whose row allows no reactions, a dying villager, a worshipper and
// a weak one ignore the reaction; the weak one would still take up food.
TEST_F(VillagerReactionTest, RefusalsOfTheStateRowTheFlagsAndTheLife) {
  Villager* subject = Make(kLand);
  Villager* busy = Stroller();
  SetStateWord(kStroll, 63, 0);
  Villager* worshipper = Make(MapCoords::FromCell(101, 101));
  worshipper->SetStateByte(0, 163);
  worshipper->villagerFlags = static_cast<uint16_t>(worshipper->villagerFlags | kVillagerWorshipper);
  Villager* weak = Make(MapCoords::FromCell(101, 99));
  weak->SetStateByte(0, 163);
  weak->life = 0.05f;
  EXPECT_EQ(weak->CanReact(1), 0);
  EXPECT_EQ(weak->CanReact(7), 1);
  ASSERT_NE(Reaction::Create(subject, 1, nullptr), nullptr);
  EXPECT_EQ(busy->currentReaction, nullptr);
  EXPECT_EQ(worshipper->currentReaction, nullptr);
  EXPECT_EQ(weak->currentReaction, nullptr);
  SetStateWord(kStroll, 63, 1);
  EXPECT_EQ(busy->CanReact(1), 1);
  busy->SetStateByte(0, 14);
  EXPECT_EQ(busy->CanReact(1), 0);
}

// Ten villagers reacting to a death keep the eleventh away; each of the ten
// mourns or walks to the body.
TEST_F(VillagerReactionTest, TheEleventhWatcherOfADeathIsRefused) {
  Villager* body = Make(kLand);
  std::vector<Villager*> near;
  for (int32_t i = 0; i < 11; ++i) near.push_back(Stroller(MapCoords::FromCell(102 + i % 3, 98 + i / 3)));
  GameThing* reaction = Reaction::Create(body, 23, nullptr);
  ASSERT_NE(reaction, nullptr);
  int32_t reacting = 0;
  for (Villager* v : near) {
    if (v->currentReaction != reaction) continue;
    ++reacting;
    EXPECT_TRUE(v->stateRecord[0] == 205 || v->stateRecord[0] == 206) << int{v->stateRecord[0]};
  }
  EXPECT_EQ(reacting, 10);
  EXPECT_EQ(body->currentReaction, nullptr);  // not its own death's mourner
}

// The belief-only kinds take nobody from what it does.
TEST_F(VillagerReactionTest, BeliefOnlyKindsLeaveTheVillagerAtWhatItDoes) {
  Villager* subject = Make(kLand);
  Villager* v = Stroller();
  for (int32_t kind : {34, 39, 40}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(v->ReactsAtOnce(kind), 1);
    ASSERT_NE(Reaction::Create(subject, kind, nullptr), nullptr);
    EXPECT_EQ(v->currentReaction, nullptr);
    EXPECT_EQ(v->stateRecord[0], kStroll);
  }
  EXPECT_EQ(v->ReactsAtOnce(1), 0);
}

// A fire nearby: the villager turns to it and, inside the kind's close
// distance while the fire is new, backs away from it in the fire state.
TEST_F(VillagerReactionTest, AFireNearbyIsFacedAndBackedAwayFrom) {
  MakeBurnerKind();
  ReactionKindRowOf(10).nearDistance = 15.0f;
  Villager* v = Stroller(MapCoords::FromCell(101, 100));
  Object* burning = MakeBurning(kLand);
  ASSERT_NE(burning, nullptr);
  CurrentGame().Fire().ProcessAll();  // the fire's turn posts its reaction
  ASSERT_NE(Reaction::FindFor(burning, 10), nullptr);
  ASSERT_NE(v->currentReaction, nullptr);
  EXPECT_EQ(v->stateRecord[0], 215);
  EXPECT_EQ(v->reactingTo, burning);
  const float before = v->position.Distance(burning->position);
  // It turns to the fire first (a quarter turn a turn), then walks off.
  for (int32_t t = 0; t < 6 && v->stateRecord[0] != kVillagerStateMove; ++t) Turn();
  EXPECT_EQ(v->stateRecord[0], kVillagerStateMove);
  EXPECT_EQ(v->stateRecord[1], 215);
  EXPECT_GT(v->destination.Distance(burning->position), before + 14.0f);
  EXPECT_EQ(v->reactingTo, burning);
}

// The reaction table: a stimulus of a kind at a distance from a strolling
// villager, the state it reacts in (none beyond the kind's radius) and for
// how many turns: the kind's first base, raised near the subject by its
// falloff ((1 - d / (radius + 10)) x falloff / 2 + 1 times the base).
TEST_F(VillagerReactionTest, EachStimulusAtItsDistanceGivesItsReactionForItsDuration) {
  struct Case {
    const char* stimulus;
    int32_t kind;
    float distance;  // world units from the subject
    int32_t base;    // the kind's first base (turns)
    float falloff;
    int32_t state;     // -1: no reaction
    int32_t duration;  // turns in the reaction
  } const cases[] = {
      {"a static thing to look at", 1, 10.0f, 12, 0.0f, 7, 12},
      {"a static thing, its falloff near", 1, 10.0f, 12, 2.0f, 7, 22},
      {"a static thing, its falloff further off", 1, 40.0f, 12, 2.0f, 7, 16},
      {"a static thing beyond the radius", 1, 70.0f, 12, 0.0f, -1, 0},
      {"a spell to look at", 4, 20.0f, 8, 0.0f, 7, 8},
      {"a spell to follow", 5, 20.0f, 9, 0.0f, 8, 9},
      {"a thing to follow", 2, 20.0f, 15, 0.0f, 8, 15},
      {"a spell beyond the radius", 4, 55.0f, 8, 0.0f, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stimulus);
    ReactionKindRow& row = ReactionKindRowOf(c.kind);
    row.baseA1 = c.base;
    row.falloff = c.falloff;
    Villager* subject = Make(kLand);
    subject->SetStateByte(0, 57);  // a wait: no kind's row takes it up
    SetStateWord(57, 63, 0);
    MapCoords at = kLand;
    at.x += static_cast<int32_t>(c.distance * 6553.6f);
    Villager* v = Stroller(at);
    GameThing* reaction = Reaction::Create(subject, c.kind, nullptr);
    ASSERT_NE(reaction, nullptr);
    if (c.state < 0) {
      EXPECT_EQ(v->currentReaction, nullptr);
      EXPECT_EQ(v->stateRecord[0], kStroll);
    } else {
      EXPECT_EQ(v->currentReaction, reaction);
      EXPECT_EQ(v->stateRecord[0], c.state);
      int32_t turns = 0;
      while (v->currentReaction != nullptr && turns < 100) {
        Turn();
        ++turns;
      }
      // It leaves on the turn after its duration has passed.
      EXPECT_GE(turns, c.duration);
      EXPECT_LE(turns, c.duration + 2);
      EXPECT_EQ(v->GetEffectiveState(), kStroll);
    }
    reaction->Remove(true);
    v->Remove(true);
    subject->Remove(true);
    SetStateWord(57, 63, 1);
    row.baseA1 = 6;
    row.falloff = 0.0f;
  }
}

// A spell's reactions reach the villagers within the kind's radius and as
// far as the spell's strength carries the telling: fleeing from it, looking
// at it, looking at a nice one; a spell without strength tells nobody.
TEST_F(VillagerReactionTest, VillagersReactToASpellWithinItsReach) {
  struct Case {
    int32_t kind;
    float strength;
    int32_t cellsAway;  // along x, 10 units a cell
    int32_t state;      // 0: not taken up
  } const cases[] = {
      {3, 1.0f, 1, 6},  {3, 1.0f, 4, 6},  {3, 1.0f, 6, 0},  // radius 50: 10 x 10 cells
      {4, 1.0f, 2, 7},  {4, 1.0f, 6, 0},  {21, 1.0f, 3, 7},
      {3, 0.0f, 0, 0},  // no strength: no cell told
      {4, 0.09f, 1, 7}, {4, 0.09f, 2, 0},  // 9 of the 100 cells: the 3 x 3 square only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " at " << c.cellsAway << " strength " << c.strength);
    auto* spell = new (__FILE__, __LINE__) Spell();
    spell->position = kLand;
    spell->strength = c.strength;
    Villager* v = Stroller(MapCoords::FromCell(static_cast<uint16_t>(100 + c.cellsAway), 100));
    GameThing* reaction = Reaction::Create(spell, c.kind, nullptr);
    ASSERT_NE(reaction, nullptr);
    if (c.state == 0) {
      EXPECT_EQ(v->currentReaction, nullptr);
      EXPECT_EQ(v->stateRecord[0], kStroll);
    } else {
      EXPECT_EQ(v->currentReaction, reaction);
      EXPECT_EQ(v->stateRecord[0], c.state);
    }
    Reaction::RemoveAllFor(spell);
    EXPECT_EQ(v->currentReaction, nullptr) << "the spell's end ends it";
    v->Remove(true);
    delete spell;
  }
}
