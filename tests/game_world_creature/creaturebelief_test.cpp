// The creature mind's beliefs, vision and action choice on a flat map: the
// sweep of the cells round it, what it notices and what it never sees, the
// pools and their recycling, the forgetting of removed things, and the
// choice's scores, ties and priority.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gametrig.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creatureagenda.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturechoice.h"
#include "game/world/creature/creaturevision.h"
#include "game/world/rocks/rock.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "tests/support/activity_texts.h"
#include "tests/support/game_context.h"

namespace {

using mindtables::kLaze;
using mindtables::kStayHome;

constexpr int32_t kRockType = 12;
constexpr int32_t kRockPool = 100;

class CreatureBeliefTest : public CreatureTest {
 protected:
  Creature* MakeCreature() {
    Creature* c = Make(kField, 0);
    EXPECT_NE(c, nullptr);
    if (c != nullptr) c->confinementRadius = 0.0f;
    return c;
  }
  // A rock `cells` map cells from the creature straight ahead of it
  // (negative: behind it), `side` cells to its side. Ahead is found as the
  // creature sees it: the way in which a point in front is in view and the
  // point opposite is not.
  static MapCoords AheadOf(Creature* c, float cells, float side = 0.0f) {
    float fx = 0.0f, fz = 1.0f;
    for (int k = 0; k < 16; ++k) {
      const float x = GameSin(0.3926991f * static_cast<float>(k)), z = GameCos(0.3926991f * static_cast<float>(k));
      MapCoords front = c->position, back = c->position;
      front.x += static_cast<int32_t>(x * 8.0f * 65536.0f);
      front.z += static_cast<int32_t>(z * 8.0f * 65536.0f);
      back.x -= static_cast<int32_t>(x * 8.0f * 65536.0f);
      back.z -= static_cast<int32_t>(z * 8.0f * 65536.0f);
      if (c->IsFacingPosition(front, 12) != 0 && c->CanSeePosition(back) == 0) {
        fx = x;
        fz = z;
        break;
      }
    }
    MapCoords at = c->position;
    at.x += static_cast<int32_t>((fx * cells + fz * side) * 65536.0f);
    at.z += static_cast<int32_t>((fz * cells - fx * side) * 65536.0f);
    return at;
  }
  // (A rock of this record has no footprint: it stands in no map cell, so
  // only a direct look finds it.)
  Rock* RockAt(Creature* c, float cells, float side = 0.0f) {
    return new (__FILE__, __LINE__) Rock(AheadOf(c, cells, side), &MobileStaticInfoTable()[20], nullptr, nullptr,
                                         0.0f, 1.0f);
  }
  // A plan the creature is busy with, its object the belief.
  void BusyWith(Creature* c, CreatureBelief* b) {
    CreaturePlan plan(kLaze, kActionBeIdle, c, b->thing, nullptr, 1.0f);
    plan.objectBelief = b;
    c->mind.plan = plan;
    c->agenda.count = 1;
    c->agenda.current = 0;
    c->agenda.part = 0;
  }
};

// Ring c of the sweep walks its 8(c - 1) cells clockwise from its corner;
// a body of scale 1.0 sweeps the 225 cells of a 15 x 15 square, 9 a turn,
// the sweep ending on the 25th turn and the next beginning on the 26th.
TEST_F(CreatureBeliefTest, AScaleOneBodySweepsTwoHundredAndTwentyFiveCellsInTwentyFiveTurns) {
  EXPECT_EQ(CreatureSweepSide(1.0f), 15);
  const std::pair<float, int32_t> sides[] = {{0.0f, 13}, {0.5f, 13}, {2.0f, 17}, {4.0f, 21}};
  for (const auto& [scale, side] : sides) EXPECT_EQ(CreatureSweepSide(scale), side) << scale;
  std::set<std::pair<int32_t, int32_t>> cells;
  const int32_t ringSizes[] = {1, 8, 16};
  for (int32_t ring = 1; ring <= 8; ++ring) {
    const int32_t count = ring == 1 ? 1 : 8 * (ring - 1);
    if (ring <= 3) EXPECT_EQ(count, ringSizes[ring - 1]);
    for (int32_t step = 0; step < count; ++step) {
      int32_t x = 0, z = 0;
      CreatureRingCell(100, 200, ring, step, &x, &z);
      EXPECT_EQ(std::max(std::abs(x - 100), std::abs(z - 200)), ring - 1) << ring << " " << step;
      cells.insert({x, z});
    }
  }
  EXPECT_EQ(cells.size(), 225u) << "every cell of the square once";

  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  ASSERT_FLOAT_EQ(c->GetBodyScale(), 1.0f);
  CreatureVisionState& v = c->mind.visionState;
  v.cellsRemaining = 0;
  for (int32_t turn = 1; turn <= 25; ++turn) {
    CreatureLookAround(c);
    EXPECT_EQ(v.cellsRemaining, turn < 25 ? 225 - 9 * turn : 0) << turn;
  }
  CreatureLookAround(c);
  EXPECT_EQ(v.cellsRemaining, 225 - 9);
}

// A thing more than 120 degrees off the creature's heading and outside its
// own cell is never noticed, however long it looks; one in front is.
TEST_F(CreatureBeliefTest, AThingBehindTheCreatureIsNeverNoticed) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  // Other creatures stand in the cells' lists as every mobile thing does.
  Creature* behind = Make(AheadOf(c, -5.0f), -1);
  Creature* aside = Make(AheadOf(c, -3.0f, 2.0f), -1);
  Creature* ahead = Make(AheadOf(c, 5.0f), -1);
  ASSERT_NE(behind, nullptr);
  ASSERT_NE(aside, nullptr);
  ASSERT_NE(ahead, nullptr);
  ASSERT_EQ(c->CanSeePosition(ahead->position), 1);
  ASSERT_EQ(c->CanSeePosition(behind->position), 0);
  for (int32_t turn = 0; turn < 60; ++turn) CreatureLookAround(c);
  EXPECT_EQ(CreatureFindBelief(*c, behind), nullptr);
  EXPECT_EQ(CreatureFindBelief(*c, aside), nullptr);
  CreatureBelief* seen = CreatureFindBelief(*c, ahead);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->list, 0);
  EXPECT_EQ(seen->GetType(), kBeliefCreature);
  // The attention took the thing in front, and never the one behind.
  EXPECT_NE(c->mind.visionState.attention.thing, behind);
}

