// The creature's physique: the turn's drains and growth by the development
// stage, the growth step's formula and its floor, starvation, thirst, the
// strength morph, the vision square and the shrinking into the temple's pen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creatures.h"
#include "game/world/temple/creaturepen.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

constexpr int32_t kSleepAtHome = 17;
constexpr int32_t kSleepByObject = 78;

class CreaturePhysiqueTest : public CreatureTest {
 protected:
  Creature* Still(int32_t stage) {
    Creature* c = Make(kField, 0);
    EXPECT_NE(c, nullptr);
    if (c == nullptr) return nullptr;
    game_->creatures.deliberation = false;  // it stands where it is
    c->stopConfinement = 1;
    c->developmentStage = stage;
    return c;
  }
  static void Turns(Creature* c, int32_t n) {
    for (int32_t t = 0; t < n; ++t) {
      c->LivingTurn();
      c->BodyTurn();
    }
  }
};

}  // namespace

// Below stage 1 the physique's step does not run at all; from stage 3 the
// creature standing still loses energy, grows and gets thirsty each turn.
TEST_F(CreaturePhysiqueTest, AYoungCreatureNeitherTiresNorGrowsAnOlderOneDoesBoth) {
  Creature* c = Still(0);
  ASSERT_NE(c, nullptr);
  const CreaturePhysique before = c->physique;
  Turns(c, 40);
  EXPECT_EQ(c->physique.energy, before.energy);
  EXPECT_EQ(c->physique.scale, before.scale);
  EXPECT_EQ(c->physique.dehydration, before.dehydration);
  c->developmentStage = 3;
  const CreaturePhysique grown = c->physique;
  Turns(c, 40);
  ASSERT_NE(c->body.moveState, kBodyMoving);
  EXPECT_LT(c->physique.energy, grown.energy);
  EXPECT_GE(c->physique.scale, grown.scale + 40.0f * kCreatureMinimumGrowth * 0.999f);
  EXPECT_GT(c->physique.dehydration, grown.dehydration);
  // The growth switch off stops it again.
  game_->creatures.growthSwitch = 0;
  const float scale = c->physique.scale;
  Turns(c, 5);
  EXPECT_EQ(c->physique.scale, scale);
}

// g = max(d x e / (P x 600), 2.7e-7) with d = clamp((1 - min(A, P/60) / (P/60))
// x 8, 0, 2) and e = clamp(energy - exhaustion, 0, 1), tripled asleep.
TEST_F(CreaturePhysiqueTest, TheGrowthStepFollowsAgeAndRestAndNeverStops) {
  const CreaturePhysiqueKind kind;
  struct Case {
    int32_t age;
    float energy, exhaustion;
    int32_t action;
  };
  const Case cases[] = {{0, 1.0f, 0.0f, 0},       {0, 1.0f, 0.0f, kSleepAtHome}, {55, 0.5f, 0.0f, 0},
                        {50, 0.9f, 0.1f, 0},      {100, 1.0f, 0.0f, 0},          {100, 0.2f, 0.9f, kSleepByObject},
                        {0, 0.3f, 0.8f, 0},       {20, 1.0f, 0.0f, kSleepByObject}};
  for (const Case& k : cases) {
    CreaturePhysique p;
    p.age = k.age;
    p.energy = k.energy;
    p.exhaustion = k.exhaustion;
    const double period = kind.growthPeriod, c = period / 60.0;
    const double d = std::clamp((1.0 - std::min<double>(k.age, c) / c) * 8.0, 0.0, 2.0);
    const double e = std::clamp(static_cast<double>(k.energy) - k.exhaustion, 0.0, 1.0);
    double g = std::max(d * e / (period * 600.0), 2.7e-7);
    if (k.action == kSleepAtHome || k.action == kSleepByObject) g *= 3.0;
    EXPECT_NEAR(p.GrowthStep(kind, k.action), g, g * 1e-5) << k.age << " " << k.energy << " " << k.action;
    EXPECT_GE(p.GrowthStep(kind, k.action), kCreatureMinimumGrowth);
  }
}

// Starvation below half energy, thirst from stage 3, the size's bound.
TEST_F(CreaturePhysiqueTest, StarvationThirstAndTheSizeBoundKeepToTheirRules) {
  Creature* c = Still(1);
  ASSERT_NE(c, nullptr);
  CreaturePhysiqueKind kind;
  kind.energyDrain = 0.0f;  // the energy stays where it is put
  struct Case {
    int32_t stage;
    float energy;
    bool starves, thirsts;
  };
  for (const Case k : {Case{1, 0.4f, true, false}, Case{1, 0.5f, false, false}, Case{2, 0.9f, false, false},
                       Case{3, 0.9f, false, true}}) {
    c->developmentStage = k.stage;
    c->physique.energy = k.energy;
    c->physique.fatness = 0.5f;
    c->physique.dehydration = 0.25f;
    c->physique.Update(*c, kind);
    EXPECT_EQ(c->physique.fatness, k.starves ? 0.5f - kind.fatnessLoss : 0.5f) << k.stage << " " << k.energy;
    const float thirst = 1.0f / static_cast<float>(static_cast<int32_t>(10.0f * kind.dehydrationTime));
    EXPECT_FLOAT_EQ(c->physique.dehydration, k.thirsts ? 0.25f + thirst : 0.25f) << k.stage;
  }
  c->developmentStage = 3;
  c->physique.scale = kCreatureMaximumSize - 1e-7f;
  c->physique.Update(*c, kind);
  EXPECT_EQ(c->physique.scale, kCreatureMaximumSize);
  c->physique.Update(*c, kind);
  EXPECT_EQ(c->physique.scale, kCreatureMaximumSize);
  // The energy drain halves for a tall body (f = 2).
  kind.energyDrain = 0.001f;
  c->physique.energy = 0.8f;
  c->physique.Update(*c, kind);
  EXPECT_FLOAT_EQ(c->physique.energy, 0.8f - 0.001f / 2.0f);
}

