// The creature's learning: attributes and feedback grades, the lesson lists,
// the decision trees against a build worked out here, the deeds a stroke or
// slap is credited to, what strokes and slaps teach, the built-in lesson,
// practice, and the learner in the creature's saved record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandrecord.h"
#include "game/core/state/commandrules.h"
#include "game/core/state/creaturecommands.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gametrig.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureattitude.h"
#include "game/world/creature/creatureactionsownbody.h"
#include "game/world/creature/creaturelearning.h"
#include "game/world/people/villager.h"
#include "game/world/things/creaturenotices.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

namespace ak = attributekind;
namespace lb = learningbalance;

constexpr int32_t kEat = 4;
constexpr int32_t kGood = 7;
constexpr int32_t kOther = 12;
constexpr int32_t kEatAlive = 11;

// ---- worked out here, apart from the game's code ----

int32_t ExpectedGrade(double x) {
  for (int32_t g = 0; g <= 10; ++g)
    if (std::fabs(x - (-1.0 + 0.2 * g)) <= 0.25 + 1e-6) return g;
  return -1;
}
double ExpectedRating(double mean) { return -1.0 + 0.2 * ExpectedGrade(mean); }

struct RefEpisode {
  std::vector<std::pair<int32_t, int32_t>> values;  // (kind, value)
  double feedback;
  int32_t ValueOf(int32_t kind) const {
    for (auto [k, v] : values)
      if (k == kind) return v;
    return -1;
  }
};

double RefEntropy(const std::vector<const RefEpisode*>& s) {
  if (s.empty()) return 0.0;
  double n = static_cast<double>(s.size());
  int sign[2] = {}, grade[11] = {};
  for (const RefEpisode* e : s) {
    ++sign[e->feedback >= 0 ? 0 : 1];
    ++grade[ExpectedGrade(e->feedback)];
  }
  auto h = [n](const int* c, int bins) {
    double r = 0;
    for (int i = 0; i < bins; ++i)
      if (c[i] > 0) r -= (c[i] / n) * std::log2(c[i] / n);
    return r;
  };
  return (2 * h(sign, 2) + h(grade, 11)) / 3.0;
}

// A node of the build as worked out here, listed in pre-order.
struct RefNode {
  int32_t branchKind, branchValue, splitKind, leafGrade;
};

// The build: split on the open kind of best gain ratio (first on ties) while
// the entropy is 0.01 or more; children for every value; a Type split opens
// the type's own kinds that the row names.
void RefBuild(const std::vector<const RefEpisode*>& eps, std::vector<int32_t> open, const std::vector<int32_t>& row,
              int32_t branchKind, int32_t branchValue, std::vector<double> ancestorMeans, std::vector<RefNode>* out) {
  const double entropy = RefEntropy(eps);
  double mean = 0;
  for (const RefEpisode* e : eps) mean += e->feedback;
  if (!eps.empty()) ancestorMeans.push_back(mean / static_cast<double>(eps.size()));
  int32_t best = -1;
  double bestRatio = 0;
  if (!open.empty() && entropy >= 0.01) {
    for (int32_t k : open) {
      double info = 0, weighted = 0;
      for (int32_t v = 0; v < AttributeValueCount(k); ++v) {
        std::vector<const RefEpisode*> sub;
        for (const RefEpisode* e : eps)
          if (e->ValueOf(k) == v) sub.push_back(e);
        if (sub.empty()) continue;
        const double f = static_cast<double>(sub.size()) / static_cast<double>(eps.size());
        info -= f * std::log2(f);
        weighted += f * RefEntropy(sub);
      }
      const double ratio = (entropy - weighted) / std::max(info, 1.0);
      if (best < 0 || ratio > bestRatio + 1e-9) best = k, bestRatio = ratio;
    }
  }
  if (best < 0 || bestRatio <= 0) {
    const int32_t grade = ancestorMeans.empty() ? 5 : ExpectedGrade(ancestorMeans.back());
    out->push_back({branchKind, branchValue, kAttributeNone, grade});
    return;
  }
  out->push_back({branchKind, branchValue, best, -1});
  std::vector<int32_t> rest;
  for (int32_t k : open)
    if (k != best) rest.push_back(k);
  for (int32_t v = 0; v < AttributeValueCount(best); ++v) {
    std::vector<const RefEpisode*> sub;
    for (const RefEpisode* e : eps)
      if (e->ValueOf(best) == v) sub.push_back(e);
    std::vector<int32_t> childOpen = rest;
    if (best == ak::kType) {
      const int32_t* kinds = nullptr;
      const int32_t n = AttributeTemplateKinds(v, &kinds);
      for (int32_t i = 0; i < n; ++i)
        if (kinds[i] >= 7 && std::find(row.begin(), row.end(), kinds[i]) != row.end()) childOpen.push_back(kinds[i]);
    }
    RefBuild(sub, childOpen, row, best, v, ancestorMeans, out);
  }
}

std::vector<RefNode> PreOrder(const CreatureLearningTree& t) {
  std::vector<RefNode> out;
  std::function<void(int32_t)> visit = [&](int32_t n) {
    const CreatureLearningTreeNode& node = t.Nodes()[static_cast<std::size_t>(n)];
    out.push_back({node.branchKind, node.branchValue, node.splitKind, node.leafGrade});
    for (int32_t c : node.children) visit(c);
  };
  visit(0);
  return out;
}

CreatureAttributeList Describe(int32_t type, std::initializer_list<std::pair<int32_t, int32_t>> values) {
  CreatureAttributeList d;
  d.MakeForType(type);
  for (auto [k, v] : values) EXPECT_TRUE(d.SetValueOf(k, v)) << "kind " << k;
  return d;
}

CreatureLearningEpisode Episode(int32_t desire, const CreatureAttributeList& d, float feedback) {
  CreatureLearningEpisode e;
  e.context.kind = kLearnObjectToActOn;
  e.context.desire = desire;
  e.context.description = d;
  e.feedback = feedback;
  return e;
}

void SetRow(int32_t desire, std::initializer_list<int32_t> kinds) {
  auto& row = CreatureDesireAttributeTable()[desire].own;
  uint32_t i = 0;
  for (int32_t k : kinds) row.SetI32(4 * i++, k);
  for (; i < 10; ++i) row.SetI32(4 * i, kAttributeNone);
}

class CreatureLearningTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    for (int32_t d = 0; d < kDesires; ++d) SetRow(d, {ak::kType, ak::kAllegiance});
    for (int32_t d : {kEat, kGood, kOther}) CreatureInitialDesireInfoTable()[d].own.SetI32(lb::kLearnsFromFeedback, 1);
    auto& eat = CreatureActionInfoTable()[kEatAlive].own;
    eat.SetI32(lb::kActionEarnsFeedback, 1);
    eat.SetF32(lb::kActionFeedbackWindow, 10.0f);
  }
  void TearDown() override {
    for (int32_t d = 0; d < kDesires; ++d) std::memset(CreatureDesireAttributeTable()[d].own.bytes, 0, 40);
    auto& eat = CreatureActionInfoTable()[kEatAlive].own;
    for (uint32_t o : {lb::kActionEarnsFeedback, lb::kActionFeedbackWindow}) eat.SetI32(o, 0);
    for (int32_t k = 0; k < kCreatureInfoCount; ++k)
      for (uint32_t o : {lb::kKindMinimumFeedback, lb::kKindIndirectFeedback}) CreatureInfoTable()[k].own.SetF32(o, 0.0f);
    std::memset(CreatureNormalActionKnownAboutTable()[0].own.bytes, 0, 88);
    for (int32_t t : {1, 3})
      std::memset(static_cast<CreatureActionKnownAboutEntry&>(CreatureMagicActionKnownAboutTable()[t]).own.bytes, 0, 88);
    CreatureTest::TearDown();
  }
  Creature* Grown() {
    Creature* c = Make(kField, 0);
    EXPECT_NE(c, nullptr);
    if (c != nullptr) c->developmentStage = 2;
    return c;
  }
  Villager* AVillager() {
    Villager* v = Villager::Create(MapCoords::FromCell(62, 62), &VillagerInfoTable()[0], 25, 0);
    EXPECT_NE(v, nullptr);
    return v;
  }
  // The creature sets about eating the thing: its plan, recorded as a deed.
  void StartEating(Creature* c, GameThing* food) {
    c->mind.plan = CreaturePlan(kEat, kEatAlive, nullptr, food, nullptr, 1.0f);
    CreatureRecordDecision(*c, 0, 0);
  }
};

