// The creature's world rows on the flat fixture land (no coast, no fish
// farm, no town): exploring without a known coast or town, the sea rows
// without a sea, the fish rows without a farm, the timed rows' turns and
// the draws of the rows that vary, the refused rows, the running rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactionsworld.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

using namespace worldsub;

// A land that is all sea: no cell of any kind but water.
class AllSea : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 0.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    cell->flags = kLandCellWater;
    return true;
  }
};

class CreatureWorldRows : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    MapCoords pen;
    ASSERT_TRUE(TempleCreaturePoint(game_->temples.Of(0), &pen));
    c_ = Make(pen, 0);
    ASSERT_NE(c_, nullptr);
    c_->confinementRadius = 0.0f;
  }
  int32_t Start(int32_t row, GameThing* target = nullptr, GameThing* second = nullptr) {
    c_->mind.plan = CreaturePlan(0, row, c_, target != nullptr ? target : c_, second, 1.0f);
    return CreatureAgenda(c_).StartAction(row);
  }
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < c_->agenda.count; ++i) kinds.push_back(c_->agenda.slots[i].kind);
    return kinds;
  }
  Creature* c_ = nullptr;
};

// Exploring with no coast (or town) known heads for the nearest land, near
// the creature, never the map's corner; with no land known either the start
// fails and the creature keeps its destination. The sea rows need a coast.
TEST_F(CreatureWorldRows, ExploringWithoutAKnownCoastNeverHeadsForTheMapCorner) {
  TW3DVector at;
  c_->position.ToWorld(&at);
  for (int32_t row : {76, 77}) {
    SCOPED_TRACE(row);
    ASSERT_EQ(Start(row), 1);
    ASSERT_EQ(Kinds(), std::vector<int32_t>{kSubActionMoveToPos});
    const TW3DVector& to = c_->agenda.slots[0].point;
    EXPECT_LT(std::hypot(to.x - at.x, to.z - at.z), 120.0f) << "a cell of the creature's own block or its neighbours'";
    EXPECT_GT(std::hypot(to.x, to.z), 300.0f) << "not the map's corner";
    EXPECT_EQ(c_->mind.destination.x, MapCoords::FromWorldWithHeight(to).x & ~0xFFFF);
    EXPECT_EQ(c_->agenda.slots[0].value, 3.0f * c_->GetDisplayHeight());
  }
  // The coast and sea rows fail rather than walk to, or face, the corner.
  for (int32_t row : {192, 292, 191}) {
    EXPECT_EQ(Start(row), 0) << row;
    EXPECT_EQ(c_->agenda.count, 0) << row;
  }
  AllSea sea;
  SetLandscapeQuery(&sea);
  CreatureGlobalExplorationMap::Reset();  // a new land
  const MapCoords before = c_->mind.destination;
  EXPECT_EQ(Start(76), 0);
  EXPECT_EQ(c_->agenda.count, 0);
  EXPECT_TRUE(c_->mind.destination.Equals(before));
  SetLandscapeQuery(&land_);
}

// Without a fish farm within 600 the fish rows that must fetch a fish fail
// silently, with nothing queued.
TEST_F(CreatureWorldRows, FishRowsWithoutAFarmFail) {
  for (int32_t row : {29, 259, 155, 300}) {
    EXPECT_EQ(Start(row, c_), 0) << row;
    EXPECT_EQ(c_->agenda.count, 0) << row;
  }
}