// The attention: a place at exactly half its reach scores with the factor
// 0.5; an interest held for 20 seconds or more while in view cannot be
// taken by a new thing; one that leaves the view is dropped.
TEST_F(CreatureBeliefTest, AnInterestHeldTwentySecondsKeepsTheAttention) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  CreatureAttention& at = c->mind.visionState.attention;
  c->mind.desires.character[6] = 1.0f;
  c->mind.desires.character[7] = 1.0f;
  const float reach = static_cast<float>(CreatureSweepSide(c->GetBodyScale())) * 10.0f;
  at = CreatureAttention{};
  at.flag = 1;
  at.kind = 1;
  at.weight = 0.5f;
  at.point = c->position;
  at.point.x += static_cast<int32_t>(reach * 0.5f * kCreatureMapUnitsPerWorldUnit);
  EXPECT_NEAR(CreatureAttentionScore(*c), 0.25f, 1e-4f);
  at.point = c->position;
  EXPECT_FLOAT_EQ(CreatureAttentionScore(*c), 0.5f);

  Creature* held = Make(AheadOf(c, 4.0f), -1);
  Creature* newcomer = Make(AheadOf(c, 2.0f), -1);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(newcomer, nullptr);
  at = CreatureAttention{};
  CreatureAttentionConsiderThing(c, held);
  ASSERT_EQ(at.thing, held);
  at.age = 20 * DesireTurnsPerSecond();
  CreatureAttentionConsiderThing(c, newcomer);
  EXPECT_EQ(at.thing, held) << "a thing held 20 seconds keeps the attention";
  at.age = 0;
  at.weight = 0.1f;
  CreatureAttentionConsiderThing(c, newcomer);
  EXPECT_EQ(at.thing, newcomer) << "a fresh, weaker interest gives way";
  CreatureAttentionUpdate(c);
  EXPECT_EQ(at.age, 1);
  newcomer->position = AheadOf(c, -6.0f);
  CreatureAttentionUpdate(c);
  EXPECT_EQ(at.flag, 0);
  EXPECT_EQ(at.thing, nullptr);
}