// ---- attributes and grades ----

TEST(CreatureAttributes, GradesNamesAndTemplates) {
  const struct {
    float x;
    int32_t grade;
  } grades[] = {{0.0f, 4}, {1.0f, 9}, {-1.0f, 0}, {0.8f, 8}, {-0.8f, 0}, {2.0f, -1}, {-1.3f, -1}, {1.25f, 10}};
  for (const auto& g : grades) EXPECT_EQ(FeedbackGradeOf(g.x), g.grade) << g.x;
  EXPECT_STREQ(FeedbackGradeName(4), "Slightly Bad");
  EXPECT_STREQ(AttributeLabel(ak::kAnimate), "Animate?");
  EXPECT_EQ(AttributeValueName(ak::kType, 6), "Villager");
  EXPECT_EQ(AttributeValueName(ak::kPlayerNumber, 5), "5");
  EXPECT_EQ(AttributeValueCount(ak::kAbodeType), 32768);
  EXPECT_EQ(AttributeValueName(ak::kAbodeType, 100), "");
  EXPECT_STREQ(AttributeName(23), "NULL");
  // Templates: the general seven first, then the type's own; a context carries none.
  const int32_t* kinds = nullptr;
  ASSERT_EQ(AttributeTemplateKinds(objecttype::kVillager, &kinds), 11);
  EXPECT_EQ(std::vector<int32_t>(kinds, kinds + 11), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 18, 17, 7, 22}));
  EXPECT_EQ(AttributeTemplateKinds(objecttype::kContext, &kinds), 0);
  EXPECT_EQ(AttributeTemplateKinds(objecttype::kMobileObject, &kinds), 7);
  // The logarithm the entropy uses agrees with the maths library's.
  for (double x : {0.0625, 0.2, 1.0 / 3.0, 0.5, 0.75, 1.0, 3.0, 1e6})
    EXPECT_NEAR(GameLog2(x), std::log2(x), 1e-14) << x;
  EXPECT_EQ(GameLog2(0.25), -2.0);
}

TEST_F(CreatureLearningTest, TheThingsReadTheirAttributes) {
  Villager* v = AVillager();
  ASSERT_NE(v, nullptr);
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  const CreatureAttributeList d = CreatureDescribeThing(*c, v);
  EXPECT_EQ(d.ObjectType(), objecttype::kVillager);
  EXPECT_EQ(d.ValueOf(ak::kPlayerNumber), 7);  // no owner: the neutral player
  EXPECT_EQ(d.ValueOf(ak::kAllegiance), 1);
  EXPECT_EQ(d.ValueOf(ak::kAnimate), 1);
  EXPECT_EQ(d.ValueOf(ak::kOnFire), 1);
  // Life exactly 0.2 reads Low; above reads High.
  for (auto [life, expected] : {std::pair{0.2f, 0}, std::pair{0.21f, 1}}) {
    v->life = life;
    CreatureAttributeList e = d;
    e.Evaluate(*v, 0, true);
    EXPECT_EQ(e.ValueOf(ak::kLife), expected) << life;
  }
  // The creature sees itself as a friendly creature of its kind.
  const CreatureAttributeList self = CreatureDescribeThing(*c, c);
  EXPECT_EQ(self.ObjectType(), objecttype::kCreature);
  EXPECT_EQ(self.ValueOf(ak::kAllegiance), 0);
  EXPECT_EQ(self.ValueOf(ak::kPlayerNumber), 0);
  // Its height bands by its scale: 0.25 is Small, 1.25 Big.
  for (auto [scale, band] : {std::pair{0.2f, 0}, std::pair{0.25f, 1}, std::pair{1.0f, 2}, std::pair{1.25f, 3}}) {
    c->physique.scale = scale;
    EXPECT_EQ(CreatureDescribeThing(*c, c).ValueOf(ak::kCreatureHeight), band) << scale;
  }
}

// ---- the lesson lists and the trees ----

TEST(CreatureLearningTrees, ATreeKeepsItsFifteenOldestLessonsAndTheNewest) {
  CreatureLearningTree t;
  t.Init(1, kEat);
  for (int32_t i = 0; i < 17; ++i)
    t.AddEpisode(Episode(kEat, Describe(objecttype::kVillager, {}), static_cast<float>(i) / 100.0f));
  ASSERT_EQ(t.Episodes().size(), 16u);
  EXPECT_FLOAT_EQ(t.Episodes().front().feedback, 0.16f);  // the 17th replaced the 16th
  for (int32_t i = 1; i < 16; ++i) EXPECT_FLOAT_EQ(t.Episodes()[static_cast<std::size_t>(i)].feedback, (15 - i) / 100.0f);
}

TEST(CreatureLearningTrees, UntaughtAndUnsplitTreesAndTheWeights) {
  CreatureLearningTree t;
  t.Init(0, kEat);
  const CreatureAttributeList v = Describe(objecttype::kVillager, {{ak::kType, 6}});
  EXPECT_EQ(t.Rate(v), 0.0f);
  EXPECT_FLOAT_EQ(CreatureLearningTree::RatingToWeight(t.Rate(v)), 0.1f);
  EXPECT_EQ(t.DescribeLeaf(t.FindLeaf(v)), "anything");
  // Lessons of one feedback: entropy 0, a leaf of that grade.
  t.AddEpisode(Episode(kEat, v, -0.6f));
  t.AddEpisode(Episode(kEat, Describe(objecttype::kTown, {{ak::kType, 0}}), -0.6f));
  t.Rebuild();
  EXPECT_EQ(t.Nodes().size(), 1u);
  // -0.6 lies within 0.25 of -0.8 and of -0.4: the lower grade.
  EXPECT_FLOAT_EQ(t.Rate(v), -0.8f);
  const struct {
    float rating, weight;
  } weights[] = {{-1.0f, 0.0f}, {-0.5f, 0.05f}, {0.0f, 0.1f}, {0.02f, 0.118f}, {0.03f, 0.125f}, {1.0f, 0.125f}};
  for (const auto& w : weights) EXPECT_NEAR(CreatureLearningTree::RatingToWeight(w.rating), w.weight, 1e-6) << w.rating;
}