TEST_F(CreaturePhysiqueTest, StrengthIsStoredAsSetWhileTheMorphStaysInItsRange) {
  Creature* c = Still(0);
  ASSERT_NE(c, nullptr);
  c->physique.SetStrength(*c, 1.5f);
  EXPECT_EQ(c->physique.strength, 1.5f);
  EXPECT_EQ(c->body.morphWeightC, 1.0f);
  c->physique.AddStrength(*c, -2.0f);
  EXPECT_EQ(c->physique.strength, 0.0f);
  EXPECT_FLOAT_EQ(c->body.morphWeightC, (0.5f * 0.2f) * 2.0f - 1.0f);
  // The two birth draws put strength and fatness within 0.1 of the kind's base.
  Creature* other = Make(kTemple, 1);
  ASSERT_NE(other, nullptr);
  EXPECT_NEAR(other->physique.strength, 0.5f, 0.1f);
  EXPECT_NEAR(other->physique.fatness, 0.5f, 0.1f);
  EXPECT_EQ(other->physique.startingFatness, other->physique.fatness);
}

// n = sqrt(height x 60 + 160) truncated, then the odd number not above it.
TEST(CreatureViewSquare, TheSquareHasAnOddSide) {
  struct Case {
    float height;
    int32_t cells;
  };
  for (const Case k : {Case{0.0f, 13 * 13}, Case{1.0f, 15 * 15}, Case{15.0f, 33 * 33}, Case{14.0f, 31 * 31}})
    EXPECT_EQ(CreaturePhysique::ViewSquareCells(k.height), k.cells) << k.height;
}

// In front of its pen the creature shrinks to 0.22 at 14 or nearer to its
// home, linearly back to its size at 16; behind the pen or farther away it
// keeps its size.
TEST_F(CreaturePhysiqueTest, WalkingIntoThePenShrinksTheCreature) {
  Citadel* temple = game_->temples.Of(0);
  ASSERT_NE(temple, nullptr);
  const MapCoords penAt = MapCoords::FromCell(50, 50);
  const float angle = 0.7f;
  CreaturePen* pen = CreaturePen::Create(penAt, &CreaturePenInfoTable()[0], temple, angle, 1.0f, 1.0f, 0);
  ASSERT_NE(pen, nullptr);
  ASSERT_NE(pen->IsBuilt(), 0);
  Creature* c = Still(0);
  ASSERT_NE(c, nullptr);
  c->physique.scale = 1.0f;
  // Directions whose angle a + theta lies inside the wedge (in front) or
  // opposite it (behind).
  const float a = pen->GetAngle() + 3.83f;
  const TW3DVector p = CreatureWorldPoint(pen->position);
  struct Case {
    float wedge;  // a + theta
    float distance;
    float scale;
  };
  const float front = 1.5707964f - 0.45f, behind = front + 3.1415927f;
  for (const Case k : {Case{front, 10.0f, 0.22f}, Case{front, 14.0f, 0.22f}, Case{front, 15.0f, 0.61f},
                       Case{front, 16.0f, 1.0f}, Case{front, 17.0f, 1.0f}, Case{behind, 10.0f, 1.0f}}) {
    const float theta = k.wedge - a;
    c->body.position = TW3DVector{p.x + 20.0f * GameSin(theta), p.y, p.z + 20.0f * GameCos(theta)};
    c->position = MapCoords::FromCell(70, 70);
    c->homePoint = MapCoords(c->position.x + static_cast<int32_t>(k.distance * 6553.6f), c->position.z, 0.0f);
    c->UpdateDisplayScale();
    // Between 14 and 16 the scale follows the distance as the map measures it.
    const float measured = MapDistance(c->position, c->homePoint);
    const float expected = k.scale == 0.61f ? (1.0f - 0.22f) * (std::clamp(measured, 14.0f, 16.0f) - 14.0f) / 2.0f + 0.22f
                                            : k.scale;
    EXPECT_NEAR(c->body.userSize, expected, 1e-4f) << k.wedge << " at " << k.distance;
    EXPECT_EQ(c->physique.scale, 1.0f) << "the size itself stays";
  }
}

// The physique file keeps the later values beside the first section; a file
// of the first section alone still reads.
TEST_F(CreaturePhysiqueTest, ThePhysiqueFileRoundTripsItsLaterValues) {
  CreaturePhysique p;
  p.age = 7;
  p.temperature = -0.25f;
  p.startingFatness = 0.375f;
  p.effectLevels[1] = 0.5f;
  p.turnsUpdated = 4321;
  const std::string path = Path("physique");
  ASSERT_TRUE(p.SavePhysique(path));
  CreaturePhysique read;
  ASSERT_TRUE(read.LoadPhysique(path));
  EXPECT_EQ(read.age, 7);
  EXPECT_EQ(read.temperature, -0.25f);
  EXPECT_EQ(read.startingFatness, 0.375f);
  EXPECT_EQ(read.effectLevels[1], 0.5f);
  EXPECT_EQ(read.turnsUpdated, 4321);
  // Cut inside the later section: refused, nothing changed.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Write(bytes.substr(0, bytes.size() - 6), "cut");
  CreaturePhysique kept;
  kept.age = 99;
  EXPECT_FALSE(kept.LoadPhysique(Path("cut")));
  EXPECT_EQ(kept.age, 99);
}