// A second look at a thing returns its belief with the thing's new place;
// the pool hands out its beliefs and, exhausted, recycles only a belief
// neither marked by a desire nor protected by the running plan: with all of
// them held, a new thing gets no belief and nothing changes.
TEST_F(CreatureBeliefTest, AnExhaustedPoolWithEveryBeliefHeldAnswersNull) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  std::vector<Rock*> rocks;
  for (int32_t i = 0; i <= kRockPool; ++i) rocks.push_back(RockAt(c, 2.0f + static_cast<float>(i % 10), static_cast<float>(i / 10)));
  std::vector<CreatureBelief*> beliefs;
  for (int32_t i = 0; i < kRockPool; ++i) beliefs.push_back(CreatureGetBeliefAbout(c, rocks[i]));
  for (CreatureBelief* b : beliefs) ASSERT_NE(b, nullptr);
  rocks[0]->position.x += 65536;
  EXPECT_EQ(CreatureGetBeliefAbout(c, rocks[0]), beliefs[0]);
  EXPECT_EQ(beliefs[0]->remembered.x, rocks[0]->position.x);
  const AllocatedBeliefList& pool = c->mind.beliefs->Pool(kRockType);
  EXPECT_EQ(pool.inUse, pool.capacity);
  const CreatureBelief* cursor = pool.cursor;
  // Every belief but one marked by a desire; the last protected by the plan.
  for (int32_t i = 1; i < kRockPool; ++i) beliefs[i]->SetMark(kStayHome);
  BusyWith(c, beliefs[0]);
  const int32_t listed = c->mind.beliefs->List(1).count;
  EXPECT_EQ(CreatureGetBeliefAbout(c, rocks[kRockPool]), nullptr);
  EXPECT_EQ(c->mind.beliefs->List(1).count, listed);
  EXPECT_EQ(CreatureFindBelief(*c, rocks[kRockPool]), nullptr);
  // Freed of its mark, one belief is recycled for the new thing; the cursor stays.
  beliefs[40]->ClearMark(kStayHome);
  CreatureBelief* recycled = CreatureGetBeliefAbout(c, rocks[kRockPool]);
  EXPECT_EQ(recycled, beliefs[40]);
  EXPECT_EQ(CreatureFindBelief(*c, rocks[40]), nullptr);
  EXPECT_EQ(pool.cursor, cursor);
  EXPECT_EQ(c->mind.beliefs->List(1).count, listed);
}

// A removed thing's belief goes back to its pool with the plans that used it;
// the running plan's object gone, the creature stops ("Object deleted") and
// decides anew.
TEST_F(CreatureBeliefTest, ForgettingARemovedThingDropsItsBeliefAndThePlanThatUsedIt) {
  testsupport::ActivityTexts texts;
  testsupport::Providers<LocalDisplay> shown(&texts);
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  Rock* rock = RockAt(c, 3.0f);
  Rock* other = RockAt(c, 4.0f);
  CreatureBelief* b = CreatureGetBeliefAbout(c, rock);
  CreatureBelief* kept = CreatureGetBeliefAbout(c, other);
  ASSERT_NE(b, nullptr);
  b->SetMark(kStayHome);
  c->mind.plans.desirePlans[kStayHome] = CreaturePlan(kStayHome, kActionHangAroundAtHome, c, rock, nullptr, 0.5f);
  c->mind.plans.desirePlans[kStayHome].objectBelief = b;
  BusyWith(c, b);
  ASSERT_TRUE(c->IsBusy());
  const uint32_t inUse = c->mind.beliefs->Pool(kRockType).inUse;
  // Nothing removed: nothing forgotten.
  CreatureForgetRemovedThings(c);
  EXPECT_TRUE(c->IsBusy());
  EXPECT_FALSE(texts.Saw("Object deleted"));
  rock->flags |= kThingRemoved;
  CreatureForgetRemovedThings(c);
  rock->flags &= static_cast<uint8_t>(~kThingRemoved);
  EXPECT_EQ(CreatureFindBelief(*c, rock), nullptr);
  EXPECT_EQ(CreatureFindBelief(*c, other), kept);
  EXPECT_EQ(c->mind.beliefs->Pool(kRockType).inUse, inUse - 1);
  EXPECT_EQ(c->mind.plans.desirePlans[kStayHome].action, 0);
  EXPECT_EQ(c->mind.plans.desirePlans[kStayHome].objectBelief, nullptr);
  EXPECT_EQ(c->mind.plans.bestIndex, kDesireNone);
  EXPECT_TRUE(texts.Saw("Object deleted"));
  EXPECT_FALSE(c->IsBusy());
  EXPECT_EQ(c->mind.plan.objectBelief, nullptr);
}