// Villagers of both sexes and friendly and enemy towns, each with its
// feedback: the tree splits by Type, then the villagers by Sex (a villager
// kind the row names), as the build worked out here does.
TEST(CreatureLearningTrees, AFixedListBuildsTheTreeWorkedOutHere) {
  const std::vector<int32_t> row = {ak::kType, ak::kAllegiance, ak::kSex, ak::kLife};
  SetRow(kEat, {ak::kType, ak::kAllegiance, ak::kSex, ak::kLife});
  struct Lesson {
    int32_t type, allegiance, sex, life;
    float feedback;
  };
  const Lesson lessons[] = {{6, 1, 0, 1, 1.0f},  {6, 1, 0, 0, 0.9f},  {6, 0, 1, 1, -1.0f}, {6, 1, 1, 1, -0.8f},
                            {0, 1, 0, 0, 0.6f},  {0, 0, 0, 0, -0.4f}, {0, 1, 0, 0, 0.4f},  {6, 0, 0, 1, 1.0f},
                            {7, 1, 0, 0, 0.0f}};
  CreatureLearningTree t;
  t.Init(1, kEat);
  std::vector<RefEpisode> ref;
  for (const Lesson& l : lessons) {
    CreatureAttributeList d = Describe(l.type, {{ak::kType, l.type}, {ak::kAllegiance, l.allegiance}});
    d.SetValueOf(ak::kSex, l.sex);
    d.SetValueOf(ak::kLife, l.life);
    t.AddEpisode(Episode(kEat, d, l.feedback));
    RefEpisode r{{{ak::kType, l.type}, {ak::kAllegiance, l.allegiance}}, l.feedback};
    if (l.type == 6) r.values.insert(r.values.end(), {{ak::kSex, l.sex}, {ak::kLife, l.life}});
    ref.insert(ref.begin(), r);  // the list's head is the newest
  }
  t.Rebuild();
  std::vector<const RefEpisode*> all;
  for (const RefEpisode& r : ref) all.push_back(&r);
  std::vector<RefNode> expected;
  RefBuild(all, {ak::kType, ak::kAllegiance}, row, kAttributeNone, 0, {}, &expected);
  const std::vector<RefNode> built = PreOrder(t);
  ASSERT_EQ(built.size(), expected.size());
  for (std::size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(built[i].branchKind, expected[i].branchKind) << "node " << i;
    EXPECT_EQ(built[i].branchValue, expected[i].branchValue) << "node " << i;
    EXPECT_EQ(built[i].splitKind, expected[i].splitKind) << "node " << i;
    EXPECT_EQ(built[i].leafGrade, expected[i].leafGrade) << "node " << i;
  }
  // The root splits on Type and the villagers on Sex.
  ASSERT_EQ(t.Nodes()[0].splitKind, ak::kType);
  EXPECT_EQ(t.Nodes()[0].children.size(), 24u);
  const CreatureLearningTreeNode& villagers = t.Nodes()[static_cast<std::size_t>(t.Nodes()[0].children[6])];
  EXPECT_EQ(villagers.splitKind, ak::kSex);
  CreatureAttributeList man = Describe(objecttype::kVillager, {{ak::kType, 6}, {ak::kAllegiance, 1}});
  const int32_t leaf = t.FindLeaf(man);
  EXPECT_EQ(t.DescribeLeaf(leaf), "Type: Villager, Sex: Male  ");
  EXPECT_EQ(t.DescribeLeaf(t.Nodes()[0].children[6]), "Type: Villager  (Sex)");
  EXPECT_FLOAT_EQ(t.Rate(man), static_cast<float>(ExpectedRating((1.0 + 0.9 + 1.0) / 3.0)));
  // The towns split by allegiance.
  EXPECT_EQ(t.Nodes()[static_cast<std::size_t>(t.Nodes()[0].children[0])].splitKind, ak::kAllegiance);
  // A type no lesson has takes the grade of every lesson at the split.
  double sum = 0;
  for (const Lesson& l : lessons) sum += l.feedback;
  EXPECT_FLOAT_EQ(t.Rate(Describe(objecttype::kRock, {{ak::kType, 12}})),
                  static_cast<float>(ExpectedRating(sum / std::size(lessons))));
  // A description without the split kind ends its walk at the split.
  EXPECT_EQ(t.FindLeaf(CreatureAttributeList{}), 0);
  SetRow(kEat, {});
}

TEST(CreatureLearningTrees, EqualGainRatiosTakeTheKindTheRowListsFirst) {
  // Allegiance and Animate split the lessons alike.
  for (auto order : {std::vector<int32_t>{ak::kAnimate, ak::kAllegiance}, std::vector<int32_t>{ak::kAllegiance, ak::kAnimate}}) {
    auto& row = CreatureDesireAttributeTable()[kOther].own;
    row.SetI32(0, order[0]);
    row.SetI32(4, order[1]);
    row.SetI32(8, kAttributeNone);
    CreatureLearningTree t;
    t.Init(0, kOther);
    t.AddEpisode(Episode(kOther, Describe(21, {{ak::kAllegiance, 0}, {ak::kAnimate, 0}}), 1.0f));
    t.AddEpisode(Episode(kOther, Describe(21, {{ak::kAllegiance, 1}, {ak::kAnimate, 1}}), -1.0f));
    t.Rebuild();
    EXPECT_EQ(t.Nodes()[0].splitKind, order[0]);
  }
  std::memset(CreatureDesireAttributeTable()[kOther].own.bytes, 0, 40);
}

// ---- deeds and credit ----

TEST_F(CreatureLearningTest, TheCreditOfADeedByWhatThePlayerSaw) {
  CreatureContext r;
  r.hasPlan = true;
  r.action = kEatAlive;
  EXPECT_EQ(r.GetCreditWeight(1000), 1.0f);  // still running
  r.finished = true;
  EXPECT_EQ(r.GetCreditWeight(1000), 0.0f);  // finished, never seen
  r.seen = true;
  r.seenTurn = 1000;
  const struct {
    int32_t after;
    float score;
  } cases[] = {{0, 1.0f}, {3 * kCreatureTurnsPerSecond, 0.7f}, {39 * kCreatureTurnsPerSecond / 10, 0.7f},
               {10 * kCreatureTurnsPerSecond, 0.0f}, {20 * kCreatureTurnsPerSecond, 0.0f}};
  for (const auto& k : cases) EXPECT_FLOAT_EQ(r.GetCreditWeight(1000 + k.after), k.score) << k.after;
  r.action = kEatAlive + 1;  // a row that earns no feedback
  EXPECT_EQ(r.GetCreditWeight(1000), 0.0f);
}

TEST_F(CreatureLearningTest, TheRunningDeedIsCreditedAheadAndTiesGoToTheNewer) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  CreatureLearning& l = c->mind.learning;
  CreatureContext deed;
  EXPECT_EQ(l.ChooseLessonToCredit(0, &deed), 0.0f);
  for (int32_t i = 0; i < 3; ++i) {
    StartEating(c, c);
    CreatureContext* newest = l.lessons.Get(0);
    ASSERT_NE(newest, nullptr);
    newest->priority = static_cast<float>(i);
    newest->finished = true;
    newest->seen = true;
    newest->seenTurn = 100;
  }
  EXPECT_FLOAT_EQ(l.ChooseLessonToCredit(100, &deed), 1.0f);
  EXPECT_EQ(deed.priority, 2.0f);  // the newest of equals
  StartEating(c, c);                // running: 1, ahead of the others
  l.lessons.Get(0)->priority = 9.0f;
  l.lessons.Get(1)->seenTurn = 100 + 5 * kCreatureTurnsPerSecond;
  EXPECT_FLOAT_EQ(l.ChooseLessonToCredit(100 + 5 * kCreatureTurnsPerSecond, &deed), 1.0f);
  EXPECT_EQ(deed.priority, 9.0f);
  // The running newest is replaced in place; a sixth finished deed pushes out the oldest.
  StartEating(c, c);
  EXPECT_EQ(l.lessons.GetCount(), 4);
  for (int32_t i = 0; i < 3; ++i) {
    l.lessons.Get(0)->finished = true;
    StartEating(c, c);
  }
  EXPECT_EQ(l.lessons.GetCount(), 5);
}

