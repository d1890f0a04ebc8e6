// What scripts do to a creature: the walk in two steps (a sixth of the way
// clamped to the display height, then the display height; twice the radius
// when given), a performance repeated the repeat count (none: only the wait),
// an opinion built by hand (grade 10 for its value, 0 for the others, kept
// in the saved record, refused out of range), the known lists, the stop that
// leaves only the script's steps.
#include <gtest/gtest.h>

#include <cfloat>

#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturescript.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

constexpr int32_t kWaitUntilFree = 133;

class CreatureScript : public CreatureTest {};

TEST_F(CreatureScript, TheWalkGoesInTwoSteps) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  const float h = c->GetDisplayHeight();
  const TW3DVector at = c->body.position;
  struct Case {
    float distance, radius, first, second;
  } cases[] = {
      {2.0f * h, 0.0f, h, h},                           // closer than six heights: both to the height
      {60.0f * h, 0.0f, 10.0f * h, h},                  // a sixth of the way
      {6000.0f, 0.0f, 0.7f * 15.0f * c->body.userSize + 22.0f, h},  // clamped from above
      {300.0f, 7.0f, 7.0f, 7.0f},                       // a radius: twice
  };
  for (const Case& k : cases) {
    CreatureScriptWalkTo(*c, TW3DVector{at.x + k.distance, at.y, at.z}, k.radius);
    ASSERT_EQ(c->agenda.count, 2) << k.distance;
    EXPECT_EQ(c->agenda.slots[0].kind, kSubActionMoveToPos);
    EXPECT_NEAR(c->agenda.slots[0].value, std::min(k.first, 0.7f * 15.0f * c->body.userSize + 22.0f), 1e-3f)
        << k.distance;
    EXPECT_NEAR(c->agenda.slots[1].value, k.second, 1e-3f) << k.distance;
    EXPECT_EQ(c->mind.plan.priority, FLT_MAX) << "the script's plan holds";
    EXPECT_NE(c->mapFlags & kCreatureLockedFlag, 0u);
  }
}

TEST_F(CreatureScript, APerformanceIsRepeatedItsCountThenWaits) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  for (int32_t repeat : {0, 3}) {
    c->mind.repeatValue = repeat;
    ASSERT_TRUE(CreatureScriptPerform(*c, 55));
    ASSERT_EQ(c->agenda.count, repeat + 1);
    for (int32_t i = 0; i < repeat; ++i) EXPECT_EQ(c->agenda.slots[i].integer, 55);
    EXPECT_EQ(c->agenda.slots[repeat].kind, kWaitUntilFree);
  }
  EXPECT_FALSE(CreatureScriptPerform(*c, -1));
  EXPECT_FALSE(CreatureScriptPerform(*c, 232));
}

TEST_F(CreatureScript, AnOpinionBuiltByHandRatesItsValueAndIsKept) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  using namespace attributekind;
  ASSERT_TRUE(CreatureScriptSetOpinion(*c, 4, kAllegiance, 1));
  const CreatureLearningTree& tree = c->mind.learning.TargetTree(4);
  ASSERT_EQ(tree.Nodes().size(), static_cast<size_t>(1 + AttributeValueCount(kAllegiance)));
  EXPECT_EQ(tree.Nodes()[0].splitKind, kAllegiance);
  CreatureAttributeList villager;
  villager.MakeForType(objecttype::kVillager);
  for (int32_t v = 0; v < AttributeValueCount(kAllegiance); ++v) {
    villager.SetValueOf(kAllegiance, v);
    EXPECT_EQ(tree.GradeOf(tree.FindLeaf(villager)), v == 1 ? 10 : 0) << v;
  }
  // Out of range: a desire, a kind, a value, a kind of too many values.
  EXPECT_FALSE(CreatureScriptSetOpinion(*c, 40, kAllegiance, 1));
  EXPECT_FALSE(CreatureScriptSetOpinion(*c, 4, 23, 0));
  EXPECT_FALSE(CreatureScriptSetOpinion(*c, 4, kAllegiance, AttributeValueCount(kAllegiance)));
  EXPECT_FALSE(CreatureScriptSetOpinion(*c, 4, kAbodeType, 0));
  // Saved and loaded: the hand-built tree is still there.
  c->script.control = 1;
  Save(c, "rec");
  c->Remove(true);
  std::string error;
  Creature* back = Load("rec", &error);
  ASSERT_NE(back, nullptr) << error;
  int32_t kind = -1, value = -1;
  ASSERT_TRUE(back->mind.learning.TargetTree(4).Opinion(&kind, &value));
  EXPECT_EQ(kind, kAllegiance);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(back->script.control, 1);
}

TEST_F(CreatureScript, KnownListsAndLeashModes) {
  Creature* c = Make(kTemple, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(CreatureScriptSetKnown(*c, 1, 41, true));
  EXPECT_TRUE(c->mind.learning.known.IsKnown(1, 41));
  EXPECT_TRUE(CreatureScriptSetKnown(*c, 1, 41, false));
  EXPECT_FALSE(c->mind.learning.known.IsKnown(1, 41));
  EXPECT_FALSE(CreatureScriptSetKnown(*c, 0, 6, true));
  EXPECT_FALSE(CreatureScriptSetKnown(*c, 2, 0, true));
  EXPECT_FALSE(CreatureScriptActivateDesire(*c, 40));
  c->leashModes[0] = c->leashModes[1] = c->leashModes[3] = 1;
  EXPECT_EQ(CreatureCountLeashModes(*c), 2);
}

}  // namespace

namespace {

// The older creature is the senior; at equal age the one listed first.
TEST_F(CreatureScript, TheOlderCreatureIsTheSenior) {
  Creature* a = Make(kTemple, 0);
  Creature* b = Make(kField, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  a->physique.age = 10;
  b->physique.age = 20;
  EXPECT_TRUE(CreatureIsSeniorTo(*b, *a));
  EXPECT_FALSE(CreatureIsSeniorTo(*a, *b));
  a->physique.age = 20;
  const bool aFirst = game_->creatures.List().front() == a;
  EXPECT_EQ(CreatureIsSeniorTo(*a, *b), aFirst);
  EXPECT_EQ(CreatureIsSeniorTo(*b, *a), !aFirst);
}

}  // namespace

// The inspection of another creature runs its time, then the creature
// answers what it saw: with no desire towards the other (this fixture's
// creatures want only to laze and stay home) the inspection is over and the
// plan stays as it was.
TEST_F(CreatureScript, AnInspectionEndsWithTheAnswerToTheInspectedCreature) {
  Creature* a = Make(kField, 0);
  Creature* b = Make(kTemple, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  CreatureSubAction step;
  step.kind = kSubActionInspectCreature;
  step.argumentKind = kSubArgumentObject;
  step.object = b;
  a->agenda.count = 0;
  a->agenda.Add(step);
  a->agenda.current = 0;
  a->mind.plan = CreaturePlan(6, 63, b, b, nullptr, 1.0f);
  a->sub.countdown = 2;
  EXPECT_EQ(SubInspectCreatureUpdate(*a), SUB_STATE_CONTINUE);
  EXPECT_EQ(SubInspectCreatureUpdate(*a), SUB_STATE_DONE);
  EXPECT_EQ(a->mind.plan.action, 63);
  EXPECT_NE(CreatureFindBelief(*a, b), nullptr) << "the answer looked at its belief about the other";
}