// The container links: a creature belief is its own parent; a thing whose
// container is gone has none; a town's best child is the first of equal
// scores, written as 0.1.
TEST_F(CreatureBeliefTest, ACreatureBeliefIsItsOwnParentAndARockHasNone) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  CreatureBelief* self = CreatureSelfBelief(c);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->list, 0);
  EXPECT_EQ(CreatureGetBeliefForPlanObject(c, self), self);
  EXPECT_EQ(self->parent, nullptr);
  CreatureBelief* rock = CreatureGetBeliefAbout(c, RockAt(c, 2.0f));
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(CreatureGetBeliefForPlanObject(c, rock), nullptr);
  // A town's children, the first of equal scores taken with 0.1.
  CreatureBelief* town = c->mind.beliefs->Pool(kBeliefTown).Allocate(*c);
  ASSERT_NE(town, nullptr);
  CreatureBelief* second = CreatureGetBeliefAbout(c, RockAt(c, 2.0f, 1.0f));
  town->kind = BeliefKind::kTown;
  town->children = {rock, second};
  float score = -1.0f;
  EXPECT_EQ(CreatureFindBestChild(c, town, kLaze, 0, &score), rock);
  EXPECT_FLOAT_EQ(score, 0.1f);
  // The clone names the same thing, with no children.
  const std::unique_ptr<CreatureBelief> clone = town->Clone();
  EXPECT_TRUE(clone->children.empty());
  EXPECT_EQ(clone->type, town->type);
  town->children.clear();
  c->mind.beliefs->Release(town);
}

// Used recently: 10 seconds of turns for an ordinary thing, then forgotten.
TEST_F(CreatureBeliefTest, ABeliefUsedAtTurnTIsRecentForTenSecondsOfTurns) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  CreatureBelief* b = CreatureGetBeliefAbout(c, RockAt(c, 2.0f));
  ASSERT_NE(b, nullptr);
  b->MarkUsed();
  const int32_t t = b->usedTurn;
  const int32_t window = 10 * DesireTurnsPerSecond();
  b->usedTurn = t - window;
  EXPECT_TRUE(b->WasRecentlyUsed());
  b->usedTurn = t - window - 1;
  EXPECT_FALSE(b->WasRecentlyUsed());
  EXPECT_EQ(b->recentlyUsed, 0);
}