// ---- what a lesson teaches ----

TEST_F(CreatureLearningTest, StrokesAndSlapsMoveTheActionWeight) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  Villager* v = AVillager();
  ASSERT_NE(v, nullptr);
  StartEating(c, v);
  CreatureContext deed = *c->mind.learning.lessons.Get(0);
  ASSERT_TRUE(deed.planValid);
  c->actions.liking[kEatAlive] = 0.0f;
  int32_t counter = 0;
  for (auto [f, w] : {std::pair{1.0f, 0.8f}, std::pair{1.0f, 0.96f}, std::pair{-1.0f, -0.608f}}) {
    EXPECT_EQ(c->mind.learning.Learn(*c, deed, f, kLearnMethod, &counter, 0), 0);
    EXPECT_NEAR(c->actions.liking[kEatAlive], w, 1e-6) << f;
  }
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(c->mind.learning.previousLesson.lines, 3);
  EXPECT_EQ(c->mind.learning.previousLesson.origin, "Direct player feedback");
  EXPECT_EQ(c->mind.learning.previousLesson.line[2].rfind("I've learnt to avoid EatAlive when I ", 0), 0u)
      << c->mind.learning.previousLesson.line[2];
}

// A stroke or slap of a strength, n times, on a deed of eating a villager:
// each lesson pulls the action's weight four fifths of the way to the
// feedback, so from 0 it stands at f (1 - 0.2^n) after n alike; a strength
// under the kind's smallest counts as the smallest. The weight the object
// tree gives the villager follows its rating of the lessons' mean.
TEST_F(CreatureLearningTest, RepeatedStrokesOrSlapsMoveTheActionWeightByStrengthAndCount) {
  for (int32_t k = 0; k < kCreatureInfoCount; ++k) CreatureInfoTable()[k].own.SetF32(lb::kKindMinimumFeedback, 0.3f);
  // The tree's weight, worked out from the rating: (x + 1) / 10 below 0,
  // 0.9 x + 0.1 from 0, within [0, 0.125].
  auto weight = [](double x) { return std::clamp(x < 0 ? (x + 1.0) * 0.1 : 0.9 * x + 0.1, 0.0, 0.125); };
  const struct {
    float amount;
    int32_t times;
  } cases[] = {{1.0f, 1}, {1.0f, 2}, {1.0f, 5}, {-1.0f, 1}, {-1.0f, 3}, {-0.6f, 2}, {0.5f, 4}, {0.1f, 2}, {-0.1f, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.amount << " x" << k.times);
    Creature* c = Grown();
    ASSERT_NE(c, nullptr);
    Villager* v = AVillager();
    ASSERT_NE(v, nullptr);
    StartEating(c, v);
    const CreatureAttributeList villager = CreatureDescribeThing(*c, v);
    c->actions.liking[kEatAlive] = 0.0f;
    for (int32_t i = 0; i < k.times; ++i) c->ReceivePlayerFeedback(k.amount);
    const double counted = std::fabs(k.amount) < 0.3 ? std::copysign(0.3, k.amount) : k.amount;
    EXPECT_NEAR(c->actions.liking[kEatAlive], counted * (1.0 - std::pow(0.2, k.times)), 1e-5);
    const double rating = ExpectedRating((k.times * counted + 0.8) / (k.times + 1));
    const float rated = c->mind.learning.ObjectTree(kEat).Rate(villager);
    EXPECT_NEAR(rated, rating, 1e-6);
    EXPECT_NEAR(CreatureLearningTree::RatingToWeight(rated), weight(rating), 1e-6);
    if (k.amount < 0) EXPECT_LT(CreatureLearningTree::RatingToWeight(rated), weight(0.6));
    v->RemoveNow();
    DeleteAllWorldThings();
  }
}

TEST_F(CreatureLearningTest, DependentDesiresLearnScaledAndGoodDeedsAreClamped) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  Villager* v = AVillager();
  ASSERT_NE(v, nullptr);
  CreatureDesireDependencyTable()[kEat].own.SetF32(4 * kOther, 0.5f);
  StartEating(c, v);
  CreatureContext deed = *c->mind.learning.lessons.Get(0);
  int32_t counter = 0;
  c->mind.learning.Learn(*c, deed, 0.8f, kLearnObjectToActOn, &counter, 0);
  ASSERT_EQ(c->mind.learning.ObjectTree(kOther).Episodes().size(), 1u);
  EXPECT_FLOAT_EQ(c->mind.learning.ObjectTree(kOther).Episodes()[0].feedback, 0.4f);
  EXPECT_EQ(c->mind.learning.ObjectTree(kOther).Episodes()[0].context.desire, kOther);
  EXPECT_TRUE(c->mind.learning.ObjectTree(kGood).Episodes().empty());
  // Desire 7's object lessons are held to +-0.5.
  for (auto [f, stored] : {std::pair{-0.9f, -0.5f}, std::pair{0.9f, 0.5f}, std::pair{0.3f, 0.3f}}) {
    CreatureContext good = deed;
    good.desire = kGood;
    c->mind.learning.Learn(*c, good, f, kLearnObjectToActOn, &counter, 0);
    EXPECT_FLOAT_EQ(c->mind.learning.ObjectTree(kGood).Episodes().front().feedback, stored) << f;
  }
  // A deed on the creature itself teaches no object choice and writes no line.
  const int32_t before = counter;
  CreatureContext self = deed;
  self.object.thing = c;
  EXPECT_EQ(c->mind.learning.Learn(*c, self, 1.0f, kLearnObjectToActOn, &counter, 0), 0);
  EXPECT_EQ(counter, before);
  CreatureDesireDependencyTable()[kEat].own.SetF32(4 * kOther, 0.0f);
}

TEST_F(CreatureLearningTest, ANewCreatureIsToldThatEnemyVillagersAreGoodToEat) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  CreatureLearningTree& t = c->mind.learning.ObjectTree(kEat);
  ASSERT_EQ(t.Episodes().size(), 1u);
  EXPECT_FLOAT_EQ(t.Episodes()[0].feedback, 0.8f);
  EXPECT_EQ(t.Episodes()[0].context.description.ValueOf(ak::kType), objecttype::kVillager);
  EXPECT_EQ(t.Nodes().size(), 1u);
  EXPECT_EQ(t.Nodes()[0].leafGrade, 8);
  EXPECT_FLOAT_EQ(t.Rate(Describe(objecttype::kTown, {})), 0.6f);
  // A mind that already holds lessons keeps exactly those.
  t.AddEpisode(Episode(kEat, Describe(objecttype::kTown, {}), -1.0f));
  c->mind.learning.GiveInitialLesson();
  EXPECT_EQ(t.Episodes().size(), 2u);
}