// The rows that wait by the clock count whole turns of a 100 ms turn; both
// watering rows cast the water of trees.
TEST_F(CreatureWorldRows, TimedRowsCountTurnsAndBothWateringRowsCastTheSameSpell) {
  ASSERT_EQ(Start(261), 1);  // DeadForever
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kFaint, kSubActionWait}));
  EXPECT_EQ(c_->agenda.slots[0].integer, 106);
  EXPECT_EQ(c_->agenda.slots[1].integer, 8640000);
  EXPECT_EQ(c_->agenda.finalIndex, 0);
  ASSERT_EQ(Start(189), 1);  // LookForever
  EXPECT_EQ(c_->agenda.slots[1].integer, 864000);
  for (int32_t seed = 1; seed <= 20; ++seed) {
    GetGameData()->syncSeed = static_cast<uint32_t>(seed) * 104729u;
    ASSERT_EQ(Start(157), 1);  // ExaminePos
    const bool pointed = c_->agenda.count == 5;
    ASSERT_TRUE(pointed || c_->agenda.count == 3);
    const CreatureSubAction& last = c_->agenda.slots[c_->agenda.count - 1];
    EXPECT_EQ(c_->agenda.finalIndex, c_->agenda.count - 1);
    if (pointed) {
      EXPECT_EQ(last.kind, kSubActionWait);
      EXPECT_EQ(last.integer, 21);
    } else {
      EXPECT_EQ(last.kind, kSubActionPointAtPoint);
      EXPECT_EQ(last.value, 2.0f);
    }
    ASSERT_EQ(Start(314), 1);  // LookAtCameraInWideScreen
    int32_t poses = 0, lastPose = -1;
    for (int32_t i = 0; i < c_->agenda.count; ++i)
      if (c_->agenda.slots[i].kind == kLookAtCameraInWideScreen) {
        ++poses;
        lastPose = i;
        EXPECT_EQ(c_->agenda.slots[i].integer, 50);
      }
    EXPECT_EQ(poses, 2);
    EXPECT_EQ(c_->agenda.finalIndex, lastPose) << "the second pose counts";
    ASSERT_EQ(Start(172), 1);  // BeSillyWithPlayer
    EXPECT_GE(c_->agenda.count, 12);
    EXPECT_LE(c_->agenda.count, 24);
  }
  Creature* tree = Make(kField, -1);  // any thing to water
  ASSERT_NE(tree, nullptr);
  for (int32_t row : {326, 327}) {
    ASSERT_EQ(Start(row, c_, tree), 1) << row;
    const CreatureSubAction& cast = c_->agenda.slots[2];
    EXPECT_EQ(cast.kind, kSubActionCastSpellAtObject);
    EXPECT_EQ(cast.spell, 22);
    EXPECT_EQ(cast.integer, 47);
    EXPECT_EQ(cast.value, 3.0f);
  }
  EXPECT_EQ(Start(327), 0) << "no tree to water";
}

// The rows that refuse stop the creature (the refusal's text is the stop's
// label) and leave nothing queued, also what a row queued before its test.
TEST_F(CreatureWorldRows, RefusedRowsLeaveNothingQueued) {
  Creature* food = Make(kField, -1);  // a thing of the wrong kind for each row
  ASSERT_NE(food, nullptr);
  GameThing* temple = game_->temples.Of(0);
  struct Case {
    int32_t row;
    GameThing* target;
    GameThing* second;
  } cases[] = {
      {166, nullptr, nullptr},  // GoOutAndLookForFood: never
      {255, nullptr, nullptr},  // CatchFireballAndThrowBack: never
      {285, food, food},        // no cow
      {289, food, nullptr},     // not a villager with a home
      {303, food, food},        // no villager to bring
      {282, food, nullptr},     // the temple has no worship site
      {283, food, nullptr},     // nothing burning to use
      {173, temple, nullptr},   // not a creature, after the turn to it was queued
      {225, temple, nullptr},  // the target plays on no pitch
      {195, food, nullptr},  // LookDownCliff: never, and says nothing
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    EXPECT_EQ(Start(k.row, k.target, k.second), 0);
    EXPECT_EQ(c_->agenda.count, 0);
  }
  // A creature of no player has no camera to point at, throw at or catch
  // the eye of.
  for (int32_t row : {168, 278, 321}) {
    SCOPED_TRACE(row);
    food->mind.plan = CreaturePlan(0, row, food, food, nullptr, 1.0f);
    EXPECT_EQ(CreatureAgenda(food).StartAction(row), 0);
    EXPECT_EQ(food->agenda.count, 0);
  }
}