// The beliefs in the creature's record: read back in their lists' order
// with their parents, marks and the plans that name them, written again to
// the same bytes; a record naming a belief not handed out is refused.
TEST_F(CreatureBeliefTest, BeliefsReadBackInOrderAndAHostileReferenceIsRefused) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  Creature* other = Make(AheadOf(c, 4.0f), -1);
  ASSERT_NE(other, nullptr);
  CreatureBelief* self = CreatureSelfBelief(c);
  CreatureBelief* seen = CreatureGetBeliefAbout(c, other);
  ASSERT_NE(seen, nullptr);
  seen->SetMark(kStayHome);
  seen->children.push_back(self);
  c->mind.plans.desirePlans[kStayHome].objectBelief = seen;
  c->mind.choice.previousActions[kActionBeIdle] = 17;
  const std::string bytes = Save(c, "beliefs.sav");
  const int32_t seenIndex = seen->storeIndex;
  other->Remove(true);
  c->Remove(true);
  std::string error;
  Creature* loaded = Load("beliefs.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  const CreatureBeliefList& list = loaded->mind.beliefs->List(0);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.head->storeIndex, seenIndex) << "the newest first, as saved";
  EXPECT_TRUE(list.head->HasMark(kStayHome));
  EXPECT_NE(CreatureBeliefDebugText(*list.head).find("\tMarks " + std::to_string(kStayHome) + "\n"), std::string::npos);
  ASSERT_EQ(list.head->children.size(), 1u);
  EXPECT_EQ(list.head->children.front(), list.tail);
  EXPECT_EQ(list.tail->thing, loaded);
  EXPECT_EQ(loaded->mind.plans.desirePlans[kStayHome].objectBelief, list.head);
  EXPECT_EQ(loaded->mind.choice.previousActions[kActionBeIdle], 17);
  EXPECT_NE(loaded->mind.beliefs->context, nullptr);
  EXPECT_EQ(Save(loaded, "again.sav"), bytes);
  // A plan naming a belief its pool never handed out.
  CreatureBelief* free = loaded->mind.beliefs->At(1000);
  ASSERT_NE(free, nullptr);
  ASSERT_EQ(free->inUse, 0);
  loaded->mind.plans.secondPlan.targetBelief = free;
  Save(loaded, "hostile.sav");
  loaded->mind.plans.secondPlan.targetBelief = nullptr;
  loaded->Remove(true);
  EXPECT_EQ(Load("hostile.sav", &error), nullptr);
  EXPECT_NE(error.find("creature plan names a belief not in use"), std::string::npos) << error;
}

// ---- the choice ----

class CreatureChoiceTest : public CreatureBeliefTest {
 protected:
  CreaturePlan Evaluate(Creature* c, int32_t desire, float value) {
    c->mind.desires.SetActivated(desire, true);
    c->mind.desires.inhibition[desire] = 0;
    c->mind.desires.value[desire] = value;
    // Kept as the desire's plan, as the plans' update keeps it.
    c->mind.plans.desirePlans[desire] = CreatureEvaluateDesire(c, desire);
    return c->mind.plans.desirePlans[desire];
  }
};

// Two actions that use no object and the creature likes alike: the later one
// of the row is taken; a plan whose scores stand at 0.1 gets its desire's
// value as its priority; a row beginning with 0 never gets an action.
TEST_F(CreatureChoiceTest, TiesGoToTheLaterCandidateAndANeutralPlanHasTheDesiresValue) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  constexpr int32_t kFirst = kActionBeIdle, kLater = kActionHangAroundAtHome;
  ASSERT_FALSE(CreatureActionUsesObject(kFirst));
  ASSERT_FALSE(CreatureActionUsesObject(kLater));
  c->actions.liking[kFirst] = c->actions.liking[kLater] = 0.2f;
  c->homePoint = c->position;
  const float values[] = {0.3f, 0.6f, 1.0f};
  auto& stay = CreatureDesireActionTable()[kStayHome].own;
  stay.SetI32(0, kFirst);
  stay.SetI32(4, kLater);
  for (const float v : values) {
    const CreaturePlan plan = Evaluate(c, kStayHome, v);
    ASSERT_TRUE(plan.IsValid()) << v;
    EXPECT_EQ(plan.action, kLater) << v;
    EXPECT_EQ(plan.objectBelief, CreatureSelfBelief(c));
    EXPECT_NEAR(plan.priority, v, 1e-6f * v) << v;
    EXPECT_TRUE(plan.objectBelief->HasMark(kStayHome));
  }
  // A row that begins with 0, whatever follows.
  stay.SetI32(0, 0);
  const CreaturePlan none = Evaluate(c, kStayHome, 1.0f);
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.action, 0);
  EXPECT_EQ(none.priority, 0.0f);
  EXPECT_FALSE(CreatureSelfBelief(c)->HasMark(kStayHome)) << "the old plan's mark is taken off";
}