// The built-in lesson is one leaf: every kind of thing rates 0.6 and
// weighs the cap, 0.125, until a second lesson about another type splits
// the tree by Type: the villager keeps its 0.6, the other type takes its own
// lesson's grade and a type no lesson has the grade of both together.
TEST_F(CreatureLearningTest, TheBuiltInLessonRatesEveryThingAlikeUntilASecondTypeSplitsIt) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  CreatureLearningTree& t = c->mind.learning.ObjectTree(kEat);
  const int32_t types[] = {objecttype::kVillager, objecttype::kTown, objecttype::kRock, 21};
  for (int32_t type : types) {
    const CreatureAttributeList d = Describe(type, {{ak::kType, type}});
    EXPECT_FLOAT_EQ(t.Rate(d), 0.6f) << type;
    EXPECT_FLOAT_EQ(CreatureLearningTree::RatingToWeight(t.Rate(d)), 0.125f) << type;
  }
  const struct {
    float feedback;
    double town, rock;  // worked out: the town's own grade; the rock's of the mean of both
  } cases[] = {{-1.0f, ExpectedRating(-1.0), ExpectedRating((0.8 - 1.0) / 2)},
               {-0.4f, ExpectedRating(-0.4), ExpectedRating((0.8 - 0.4) / 2)},
               {0.2f, ExpectedRating(0.2), ExpectedRating((0.8 + 0.2) / 2)}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.feedback);
    CreatureLearningTree tree;
    tree.Init(1, kEat);
    c->mind.learning.GiveInitialLesson();  // into the creature's own tree only: it already holds one
    ASSERT_EQ(t.Episodes().size(), 1u);
    tree.AddEpisode(t.Episodes()[0]);
    tree.AddEpisode(Episode(kEat, Describe(objecttype::kTown, {{ak::kType, objecttype::kTown}}), k.feedback));
    tree.Rebuild();
    ASSERT_EQ(tree.Nodes()[0].splitKind, ak::kType);
    EXPECT_FLOAT_EQ(tree.Rate(Describe(objecttype::kVillager, {{ak::kType, objecttype::kVillager}})), 0.6f);
    EXPECT_NEAR(tree.Rate(Describe(objecttype::kTown, {{ak::kType, objecttype::kTown}})), k.town, 1e-6);
    EXPECT_NEAR(tree.Rate(Describe(objecttype::kRock, {{ak::kType, objecttype::kRock}})), k.rock, 1e-6);
  }
}

// A creature eating a villager is slapped or stroked n times with a strength:
// its object tree for eating rates the villager by the mean of the lessons
// (the n, at least the kind's smallest feedback, and the built-in 0.8), and
// the weight its choice multiplies in follows.
TEST_F(CreatureLearningTest, SlapsMakeItEatVillagersLessAndStrokesMore) {
  for (int32_t k = 0; k < kCreatureInfoCount; ++k) CreatureInfoTable()[k].own.SetF32(lb::kKindMinimumFeedback, 0.3f);
  const struct {
    float amount;
    int32_t times;
  } cases[] = {{-1.0f, 1}, {-1.0f, 3}, {-0.6f, 2}, {-0.1f, 4}, {-1.0f, 20}, {1.0f, 2}, {0.5f, 1}};
  for (const auto& k : cases) {
    Creature* c = Grown();
    ASSERT_NE(c, nullptr);
    Villager* v = AVillager();
    ASSERT_NE(v, nullptr);
    StartEating(c, v);
    const CreatureAttributeList villager = CreatureDescribeThing(*c, v);
    const float before = c->mind.learning.ObjectTree(kEat).Rate(villager);
    for (int32_t i = 0; i < k.times; ++i) c->ReceivePlayerFeedback(k.amount);
    const double counted = std::fabs(k.amount) < 0.3 ? std::copysign(0.3, k.amount) : k.amount;
    const int32_t kept = std::min(k.times, 15);  // fifteen oldest and the newest: the built-in one is the oldest
    const double mean = (kept * counted + 0.8) / (kept + 1);
    const float rating = c->mind.learning.ObjectTree(kEat).Rate(villager);
    EXPECT_NEAR(rating, ExpectedRating(mean), 1e-6) << k.amount << " x" << k.times;
    if (k.amount < 0) {
      EXPECT_LT(rating, before);
      EXPECT_LE(CreatureLearningTree::RatingToWeight(rating), CreatureLearningTree::RatingToWeight(before));
    } else if (k.amount >= 0.8f) {
      // (A weaker stroke can lower the grade: 0.65 falls to the lower neighbour, 0.4.)
      EXPECT_GE(rating, before);
    }
    v->RemoveNow();
    DeleteAllWorldThings();
  }
}

// Each stroke or slap moves the attitude to the player: niceness becomes
// 0.7 of itself plus 0.05 of the amount, the pleased (1) or displeased (2)
// component rises by the amount's size within [0, 1], and the last feedback
// is kept; a touch changes none of them. A slap does not make the player
// nasty at once.
TEST_F(CreatureLearningTest, StrokesAndSlapsMoveTheAttitudeToThePlayerByItsRunningLevel) {
  const std::vector<std::vector<float>> sequences = {
      {-1.0f}, {1.0f}, {0.4f, 0.4f, 0.4f}, {1.0f, -1.0f, -1.0f}, {-0.3f, 0.005f, 0.8f}};
  for (const std::vector<float>& amounts : sequences) {
    SCOPED_TRACE(testing::Message() << amounts.size() << " from " << amounts.front());
    Creature* c = Grown();
    ASSERT_NE(c, nullptr);
    Villager* v = AVillager();
    ASSERT_NE(v, nullptr);
    StartEating(c, v);
    double niceness = 0, pleased = 0, displeased = 0;
    float last = 0.0f;
    for (float a : amounts) {
      c->ReceivePlayerFeedback(a);
      if (std::fabs(a) <= 0.01f) continue;  // a touch
      niceness = 0.7 * niceness + 0.05 * a;
      (a > 0 ? pleased : displeased) = std::min(1.0, (a > 0 ? pleased : displeased) + std::fabs(a));
      last = a;
    }
    const CreatureAttitudeToPlayer& p = c->mind.attitude;
    EXPECT_NEAR(p.niceness, niceness, 1e-6);
    EXPECT_GT(p.niceness, -0.1f);
    EXPECT_NEAR(p.desireBoosts[1].value, pleased, 1e-6);
    EXPECT_NEAR(p.desireBoosts[2].value, displeased, 1e-6);
    EXPECT_EQ(p.LastFeedback(), last);
    v->RemoveNow();
    DeleteAllWorldThings();
  }
}

TEST_F(CreatureLearningTest, AYoungCreatureAndATouchLearnNothing) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  Villager* v = AVillager();
  ASSERT_NE(v, nullptr);
  StartEating(c, v);
  c->developmentStage = 1;
  c->ReceivePlayerFeedback(-1.0f);
  EXPECT_EQ(c->mind.learning.ObjectTree(kEat).Episodes().size(), 1u);
  c->developmentStage = 2;
  StartEating(c, v);
  c->ReceivePlayerFeedback(0.005f);  // a touch
  // A touch only turns it to look at the player, in a plan it plays out.
  EXPECT_EQ(c->CurrentAction(), 82);
  EXPECT_TRUE(c->mind.plan.IsValid()) << "the look names its desire's object";
  c->ReceivePlayerFeedback(std::nanf(""));
  EXPECT_EQ(c->mind.learning.ObjectTree(kEat).Episodes().size(), 1u);
  // A desire that does not learn from feedback learns nothing.
  CreatureInitialDesireInfoTable()[kEat].own.SetI32(lb::kLearnsFromFeedback, 0);
  StartEating(c, v);
  c->ReceivePlayerFeedback(1.0f);
  EXPECT_EQ(c->mind.learning.ObjectTree(kEat).Episodes().size(), 1u);
}

