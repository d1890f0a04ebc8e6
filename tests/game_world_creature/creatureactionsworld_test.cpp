// The creature's world rows on the flat fixture land (no coast, no fish
// farm, no town): exploring without a known coast or town, the sea rows
// without a sea, the fish rows without a farm, the timed rows' turns and
// the draws of the rows that vary, the refused rows, the running rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/sky.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactionsworld.h"
#include "game/world/creature/creatureface.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/citadelheart.h"
#include "tests/game_world_creature/creature_fixture.h"
#include "tests/support/sea_land.h"

namespace {

using namespace worldsub;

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
  testsupport::AllSeaLand sea;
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

// A face a world row names by the mind's pick is chosen again each time it
// shows while the step runs: the same queued step shows 22, 21 and 25 as the
// face variant moves on, not the one face picked when it was queued.
TEST_F(CreatureWorldRows, TheFacesOfAStepArePickedAsItRuns) {
  c_->actions.expressionCounter = 0;
  ASSERT_EQ(Start(82), 1);  // LookAtCamera
  ASSERT_EQ(c_->agenda.count, 1);
  const CreatureSubAction step = c_->agenda.slots[0];
  const struct {
    int32_t variant;
    int32_t face;
  } shown[] = {{0, 22}, {1, 21}, {2, 25}, {3, 22}};
  for (const auto& s : shown) {
    c_->sub.faceVariant = s.variant;
    ASSERT_TRUE(CreatureShowSubActionFace(*c_, step));
    EXPECT_EQ(c_->actions.faceExpression, s.face) << "variant " << s.variant;
  }
}

// "MimicPlayer" takes up again the copy of the deed the creature noticed
// last, half its repeats counted; before any deed was noticed it restarts
// nothing, so the mind never waits on a copy of no kind.
TEST_F(CreatureWorldRows, MimicPlayerRestartsTheLastCopyHalfDone) {
  CreatureLearning& learning = c_->mind.learning;
  ASSERT_EQ(learning.mimic.lastKind, kMimicNone);
  EXPECT_EQ(Start(180), 1);
  EXPECT_EQ(c_->agenda.count, 0);
  EXPECT_EQ(learning.mimic.mimicking, 0) << "no deed noticed yet";

  Creature* other = Make(kField, -1);
  ASSERT_NE(other, nullptr);
  for (int32_t kind : {0, 5}) {
    SCOPED_TRACE(kind);
    learning.mimic = CreatureMimicState{};
    learning.mimic.lastKind = kind;
    learning.mimic.lastObject = other;
    learning.mimic.lastMagic = 0;
    EXPECT_EQ(Start(180), 1);
    EXPECT_EQ(c_->agenda.count, 0);
    EXPECT_EQ(learning.mimic.mimicking, 1);
    EXPECT_EQ(learning.mimic.kind, kind);
    EXPECT_EQ(learning.mimic.object, other);
    EXPECT_EQ(learning.mimic.stage, 0);
    EXPECT_EQ(learning.mimic.busy, 1);
    EXPECT_EQ(learning.mimic.repeatsDone, learning.mimic.repeatsWanted / 2);
  }
}

// "CastAmusingSpellOnCreature" casts one of the amusing spells (26..41) the
// creature knows and is fresh enough for; without one it only pulls a face.
TEST_F(CreatureWorldRows, AnAmusingSpellIsCastOnlyWhenKnownAndAffordable) {
  Creature* other = Make(kField, -1);
  ASSERT_NE(other, nullptr);
  const struct {
    bool known;
    float exhaustion;
    bool casts;
  } cases[] = {{false, 0.0f, false}, {true, 0.0f, true}, {true, 0.95f, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "known " << k.known << ", exhaustion " << k.exhaustion);
    c_->mind.learning.known.Remove(1, 30);
    if (k.known) ASSERT_TRUE(c_->mind.learning.known.Add(1, 30));
    c_->physique.exhaustion = k.exhaustion;
    ASSERT_EQ(Start(297, other), 1);
    const CreatureSubAction& last = c_->agenda.slots[c_->agenda.count - 1];
    if (k.casts) {
      EXPECT_EQ(last.kind, kSubActionCastSpellAtObject);
      EXPECT_EQ(last.spell, 30);
    } else {
      EXPECT_EQ(Kinds(), std::vector<int32_t>{kSubActionIndividualAction});
      EXPECT_EQ(last.integer, 67);
    }
  }
}

// "ShowHowNiceYouThinkCreatureIs" follows the mind's regard for the other
// creature: a shrug at a first meeting (whose record it makes), a happy
// show for a liked one, an angry one for a disliked one.
TEST_F(CreatureWorldRows, ShowingWhatItThinksOfACreatureFollowsItsRegard) {
  Creature* other = Make(kField, -1);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(c_->mind.attitudes.Find(other), nullptr);
  ASSERT_EQ(Start(173, other), 1);
  ASSERT_EQ(c_->agenda.count, 2);
  EXPECT_EQ(c_->agenda.slots[1].kind, kFacialAnimation);
  EXPECT_EQ(c_->agenda.slots[1].integer, 16);
  ASSERT_NE(c_->mind.attitudes.Find(other), nullptr) << "the first meeting makes the record";

  const struct {
    float regard;
    std::vector<int32_t> individual;
  } cases[] = {{0.5f, {55}}, {-0.5f, {222, 70}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.regard);
    c_->mind.attitudes.FindOrAddAttitude(other)->regard = k.regard;
    ASSERT_EQ(Start(173, other), 1);
    ASSERT_EQ(c_->agenda.count, 2);
    EXPECT_EQ(c_->agenda.slots[1].kind, kSubActionIndividualAction);
    EXPECT_NE(std::find(k.individual.begin(), k.individual.end(), c_->agenda.slots[1].integer), k.individual.end())
        << c_->agenda.slots[1].integer;
  }
}

// The moon the creature gazes at swings round the sky with the game's hour
// (a quarter turn each six hours), high at midnight and low at six.
TEST_F(CreatureWorldRows, TheMoonFollowsTheHour) {
  const struct {
    float hour;
    TW3DVector moon;
  } hours[] = {{0.0f, {4000.0f, 950.0f, 0.0f}}, {6.0f, {4000.0f, -150.0f, 800.0f}}, {12.0f, {4000.0f, -1250.0f, 0.0f}}};
  for (const auto& h : hours) {
    SCOPED_TRACE(h.hour);
    CurrentGame().Sky().SetTimeOfDay(h.hour);
    const TW3DVector m = CreatureMoonPoint();
    EXPECT_NEAR(m.x, h.moon.x, 1.0f);
    EXPECT_NEAR(m.y, h.moon.y, 1.0f);
    EXPECT_NEAR(m.z, h.moon.z, 1.0f);
    ASSERT_EQ(Start(194), 1);  // LookAtMoon
    EXPECT_EQ(c_->agenda.slots[0].kind, kSubActionTurnToFacePos);
    EXPECT_NEAR(c_->agenda.slots[0].point.y, h.moon.y, 1.0f);
  }
}

// Running from a threat at the map's edge: the point straight on lies off
// the map, often farther than 30 from any place to stand; the point taken is
// the map's nearest standing place, always on the map.
TEST_F(CreatureWorldRows, TheRunAwayPointAtTheMapsEdgeStaysOnTheMap) {
  const float z = c_->body.position.z;
  c_->body.position.x = 1.0f;
  const TW3DVector threat{60.0f, c_->body.position.y, z};
  for (int32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    GetGameData()->syncSeed = static_cast<uint32_t>(seed) * 7919u;
    const TW3DVector p = CreatureFindRunAwayPoint(c_, threat);
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LT(std::fabs(p.z - z), 60.0f) << "near the line away from the threat";
    EXPECT_TRUE(MapCoords::FromWorldWithHeight(p).IsOnMap() != 0);
  }
}