// The temple rows: entering walks home, turns to the heart and stops short
// of it by 1.3 times the heart's approach, measured from where the body
// stands at the start; the dance outside keeps 6 times the size from the
// heart, never more than 50, and makes the heart its target; praying and
// stealing for the temple head home. A creature without a player has none.
TEST_F(CreatureWorldRows, TempleRowsAimAtTheHeartAndHome) {
  Citadel* temple = game_->temples.Of(0);
  ASSERT_NE(temple, nullptr);
  ASSERT_NE(temple->GetHeart(), nullptr);
  TW3DVector heart;
  temple->GetHeartPosition().ToWorld(&heart);
  const TW3DVector b = c_->body.position;
  ASSERT_EQ(Start(205), 1);  // EnterCitadel
  ASSERT_EQ(Kinds(), (std::vector<int32_t>{kSubActionMoveToPos, kSubActionTurnToFacePos, kSubActionMoveToPos}));
  EXPECT_EQ(c_->agenda.finalIndex, 2);
  const float dx = heart.x - b.x, dy = heart.y - b.y, dz = heart.z - b.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float stop = d - 1.3f * (temple->GetHeart()->GetRadius() + c_->GetRadius());
  const TW3DVector& to = c_->agenda.slots[2].point;
  EXPECT_NEAR(to.x, b.x + stop * dx / d, 1e-3f);
  EXPECT_NEAR(to.z, b.z + stop * dz / d, 1e-3f);
  EXPECT_TRUE(c_->mind.destination.Equals(c_->homePoint));

  struct Size {
    float size;
    float distance;
  } sizes[] = {{10.0f, 50.0f}, {5.0f, 30.0f}};
  for (const Size& k : sizes) {
    c_->SetSize(k.size);
    ASSERT_EQ(Start(250), 1);  // DanceOutsideWorshipSite
    EXPECT_NEAR(c_->agenda.slots[0].value, k.distance, 1e-3f) << k.size;
    EXPECT_EQ(c_->agenda.slots[0].object, temple->GetHeart());
    EXPECT_EQ(c_->mind.plan.target, temple->GetHeart());
    EXPECT_EQ(c_->agenda.slots[3].integer, 600) << "a dance of 60 seconds";
  }

  c_->mind.destination = MapCoords();
  ASSERT_EQ(Start(319), 1);  // PrayAtCitadel
  EXPECT_TRUE(c_->mind.destination.Equals(c_->homePoint));
  EXPECT_EQ(c_->agenda.finalIndex, 0);

  Creature* stray = Make(kField, -1);
  ASSERT_NE(stray, nullptr);
  Creature* keep = c_;
  c_ = stray;
  EXPECT_EQ(Start(205), 0);
  EXPECT_EQ(Start(250), 0);
  EXPECT_EQ(Start(265, keep), 1) << "stealing for no temple succeeds with nothing to do";
  EXPECT_EQ(c_->agenda.count, 0);
  c_ = keep;
}

// The runs change the body's speed level at once, before any step runs.
TEST_F(CreatureWorldRows, RunningRowsSetTheRunSpeedAtOnce) {
  Creature* food = Make(kField, -1);
  ASSERT_NE(food, nullptr);
  for (int32_t row : {122, 156, 170}) {
    c_->body.SetRequiredSpeed(c_->GetDefaultSpeed());
    ASSERT_EQ(Start(row, food), 1) << row;
    EXPECT_EQ(c_->body.requiredSpeed, c_->GetAlternateSpeed()) << row;
  }
  ASSERT_NE(c_->GetDefaultSpeed(), c_->GetAlternateSpeed());
}

}  // namespace