// A stroke while it holds a thing in a deed that says "eat it" teaches eating
// that thing (1.0) and has it eat; a stroke while restless only calms it.
TEST_F(CreatureLearningTest, AStrokeWhileHoldingTeachesEatingAndAStrokeWhileRestlessOnlyCalms) {
  constexpr int32_t kExamine = 275;
  CreatureActionInfoTable()[kExamine].own.SetI32(lb::kActionStrokeMeansEat, 1);
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  Villager* v = AVillager();
  ASSERT_NE(v, nullptr);
  c->mind.plan = CreaturePlan(kOther, kExamine, nullptr, v, nullptr, 1.0f);
  CreatureRecordDecision(*c, 0, 0);
  c->body.SetHeldObject(v);
  c->physique.held = v;
  c->ReceivePlayerFeedback(0.6f);
  // It is set to eat the thing in a plan it carries out, the thing its
  // hunger is about.
  EXPECT_EQ(c->CurrentAction(), kEatAlive);
  EXPECT_EQ(c->mind.plan.desire, kEat);
  EXPECT_EQ(c->mind.plan.target, v);
  EXPECT_EQ(c->mind.plan.desireObject, v);
  EXPECT_TRUE(c->mind.plan.IsValid());
  const CreatureLearningTree& eat = c->mind.learning.ObjectTree(kEat);
  ASSERT_EQ(eat.Episodes().size(), 2u);
  EXPECT_FLOAT_EQ(eat.Episodes().front().feedback, 1.0f);
  EXPECT_EQ(c->mind.plans.routine, CreatureWhatNext::kLearntResponse);
  c->body.ReleaseHeldObject();
  c->physique.held = nullptr;
  CreatureActionInfoTable()[kExamine].own.SetI32(lb::kActionStrokeMeansEat, 0);
  // Restless (desire 22): its value falls to the lowest over 1.3 and nothing is learnt.
  c->mind.desires.SetActivated(22, true);
  c->mind.desires.value[22] = 0.9f;
  c->mind.plan = CreaturePlan(22, kEatAlive, nullptr, v, nullptr, 1.0f);
  CreatureRecordDecision(*c, 0, 0);
  c->ReceivePlayerFeedback(1.0f);
  EXPECT_LT(c->mind.desires.value[22], 0.9f);
  EXPECT_EQ(eat.Episodes().size(), 2u);
  EXPECT_EQ(c->mind.plan.priority, 0.0f);
}

// A deed started as an indirect lesson that nobody credited teaches the kind's
// indirect feedback when five newer deeds push it out; one credited does not.
TEST_F(CreatureLearningTest, AForgottenIndirectDeedTeachesTheIndirectFeedback) {
  for (int32_t k = 0; k < kCreatureInfoCount; ++k) CreatureInfoTable()[k].own.SetF32(lb::kKindIndirectFeedback, 0.4f);
  CreatureInitialDesireInfoTable()[kEat].own.SetI32(lb::kLearnsWhenForgotten, 1);
  for (bool used : {false, true}) {
    Creature* c = Grown();
    ASSERT_NE(c, nullptr);
    Villager* v = AVillager();
    ASSERT_NE(v, nullptr);
    c->mind.plan = CreaturePlan(kEat, kEatAlive, nullptr, v, nullptr, 1.0f);
    CreatureRecordDecision(*c, 0, 1);
    c->mind.learning.lessons.Get(0)->used = used;
    const int32_t lines = c->mind.learning.previousLesson.lines;
    for (int32_t i = 0; i < 5; ++i) {
      c->mind.learning.lessons.Get(0)->finished = true;
      StartEating(c, c);  // deeds on itself teach no object choice
    }
    const auto& eps = c->mind.learning.ObjectTree(kEat).Episodes();
    ASSERT_EQ(eps.size(), used ? 1u : 2u) << used;
    if (!used) EXPECT_FLOAT_EQ(eps.front().feedback, 0.4f);
    EXPECT_EQ(c->mind.learning.previousLesson.lines, lines) << "an indirect lesson writes no line";
    v->RemoveNow();
    DeleteAllWorldThings();
  }
  CreatureInitialDesireInfoTable()[kEat].own.SetI32(lb::kLearnsWhenForgotten, 0);
}

// The stroke command every machine runs reaches the learner; the chooser's
// commands move through the deeds and let the creature practise again.
TEST_F(CreatureLearningTest, TheFeedbackAndChooserCommandsReachTheLearner) {
  CommandDispatcher dispatcher;
  dispatcher.SetRules(GameCommandRules(true));
  InstallCreatureCommands(dispatcher);
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  Villager* v = AVillager();
  ASSERT_NE(v, nullptr);
  StartEating(c, v);
  CommandRecord stroke;
  stroke.SetCode(kCmdCreatureStroked);
  stroke.SetObject(c);
  stroke.SetFloat(16, -1.0f);
  dispatcher.Dispatch(stroke, 0);
  ASSERT_EQ(c->mind.learning.ObjectTree(kEat).Episodes().size(), 2u);
  EXPECT_FLOAT_EQ(c->mind.learning.ObjectTree(kEat).Episodes().front().feedback, -1.0f);
  // Two deeds: older once, then no further; newer twice, then no further.
  c->mind.learning.lessons.Get(0)->finished = true;
  StartEating(c, v);
  const struct {
    uint8_t code;
    int32_t index;
  } moves[] = {{kCmdLearningNext, 1}, {kCmdLearningNext, 1}, {kCmdLearningPrevious, 0}, {kCmdLearningPrevious, 0}};
  for (const auto& m : moves) {
    CommandRecord r;
    r.SetCode(m.code);
    r.SetInt32(8, 0);
    dispatcher.Dispatch(r, 0);
    EXPECT_EQ(c->mind.learning.chooserIndex, m.index);
  }
  c->mind.learning.canPractise = 0;
  CommandRecord close;
  close.SetCode(kCmdMindControl);
  close.SetObject(c);
  dispatcher.Dispatch(close, 0);
  EXPECT_EQ(c->mind.learning.canPractise, 1);
}

// The chooser's open (55) pauses the owner's creature and stops its body;
// every chooser command naming another player's creature, or sent for a
// creature the sender does not own, is refused alike on every machine.
TEST_F(CreatureLearningTest, TheChooserCommandsActOnlyForTheCreaturesOwner) {
  CommandDispatcher dispatcher;
  dispatcher.SetRules(GameCommandRules(true));
  InstallCreatureCommands(dispatcher);
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  Villager* v = AVillager();
  ASSERT_NE(v, nullptr);
  StartEating(c, v);
  c->mind.learning.lessons.Get(0)->finished = true;
  StartEating(c, v);
  CreatureLearning& l = c->mind.learning;
  const size_t episodes = l.ObjectTree(kEat).Episodes().size();
  auto onCreature = [&](uint8_t code, int32_t sender) {
    CommandRecord r;
    r.SetCode(code);
    r.SetObject(c);
    dispatcher.Dispatch(r, sender);
  };
  auto forPlayer = [&](uint8_t code, int32_t player, int32_t sender) {
    CommandRecord r;
    r.SetCode(code);
    r.SetInt32(8, player);
    if (code == kCmdCreatureFeedback) r.SetInt32(12, -1000);
    dispatcher.Dispatch(r, sender);
  };
  // Another machine, naming player 0 or its creature: nothing changes.
  onCreature(kCmdLessonChooser, 1);
  EXPECT_EQ(l.canPractise, 1);
  forPlayer(kCmdCreatureFeedback, 0, 1);
  EXPECT_EQ(l.ObjectTree(kEat).Episodes().size(), episodes) << "no peer teaches another's creature";
  forPlayer(kCmdLearningNext, 0, 1);
  EXPECT_EQ(l.chooserIndex, 0);
  // The owner's machine.
  onCreature(kCmdLessonChooser, 0);
  EXPECT_EQ(l.canPractise, 0) << "the chooser's open pauses the creature's practice";
  onCreature(kCmdMindControl, 1);
  EXPECT_EQ(l.canPractise, 0) << "only the owner closes it";
  forPlayer(kCmdLearningNext, 0, 0);
  EXPECT_EQ(l.chooserIndex, 1);
  forPlayer(kCmdCreatureFeedback, 0, 0);
  EXPECT_GT(l.ObjectTree(kEat).Episodes().size(), episodes);
  onCreature(kCmdMindControl, 0);
  EXPECT_EQ(l.canPractise, 1);
}

