// The football players: the chooser over a role's table, and the per-turn
// step that runs the chosen behaviour with one idle turn after each kick.
#include <gtest/gtest.h>

#include "game/world/people/villagerfootball.h"
#include "tests/game_world_people/jobs_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

// A pitch with its ball where the test puts it (landing where the test
// says), the player first in the ball order, and the kicks counted.
class Pitch : public FakeJobSites {
 public:
  Object* ball = nullptr;
  MapCoords landing;
  int32_t ballOrder = 0;
  int32_t kicks = 0;
  Object* PitchBall(GameThing*) override { return ball; }
  MapCoords BallLandingPoint(Object*) override { return landing; }
  int32_t BallOrderIndex(GameThing*, Living*) override { return ballOrder; }
  void KickBall(Object*, const MapCoords&, float, bool, Living*) override { ++kicks; }
};

// The rows of a test table: valid, precondition, score, by row.
struct RowSpec {
  bool valid;
  bool ready;
  float score;
};
RowSpec g_rows[4];
template <int I>
bool Valid(Villager&, GameThing*) { return g_rows[I].valid; }
template <int I>
bool Ready(Villager&, GameThing*) { return g_rows[I].ready; }
template <int I>
float Score(Villager&, GameThing*) { return g_rows[I].score; }
void Nothing(Villager&, GameThing*) {}
const FootballBehaviourRow kTable[4] = {
    {"A", Valid<0>, Ready<0>, Score<0>, Nothing},
    {"B", Valid<1>, Ready<1>, Score<1>, Nothing},
    {"C", Valid<2>, Ready<2>, Score<2>, Nothing},
    {"D", Valid<3>, nullptr, Score<3>, Nothing},
};

class FootballTest : public JobsTest {};

// The highest score strictly above -0.0001 of the valid rows whose
// precondition holds; on a tie the earlier row wins; none is the row count.
TEST_F(FootballTest, TheChooserTakesTheBestRowAndTheEarlierRowWinsATie) {
  struct Case {
    const char* name;
    RowSpec rows[4];
    int32_t chosen;
  };
  constexpr bool T = true;
  constexpr bool F = false;
  const Case cases[] = {
      {"a tie: the earlier row", {{T, T, 0.5f}, {T, T, 0.5f}, {T, T, 0.2f}, {T, T, 0.1f}}, 0},
      {"a later tie after a lower row", {{T, T, 0.2f}, {T, T, 0.6f}, {T, T, 0.6f}, {T, T, 0.6f}}, 1},
      {"invalid rows are passed over", {{F, T, 0.9f}, {T, T, 0.3f}, {F, T, 0.9f}, {T, T, 0.1f}}, 1},
      {"a failed precondition too", {{T, F, 0.9f}, {T, F, 0.8f}, {T, T, 0.0f}, {T, T, -1.0f}}, 2},
      {"a zero score is still a choice", {{T, T, 0.0f}, {F, T, 1.0f}, {F, T, 1.0f}, {F, T, 1.0f}}, 0},
      {"scores at or below -0.0001: none", {{T, T, -0.0001f}, {T, T, -0.5f}, {T, T, -1.0f}, {T, T, -0.0001f}}, 4},
      {"nothing valid: none", {{F, T, 1.0f}, {F, T, 1.0f}, {T, F, 1.0f}, {F, T, 1.0f}}, 4},
  };
  Villager* v = Make(kHere);
  for (const Case& c : cases) {
    for (int32_t i = 0; i < 4; ++i) g_rows[i] = c.rows[i];
    EXPECT_EQ(ChooseFootballRow(*v, nullptr, kTable, 4), c.chosen) << c.name;
  }
}

// An attacker that shoots kicks, skips exactly the next turn (its counter
// at 0), then plays again; a behaviour of the row count (8) is none: the
// step runs nothing. Without a ball the player leaves the game.
TEST_F(FootballTest, AfterAKickThePlayerSkipsOneTurnAndNoneRunsNothing) {
  Pitch pitch;
  JobSiteSystem* before = CurrentGame().Install(static_cast<JobSiteSystem*>(&pitch));
  Villager* v = Make(kHere);
  Abode* field = MakeSite(MapCoords::FromCell(110, 100));
  pitch.ball = MakeSite(kHere);
  pitch.ball->position = v->position;
  ASSERT_GT(v->GetDisplayHeight(), 0.0f);
  v->stateThing[4] = field;
  v->SetStateByte(0, kFootballAttacker);
  v->ActionDelay() = 20;
  v->footballBehaviour = 0;  // AttackerShoot
  v->PlayFootball();
  EXPECT_EQ(pitch.kicks, 1);
  EXPECT_EQ(v->ActionDelay(), 0);
  v->PlayFootball();
  EXPECT_EQ(pitch.kicks, 1) << "the turn after a kick is idle";
  EXPECT_EQ(v->ActionDelay(), 1);
  v->footballBehaviour = 0;
  v->PlayFootball();
  EXPECT_EQ(pitch.kicks, 2);

  int32_t count = 0;
  ASSERT_NE(FootballTable(kFootballAttacker, &count), nullptr);
  EXPECT_EQ(count, 8);
  ASSERT_NE(FootballTable(kFootballGoalie, &count), nullptr);
  EXPECT_EQ(count, 7);
  v->ActionDelay() = 5;
  v->footballBehaviour = 8;
  v->PlayFootball();
  EXPECT_EQ(pitch.kicks, 2) << "8 rows: 8 is none";
  EXPECT_EQ(v->ActionDelay(), 5);

  pitch.ball = nullptr;
  v->PlayFootball();
  EXPECT_NE(v->stateRecord[0], kFootballAttacker) << "no ball: it leaves the game";
  CurrentGame().Install(before);
}

// An attacker chasing the ball (222, its role kept under the chase) and
// thrown lands back on the chase without its role; once the ball is kicked
// on he chases it again, and where it comes down he goes idle, never into
// state 0, which no update leaves.
TEST_F(FootballTest, APlayerThrownFromAChaseGoesIdleWhereTheBallComesDown) {
  constexpr int32_t kChaseBall = 222;
  Pitch pitch;
  JobSiteSystem* before = CurrentGame().Install(static_cast<JobSiteSystem*>(&pitch));
  Villager* v = Make(kHere);
  MakeTown(kHere, -1)->AddVillager(v);
  v->stateThing[4] = MakeSite(MapCoords::FromCell(110, 100));
  pitch.ball = MakeSite(MapCoords::FromCell(100, 105));
  pitch.landing = MapCoords::FromCell(100, 104);
  ASSERT_EQ(v->WalkTo(pitch.landing, kFootballAttacker), 1);
  v->SetStateByte(0, kChaseBall);
  v->SetStateByte(1, kFootballAttacker);
  ASSERT_NO_FATAL_FAILURE(ThrowAndLand(v));
  ASSERT_EQ(v->stateRecord[0], kChaseBall);
  EXPECT_EQ(v->stateRecord[1], kVillagerStateNone);
  pitch.landing = MapCoords::FromCell(102, 104);  // the ball kicked on
  int32_t turns = 0;
  for (; turns < 3000 && v->stateRecord[0] == kChaseBall; ++turns) v->ProcessStates();
  EXPECT_EQ(v->stateRecord[0], kVillagerStateIdle) << "after " << turns << " turns";
  CurrentGame().Install(before);
}

}  // namespace