// A confined creature never takes an action blocked for leaving its area,
// and scores every target beyond its radius 0 (but for desire 35).
TEST_F(CreatureChoiceTest, AConfinedCreatureKeepsToItsArea) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  constexpr int32_t kFirst = kActionBeIdle, kLater = kActionHangAroundAtHome;
  c->homePoint = c->position;
  auto& stay = CreatureDesireActionTable()[kStayHome].own;
  stay.SetI32(0, kFirst);
  stay.SetI32(4, kLater);
  c->confinementCentre = c->position;
  c->confinementRadius = 20.0f;
  c->actions.leftArea[kLater] = 1;
  const CreaturePlan plan = Evaluate(c, kStayHome, 0.5f);
  EXPECT_EQ(plan.action, kFirst);
  CreatureBelief* near = CreatureGetBeliefAbout(c, RockAt(c, 1.0f));
  CreatureBelief* far = CreatureGetBeliefAbout(c, RockAt(c, 5.0f));
  ASSERT_NE(far, nullptr);
  EXPECT_GT(CreatureTargetScore(c, near, 2), 0.0f);
  EXPECT_EQ(CreatureTargetScore(c, far, 2), 0.0f);
  EXPECT_GT(CreatureTargetScore(c, far, 35), 0.0f);
  EXPECT_EQ(CreatureObjectScore(c, far, 4), 0.0f);
  EXPECT_FALSE(CreatureIsUsableObject(c, far, 4));
  c->confinementRadius = 0.0f;
  c->actions.leftArea[kLater] = 0;
  EXPECT_EQ(Evaluate(c, kStayHome, 0.5f).action, kLater);
}

// The novelty of an action fills with the turns spent on others and never
// passes 0.01; an action satisfying desire 0 gets a fortieth of it.
TEST_F(CreatureChoiceTest, TheNoveltyBonusStaysAtMostOneHundredth) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  const struct {
    int32_t counter;
    float bonus;
  } cases[] = {{0, 0.0f}, {1, 4.0f / 1200.0f}, {3, 0.01f}, {1200, 0.01f}, {1000000, 0.01f}};
  for (const auto& k : cases) {
    c->mind.choice.previousActions[kActionBeIdle] = k.counter;
    EXPECT_FLOAT_EQ(CreatureNoveltyBonus(*c, kActionBeIdle), k.bonus) << k.counter;
  }
  for (int32_t a = 1; a < kCreatureActionCount; ++a) {
    c->mind.choice.previousActions[a] = a * 97;
    EXPECT_LE(CreatureNoveltyBonus(*c, a), 0.01f) << a;
    EXPECT_GE(CreatureNoveltyBonus(*c, a), 0.0f) << a;
  }
}

// "SitDown" may be done while its previous-action counter is 0 or worth at
// least 2 seconds of turns, not in between; the bodily needs ask their
// desires above 0.1.
TEST_F(CreatureChoiceTest, TheCanDoTestsReadTheCountersAndTheDesires) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  constexpr int32_t kSitDown = 81;
  ASSERT_EQ(CreatureActionTableRow(kSitDown).canDo, ActionPrecondition::kIsNotSitting);
  const int32_t second = DesireTurnsPerSecond();
  const struct {
    int32_t counter;
    int allowed;
  } sits[] = {{0, 1}, {1, 0}, {2 * second - 1, 0}, {2 * second, 1}, {50 * second, 1}};
  const CreaturePlan plan;
  for (const auto& k : sits) {
    c->mind.choice.previousActions[kSitDown] = k.counter;
    EXPECT_EQ(EvaluateActionPrecondition(c, plan, kSitDown), k.allowed) << k.counter;
  }
  int32_t hungry = 0;
  for (int32_t a = 1; a < kCreatureActionCount && hungry == 0; ++a)
    if (CreatureActionTableRow(a).canDo == ActionPrecondition::kIsHungry) hungry = a;
  ASSERT_NE(hungry, 0);
  c->mind.desires.value[4] = 0.1f;
  EXPECT_EQ(EvaluateActionPrecondition(c, plan, hungry), 0);
  c->mind.desires.value[4] = 0.11f;
  EXPECT_EQ(EvaluateActionPrecondition(c, plan, hungry), 1);
}