// ---- what the creature knows ----

TEST_F(CreatureLearningTest, PracticeTeachesSkillsByTimeAndMagicByCount) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  CreatureLearning& l = c->mind.learning;
  auto& skill = CreatureNormalActionKnownAboutTable()[0].own;
  skill.SetF32(lb::kKnownPracticeTime, 30.0f);
  skill.SetI32(lb::kKnownInUse, 1);
  const int32_t s = kCreatureTurnsPerSecond;
  const struct {
    int32_t second, taught;
  } practices[] = {{1, 0}, {21, 0}, {32, 1}};
  for (const auto& p : practices) {
    game_->data.gameTurn = p.second * s;
    EXPECT_EQ(l.PractiseAction(*c, 0, 0), p.taught) << p.second;
  }
  EXPECT_TRUE(CreatureKnowsSkill(*c, 0));
  EXPECT_EQ(l.skillPractices[0], 3);
  // Magic: practices more than 50 turns apart count; 3 needs 1 first.
  auto& one = static_cast<CreatureActionKnownAboutEntry&>(CreatureMagicActionKnownAboutTable()[1]).own;
  one.SetI32(lb::kKnownPracticesNeeded, 3);
  one.SetI32(lb::kKnownInUse, 1);
  game_->data.gameTurn = 1000;
  EXPECT_EQ(l.PractiseAction(*c, 1, 3), 0);
  EXPECT_FALSE(l.known.IsKnown(1, 3));
  const struct {
    int32_t turn, count, completed;
  } magic[] = {{1000, 1, 0}, {1030, 1, 0}, {1090, 2, 0}, {1150, 3, 1}};
  for (const auto& m : magic) {
    game_->data.gameTurn = m.turn;
    EXPECT_EQ(l.PractiseAction(*c, 1, 1), m.completed) << m.turn;
    EXPECT_EQ(l.magicPractices[1], m.count) << m.turn;
  }
  EXPECT_TRUE(CreatureKnowsMagic(*c, 1));
  // On the leash in mode 2 every counted practice adds 3.
  GLeashStatus& leash = game_->players[0].GetActiveInterfaceStatus()->Leash();
  leash.SetLeashMode(2, &game_->players[0]);
  leash.attached = true;  // the owner holds it
  game_->data.gameTurn = 1300;
  l.PractiseAction(*c, 1, 1);
  EXPECT_EQ(l.magicPractices[1], 6);
  // Led in mode 1 to a thing, it learns that the thing suits desire 2 and not desire 1.
  CreatureDesireActionTable()[1].own.SetI32(0, kEatAlive);
  CreatureDesireActionTable()[2].own.SetI32(0, kEatAlive);
  leash.SetLeashMode(1, &game_->players[0]);
  Villager* v = AVillager();
  ASSERT_NE(v, nullptr);
  l.LearnFromLeash(*c, v);
  ASSERT_EQ(l.TargetTree(2).Episodes().size(), 1u);
  EXPECT_FLOAT_EQ(l.TargetTree(2).Episodes()[0].feedback, 1.0f);
  ASSERT_EQ(l.TargetTree(1).Episodes().size(), 1u);
  EXPECT_FLOAT_EQ(l.TargetTree(1).Episodes()[0].feedback, -1.0f);
  for (int32_t d : {1, 2}) CreatureDesireActionTable()[d].own.SetI32(0, 0);
  leash.attached = false;
  // Below the row's stage nothing counts.
  one.SetI32(lb::kKnownLowestStage, 5);
  game_->data.gameTurn = 2000;
  EXPECT_EQ(l.PractiseAction(*c, 1, 1), 0);
  EXPECT_EQ(l.magicPractices[1], 6);
}

// ---- the saved record ----

TEST_F(CreatureLearningTest, ATaughtCreatureSavedAndLoadedRatesAlikeAndHashesAlike) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  Villager* v = AVillager();
  ASSERT_NE(v, nullptr);
  StartEating(c, v);
  c->ReceivePlayerFeedback(-1.0f);
  c->ReceivePlayerFeedback(-0.7f);
  c->mind.learning.known.Add(1, 4);
  c->mind.learning.experience[kEatAlive] = 3;
  const CreatureAttributeList villager = CreatureDescribeThing(*c, v);
  const float rating = c->mind.learning.ObjectTree(kEat).Rate(villager);
  auto hash = [](CreatureLearning& l) {
    StateHash h(StateHash::Naming::kByMeeting);
    GameArchive ar(&h);
    l.Archive(ar);
    return h.Value();
  };
  const uint64_t before = hash(c->mind.learning);
  c->mind.plan = CreaturePlan{};
  const std::string bytes = Save(c, "taught.sav");
  c->Remove(true);
  std::string error;
  Creature* loaded = Load("taught.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(hash(loaded->mind.learning), before);
  EXPECT_EQ(loaded->mind.learning.ObjectTree(kEat).Rate(villager), rating);
  EXPECT_TRUE(loaded->mind.learning.known.IsKnown(1, 4));
  EXPECT_EQ(loaded->mind.learning.experience[kEatAlive], 3u);
  EXPECT_EQ(Save(loaded, "again.sav"), bytes);
  // A lesson whose desire is out of range is refused with its reason; so is a cut record.
  loaded->mind.learning.ObjectTree(3).AppendEpisode(Episode(99, Describe(objecttype::kTown, {}), 0.5f));
  const std::string hostile = Save(loaded, "hostile.sav");
  loaded->Remove(true);
  EXPECT_EQ(Load("hostile.sav", &error), nullptr);
  EXPECT_NE(error.find("creature learning episode out of range"), std::string::npos) << error;
  Write(bytes.substr(0, bytes.size() - 300), "cut.sav");
  EXPECT_EQ(Load("cut.sav", &error), nullptr);
  EXPECT_EQ(game_->creatures.Count(), 0);
}

}  // namespace

namespace {

// ---- mimicry ----

void SetMimicKind(int32_t kind, float priority, int32_t desire, int32_t repeats, int32_t thirdStage) {
  auto& r = CreatureMimicInfoTable()[kind].own;
  r.SetF32(lb::kMimicPriority, priority);
  r.SetI32(lb::kMimicDesire, desire);
  r.SetI32(lb::kMimicRepeats, repeats);
  r.SetI32(lb::kMimicThirdStage, thirdStage);
  r.SetI32(lb::kMimicFirstLook, kEatAlive);
}

class CreatureMimicTest : public CreatureLearningTest {
 protected:
  void SetUp() override {
    CreatureLearningTest::SetUp();
    SetMimicKind(5, 0.5f, kEat, 2, 0);
    SetMimicKind(6, 0.4f, kEat, 2, 1);
    SetMimicKind(7, 0.5f, kOther, 1, 1);
    SetMimicKind(8, 0.0f, kEat, 2, 1);
  }
  void TearDown() override {
    for (int32_t k = 0; k < kMimicKinds; ++k) std::memset(CreatureMimicInfoTable()[k].own.bytes, 0, 176);
    CreatureLearningTest::TearDown();
  }
};

TEST_F(CreatureMimicTest, AGrownCreatureCopiesADeedItSeesAndOnlyAsHighAKindReplacesIt) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  Villager* v = Villager::Create(c->position, &VillagerInfoTable()[0], 25, 0);  // where the creature stands: seen
  ASSERT_NE(v, nullptr);
  CreatureLearning& l = c->mind.learning;
  l.NoticeAction(*c, nullptr, 5, v, 0);
  EXPECT_EQ(l.mimic.mimicking, 0) << "a creature of stage 2 never mimics";
  c->developmentStage = 3;
  l.NoticeAction(*c, nullptr, 8, v, 0);
  EXPECT_EQ(l.mimic.mimicking, 0) << "a kind of priority 0 is never mimicked";
  l.NoticeAction(*c, nullptr, 5, v, 0);
  ASSERT_EQ(l.mimic.mimicking, 1);
  EXPECT_EQ(l.mimic.kind, 5);
  EXPECT_EQ(l.mimic.repeatsWanted, 2);
  // Seeing the deed taught it that such things suit the desire: 0.5 beside the built-in 0.8.
  const CreatureAttributeList villager = CreatureDescribeThing(*c, v);
  EXPECT_NEAR(l.ObjectTree(kEat).Rate(villager), ExpectedRating((0.5 + 0.8) / 2.0), 1e-6);
  EXPECT_TRUE(l.TargetTree(kEat).Episodes().empty()) << "a villager of no town is no target";
  l.NoticeAction(*c, nullptr, 6, v, 0);
  EXPECT_EQ(l.mimic.kind, 5) << "a lower priority is ignored";
  l.NoticeAction(*c, nullptr, 5, v, 0);
  EXPECT_EQ(l.ObjectTree(kEat).Episodes().size(), 2u) << "the running kind again is ignored";
  l.NoticeAction(*c, nullptr, 7, v, 0);
  EXPECT_EQ(l.mimic.kind, 7) << "another kind of as high a priority replaces it";
  // A slap stops the copy.
  c->ReceivePlayerFeedback(-1.0f);
  EXPECT_EQ(l.mimic.mimicking, 0);
}

// Each deed copied teaches that its thing suits the copied kind's desire
// with 0.5: after n copies for eating the villager rates the grade of
// (0.5 n + 0.8) / (n + 1) (the built-in lesson the oldest, fifteen kept
// beside the newest), and the slaps that follow pull it down as the
// lessons' mean says. Kinds 5 (eating) and 7 (desire 12) take turns.
TEST_F(CreatureMimicTest, EachCopiedDeedTeachesItsThingAtAHalfAndSlapsPullItBack) {
  const struct {
    int32_t copies, slaps;
  } cases[] = {{1, 0}, {2, 0}, {4, 0}, {20, 0}, {2, 1}, {1, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.copies << " copies, " << k.slaps << " slaps");
    Creature* c = Grown();
    ASSERT_NE(c, nullptr);
    c->developmentStage = 3;
    Villager* v = Villager::Create(c->position, &VillagerInfoTable()[0], 25, 0);
    ASSERT_NE(v, nullptr);
    CreatureLearning& l = c->mind.learning;
    // Kinds 5 and 7 of equal priority in turn: each replaces the other.
    for (int32_t i = 0; i < k.copies; ++i) l.NoticeAction(*c, nullptr, i % 2 == 0 ? 5 : 7, v, 0);
    ASSERT_EQ(l.mimic.mimicking, 1);
    std::vector<double> lessons = {0.8};
    for (int32_t i = 0; i < (k.copies + 1) / 2; ++i) lessons.push_back(0.5);
    const std::size_t others = static_cast<std::size_t>(std::min(k.copies / 2, 16));
    ASSERT_EQ(l.ObjectTree(kOther).Episodes().size(), others);
    if (others > 0) EXPECT_NEAR(l.ObjectTree(kOther).Rate(CreatureDescribeThing(*c, v)), ExpectedRating(0.5), 1e-6);
    if (k.slaps > 0) StartEating(c, v);
    for (int32_t i = 0; i < k.slaps; ++i) {
      c->ReceivePlayerFeedback(-1.0f);
      lessons.push_back(-1.0);
    }
    // Fifteen oldest and the newest.
    if (lessons.size() > 16) lessons.erase(lessons.begin() + 15, lessons.end() - 1);
    double sum = 0;
    for (double f : lessons) sum += f;
    const CreatureAttributeList villager = CreatureDescribeThing(*c, v);
    EXPECT_EQ(l.ObjectTree(kEat).Episodes().size(), lessons.size());
    EXPECT_NEAR(l.ObjectTree(kEat).Rate(villager), ExpectedRating(sum / static_cast<double>(lessons.size())), 1e-6);
    if (k.slaps > 0) EXPECT_EQ(l.mimic.mimicking, 0);
    v->RemoveNow();
    DeleteAllWorldThings();
  }
}

// The world's deeds and the scripted hand reach the learner through the game's creature provider.
TEST_F(CreatureMimicTest, TheProviderPassesDeedsAndTheScriptedHandToTheCreature) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  Villager* v = Villager::Create(c->position, &VillagerInfoTable()[0], 25, 0);
  ASSERT_NE(v, nullptr);
  StartEating(c, v);
  game_->Context().Creatures().CreatureFeedback(c, -1.0f);
  EXPECT_EQ(c->mind.learning.ObjectTree(kEat).Episodes().size(), 2u);
  c->developmentStage = 3;
  game_->Context().Creatures().NoticeAction(&game_->players[0], nullptr, 5, v);
  EXPECT_EQ(c->mind.learning.mimic.mimicking, 1);
  game_->Context().Creatures().NoticeAction(&game_->players[1], nullptr, 7, v);
  EXPECT_EQ(c->mind.learning.mimic.kind, 5) << "another player's deed is not this creature's to copy";
  // The world's things tell the game's notices set.
  TheCreatureNotices().NoticeAction(&game_->players[0], nullptr, 7, v, 0);
  EXPECT_EQ(c->mind.learning.mimic.kind, 7);
}

TEST_F(CreatureMimicTest, TheStagesEndByRepeatsOrTimeAndAKindWithoutTheThirdEndsAfterTheSecond) {
  Creature* c = Grown();
  ASSERT_NE(c, nullptr);
  Villager* v = Villager::Create(c->position, &VillagerInfoTable()[0], 25, 0);
  ASSERT_NE(v, nullptr);
  CreatureLearning& l = c->mind.learning;
  game_->data.gameTurn = 500;
  l.StartMimicState(5, v, 0);
  l.MimicStep(*c);  // stage 0: the first look
  EXPECT_EQ(l.mimic.stage, 0);
  l.OnActionCompleted(kEatAlive, 510);  // the look done: one repeat
  EXPECT_EQ(l.mimic.repeatsDone, 1);
  l.MimicStep(*c);
  EXPECT_EQ(l.mimic.stage, 1);
  EXPECT_EQ(l.mimic.repeatsDone, 0);
  l.MimicStep(*c);
  EXPECT_EQ(l.mimic.stage, 1);
  game_->data.gameTurn = 500 + 181 * kCreatureTurnsPerSecond;  // longer than 180 seconds
  l.MimicStep(*c);
  EXPECT_EQ(l.mimic.mimicking, 0) << "kind 5 has no third stage";
  // A kind with the third stage plays it: its desire becomes the only one.
  l.StartMimicState(6, v, 0);
  l.mimic.stage = 1;
  l.mimic.repeatsDone = l.mimic.repeatsWanted;
  l.MimicStep(*c);
  EXPECT_EQ(l.mimic.stage, 2);
  EXPECT_EQ(l.mimic.mimicking, 1);
  l.MimicStep(*c);
  EXPECT_EQ(c->mind.onlyDesire, kEat);
  EXPECT_EQ(l.mimic.busy, 1);
}

}  // namespace