// Pointed at another creature, the mind finds the desire that takes it as
// a target and an action that works on it; with no such desire, nothing.
TEST_F(CreatureChoiceTest, AThingPointedAtGetsTheDesireThatTakesItAsATarget) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  Creature* other = Make(AheadOf(c, 3.0f), -1);
  ASSERT_NE(other, nullptr);
  CreatureBelief* b = CreatureGetBeliefAbout(c, other);
  ASSERT_NE(b, nullptr);
  int32_t onCreature = 0;
  for (int32_t a = 1; a < kCreatureActionCount && onCreature == 0; ++a) {
    const CreatureActionRow& row = CreatureActionTableRow(a);
    if (row.targetTest == Suitability::kIsCreature && row.canDo == ActionPrecondition::kNone &&
        row.needsSecondObject == 0 && ActionRequiredMagicType(a) == 0)
      onCreature = a;
  }
  ASSERT_NE(onCreature, 0);
  constexpr int32_t kBefriend = 16;
  CreaturePlan plan;
  EXPECT_FALSE(CreatureChooseDesireForObject(c, b, b, &plan)) << "no desire takes a creature yet";
  CreatureInitialDesireInfoTable()[kBefriend].own.SetI32(desirebalance::kNeedsTarget, 1);
  CreatureDesireActionTable()[kBefriend].own.SetI32(0, kActionBeIdle);
  CreatureDesireActionTable()[kBefriend].own.SetI32(4, onCreature);
  c->mind.desires.SetActivated(kBefriend, true);
  c->mind.desires.value[kBefriend] = 0.5f;
  ASSERT_TRUE(CreatureChooseDesireForObject(c, b, b, &plan));
  EXPECT_EQ(plan.desire, kBefriend);
  EXPECT_EQ(plan.action, onCreature) << "only an action that works on its object";
  EXPECT_EQ(plan.targetBelief, b);
  EXPECT_EQ(plan.objectBelief, b);
  EXPECT_EQ(plan.target, other);
  bool tried[40] = {};
  EXPECT_EQ(CreatureDesireForObject(c, b, tried), kBefriend);
  tried[kBefriend] = true;
  EXPECT_EQ(CreatureDesireForObject(c, b, tried), kDesireNone);
  CreatureInitialDesireInfoTable()[kBefriend].own.SetI32(desirebalance::kNeedsTarget, 0);
}

// Equal target scores keep the earlier belief of list 0 (the newest first).
TEST_F(CreatureChoiceTest, EqualTargetsKeepTheEarlierBelief) {
  Creature* c = MakeCreature();
  ASSERT_NE(c, nullptr);
  MapCoords left = kField, right = kField;
  left.x -= 4 * 65536;
  right.x += 4 * 65536;
  Creature* a = Make(left, 1);
  Creature* b = Make(right, -1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  CreatureBelief* first = CreatureGetBeliefAbout(c, a);
  CreatureBelief* later = CreatureGetBeliefAbout(c, b);
  ASSERT_EQ(c->mind.beliefs->List(0).head, later) << "new beliefs go to the head";
  // Desire 16 takes a creature as its target; both stand on the same spot.
  CreatureInitialDesireInfoTable()[16].own.SetI32(desirebalance::kNeedsTarget, 1);
  CreatureDesireActionTable()[16].own.SetI32(0, kActionBeIdle);
  const CreaturePlan plan = Evaluate(c, 16, 0.5f);
  EXPECT_EQ(plan.targetBelief, later);
  EXPECT_NE(plan.targetBelief, first);
  CreatureInitialDesireInfoTable()[16].own.SetI32(desirebalance::kNeedsTarget, 0);
}

}  // namespace
