// The football pitch: the visitors' order (referee, team 0, team 1, the
// stands), the waits before a kick-off and before everyone leaves, a match
// played by villagers on their own (they come, take roles, kick), goals
// through a goal mouth (below the crossbar, within the posts, only for a
// kicked ball) and the play resuming, the formation spread; the pitch's and
// the ball's saved records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/state/statejobsites.h"
#include "game/world/features/football.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/thing_file.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tools/meshbuild/world_meshes.h"

namespace {

constexpr int32_t kPitchRecord = 20;
constexpr int32_t kPitchMesh = 3;
const MapCoords kCentre = MapCoords::FromCell(200, 200);

MapCoords Near(float dx, float dz) {
  MapCoords at = kCentre;
  at.x += static_cast<int32_t>(dx * 6553.6f);
  at.z += static_cast<int32_t>(dz * 6553.6f);
  return at;
}

class PitchTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    previous_ = CurrentGame().Install(static_cast<JobSiteSystem*>(&sites_));
    meshes_.assign(4, MeshBounds{});
    meshes_[kPitchMesh].halfExtent[0] = 20.0f;  // 40 long
    meshes_[kPitchMesh].halfExtent[2] = 12.0f;
    meshes_[kPitchMesh].radius = 23.0f;
    SetMeshList(meshes_.data(), 4);
    GAbodeInfo& record = AbodeInfoTable()[kPitchRecord];
    savedKind_ = record.own.I32(0);
    savedMesh_ = record.own.I32(60);
    record.own.SetI32(0, kAbodeKindFootball);
    record.own.SetI32(60, kPitchMesh);  // its mesh
    town_ = MakeTown(kCentre, 0);
    pitch_ = dynamic_cast<Football*>(CreateAbode(kCentre, &record, town_, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0));
  }
  void TearDown() override {
    DeleteAllWorldThings();
    GAbodeInfo& record = AbodeInfoTable()[kPitchRecord];
    record.own.SetI32(0, savedKind_);
    record.own.SetI32(60, savedMesh_);
    ClearInfoRegistry();
    CurrentGame().Install(previous_);
    PeopleTest::TearDown();
  }
  // A turn of the livings and towns, the pitch's, the balls' and the flights'.
  void PitchTurn() {
    Turn();
    pitch_->ProcessTurn();
    Ball::ProcessAll();
    PhysicsObject::UpdateAll();
  }
  std::vector<Villager*> Visitors(int32_t n) {
    std::vector<Villager*> made;
    for (int32_t i = 0; i < n; ++i) {
      Villager* v = Make(Near(-30.0f + 2.0f * static_cast<float>(i), 30.0f), 25);
      town_->AddVillager(v);
      made.push_back(v);
    }
    return made;
  }
  // The ball carried across the plane of goal g from just inside.
  void CarryBall(float fromX, float toX, float height, float z) {
    Ball* b = pitch_->GetBall();
    b->MoveInMap(Near(fromX, z));
    b->position.height = height;
    PitchTurn();
    b->MoveInMap(Near(toX, z));
    b->position.height = height;
    PitchTurn();
  }

  StateJobSites sites_;
  JobSiteSystem* previous_ = nullptr;
  std::vector<MeshBounds> meshes_;
  int32_t savedKind_ = 0, savedMesh_ = 0;
  Town* town_ = nullptr;
  Football* pitch_ = nullptr;
};

}  // namespace

TEST_F(PitchTest, VisitorsBecomeRefereeThenFillTeamZeroThenTeamOneThenTheStands) {
  ASSERT_NE(pitch_, nullptr);
  EXPECT_EQ(town_->footballPitch, pitch_) << "the pitch joins its town";
  ASSERT_NE(pitch_->ball, nullptr) << "with its ball";
  const std::vector<Villager*> v = Visitors(12);
  for (Villager* each : v) EXPECT_EQ(pitch_->AddVisitor(each), 1);
  EXPECT_EQ(pitch_->referee, v[0]);
  ASSERT_EQ(pitch_->teams[0].size(), 5u);
  EXPECT_EQ(pitch_->teams[0].front(), v[5]) << "each joins at the front";
  EXPECT_EQ(pitch_->teams[0].back(), v[1]);
  ASSERT_EQ(pitch_->teams[1].size(), 5u);
  EXPECT_EQ(pitch_->teams[1].back(), v[6]) << "the sixth goes to team 1";
  EXPECT_EQ(pitch_->spectatorCount, 1);
  EXPECT_EQ(pitch_->spectators[0], v[11]);
  for (Villager* each : v) EXPECT_NE(each->villagerFlags & kVillagerFootballer, 0);
  EXPECT_EQ(pitch_->GetAttraction(v[0]), 0.0f) << "both teams full and a referee";
  EXPECT_EQ(pitch_->GetAttraction(Make(Near(0.0f, 40.0f), 10)), 0.0f) << "children do not play";

  pitch_->open = 0;
  EXPECT_EQ(pitch_->AddVisitor(Make(Near(0.0f, 40.0f))), 0) << "closed: only scripts attach players";
}

TEST_F(PitchTest, WithTwoThinTeamsEveryoneLeavesAfterThreeMinutes) {
  const std::vector<Villager*> v = Visitors(5);  // a referee and four: 4 v 0
  for (Villager* each : v) pitch_->AddVisitor(each);
  pitch_->teams[1].push_back(pitch_->teams[0].back());  // 3 v 1
  pitch_->teams[0].pop_back();
  for (int32_t t = 0; t < 1800; ++t) PitchTurn();
  EXPECT_EQ(pitch_->teams[0].size() + pitch_->teams[1].size(), 4u) << "not before 180 seconds";
  PitchTurn();
  EXPECT_EQ(pitch_->teams[0].size() + pitch_->teams[1].size(), 0u) << "at 1801 turns they leave";
  EXPECT_EQ(pitch_->gameState, kMatchWaiting);
}

// Eleven villagers of the town fancy a game: they come to the pitch, the
// match starts only after 30 seconds, they take formation roles, and a
// player kicks the ball.
TEST_F(PitchTest, AMatchStartsAfterThirtySecondsAndThePlayersTakeRolesAndKick) {
  const std::vector<Villager*> v = Visitors(11);
  // Their town's Relaxation sends them (Playtime serves nobody itself).
  for (Villager* each : v) {
    EXPECT_EQ(each->PlaytimeTask(), 0);
    EXPECT_EQ(each->IsAcceptedByTown(), 1) << "the pitch calls them";
  }
  int32_t started = -1;
  for (int32_t t = 1; t <= 600 && started < 0; ++t) {
    PitchTurn();
    if (pitch_->gameState == kMatchPlaying) started = t;
  }
  ASSERT_GT(started, 300) << "nothing starts before 30 seconds of turns";
  int32_t roles[3] = {0, 0, 0};
  for (const auto& side : pitch_->sides)
    for (Villager* p : side) {
      const int32_t s = p->GetEffectiveState();
      if (s >= kPitchAttacker && s <= kPitchDefender) ++roles[s - kPitchAttacker];
    }
  EXPECT_EQ(roles[1], 2) << "a goalie each side";
  EXPECT_EQ(roles[0], 4) << "two attackers each side";
  EXPECT_EQ(roles[2], 4) << "two defenders each side";
  bool kicked = false;
  for (int32_t t = 0; t < 3000 && !kicked; ++t) {
    PitchTurn();
    kicked = pitch_->ball != nullptr && pitch_->ball->kicked != 0;
  }
  EXPECT_TRUE(kicked) << "a player kicked the ball";

  // A shot from in front of goal 0 flies into it and scores.
  Ball* b = pitch_->GetBall();
  PhysicsObject::StopForObject(b, 1, 1);
  b->MoveInMap(Near(14.0f, 0.0f));
  pitch_->SetGameState(kMatchPlaying);
  PitchTurn();
  ASSERT_EQ(b->KickTo(Near(40.0f, 0.5f), 25.0f, 1), 1);  // low: under the bar at the line
  const int32_t before = pitch_->score[0] + pitch_->score[1];
  for (int32_t t = 0; t < 60 && pitch_->gameState != kMatchScored; ++t) PitchTurn();
  EXPECT_EQ(pitch_->gameState, kMatchScored);
  EXPECT_EQ(pitch_->score[0] + pitch_->score[1], before + 1);
  EXPECT_EQ(pitch_->scoringSide, 1) << "through goal 0";
}

TEST_F(PitchTest, AKickedBallThroughAGoalMouthScoresAndPlayResumesAfterSeventyOneTurns) {
  const std::vector<Villager*> v = Visitors(7);
  for (Villager* each : v) pitch_->AddVisitor(each);
  pitch_->SetGameState(kMatchPlaying);
  Ball* b = pitch_->GetBall();
  // Not kicked: the ball crossing goal 0 scores nothing.
  b->kicked = 0;
  CarryBall(19.0f, 21.0f, 0.5f, 0.0f);
  EXPECT_EQ(pitch_->score[0], 0);
  EXPECT_EQ(pitch_->gameState, kMatchPlaying);
  // Kicked, over the crossbar or wide of the posts: nothing either.
  b->kicked = 1;
  CarryBall(19.0f, 21.0f, 2.5f, 0.0f);
  CarryBall(19.0f, 21.0f, 0.5f, 3.5f);
  EXPECT_EQ(pitch_->score[0], 0);
  // Kicked, low and between the posts: goal 0.
  CarryBall(19.0f, 21.0f, 0.5f, 1.0f);
  EXPECT_EQ(pitch_->score[0], 1);
  EXPECT_EQ(pitch_->score[1], 0);
  EXPECT_EQ(pitch_->gameState, kMatchScored);
  EXPECT_EQ(pitch_->scoringSide, 1);
  // (The one sent to fetch the ball while it was out is still on its way.)
  for (Villager* p : pitch_->teams[0])
    if (p != pitch_->chaser) {
      EXPECT_EQ(p->GetEffectiveState(), kPitchDejected);
    }
  for (Villager* p : pitch_->teams[1])
    if (p != pitch_->chaser) {
      EXPECT_EQ(p->GetEffectiveState(), kPitchCelebrate);
    }
  int32_t resumed = 0;
  while (pitch_->gameState == kMatchScored && resumed < 200) {
    PitchTurn();
    ++resumed;
  }
  EXPECT_EQ(resumed, 71);
  // The other end scores for the other side.
  b->kicked = 1;
  CarryBall(-19.0f, -21.0f, 0.5f, 0.0f);
  EXPECT_EQ(pitch_->score[1], 1);
  EXPECT_EQ(pitch_->scoringSide, 0);
}

// A kick is a ballistic arc that reaches its target after distance / speed
// seconds: its launch velocity is the distance over that time, lifted by
// half of gravity's fall over it; the ball then flies that arc under gravity.
TEST_F(PitchTest, AKickedBallFliesTheArcToItsTargetInDistanceOverSpeedSeconds) {
  Ball* b = pitch_->GetBall();
  const struct {
    float dx, dz, speed;
  } kicks[] = {{20.0f, 0.0f, 10.0f}, {6.0f, -8.0f, 5.0f}, {0.0f, 30.0f, 30.0f}};
  for (const auto& k : kicks) {
    PhysicsObject::StopForObject(b, 1, 1);
    b->MoveInMap(kCentre);
    b->position.height = 0.0f;
    const float distance = std::sqrt(k.dx * k.dx + k.dz * k.dz);
    const float seconds = distance / k.speed;
    ASSERT_EQ(b->KickTo(Near(k.dx, k.dz), k.speed, 7), 1);
    EXPECT_EQ(b->kicked, 7);
    const PhysicsObject* flight = PhysicsObject::FindForObject(b);
    ASSERT_NE(flight, nullptr);
    const TW3DVector v = flight->body.velocity;
    EXPECT_NEAR(v.x, k.dx / seconds, 1e-3f);
    EXPECT_NEAR(v.z, k.dz / seconds, 1e-3f);
    EXPECT_NEAR(v.y, 0.5f * 9.81f * seconds, 1e-3f);
    // Flown turn by turn under gravity (until the turn it comes down): each
    // turn's rise over the first turn's is the arc's, vy t - g t^2 / 2.
    const auto turns = static_cast<int32_t>(seconds * 10.0f + 0.5f);
    float at[3] = {0.0f, 0.0f, 0.0f}, first = 0.0f;
    for (int32_t t = 1; t <= turns; ++t) {
      PhysicsObject::UpdateAll();
      b->WorldPosition(at);
      if (t == 1) first = at[1];
      const float s0 = 0.1f, s1 = 0.1f * static_cast<float>(t);
      const float rise = v.y * (s1 - s0) - 0.5f * 9.81f * (s1 * s1 - s0 * s0);
      if (t < turns) {
        EXPECT_NEAR(at[1] - first, rise, 0.1f) << distance << " at turn " << t;
      }
    }
    EXPECT_NEAR(at[0] - static_cast<float>(kCentre.x) / 6553.6f, k.dx, 0.1f * distance + 0.5f);
    EXPECT_NEAR(at[2] - static_cast<float>(kCentre.z) / 6553.6f, k.dz, 0.1f * distance + 0.5f);
  }
}

// A pitch mesh written by our mesh builder from its source text.
std::vector<uint8_t> PitchMeshImage(const std::string& markers) {
  meshbuild::WorldMeshSource source;
  std::string error;
  const std::string text = "shape pitch\n  box 4f9e3a 0 0.06 0 25 0.06 9\n" + markers + "end\ndefault pitch\n";
  EXPECT_TRUE(meshbuild::ParseWorldMeshSource(text, &source, &error)) << error;
  return meshbuild::WriteMesh(source.shapes.at("pitch"));
}

TEST_F(PitchTest, TheGoalsAreThePitchMeshsMarkersAndADamagedMeshFallsBackToItsBox) {
  // Goal lines at 25 and -25, a crossbar at 4 and posts 1.5 either side.
  const std::vector<uint8_t> image = PitchMeshImage("  marker 0 25 0 0 4 1.5\n  marker 1 -25 0 0 4 1.5\n");
  std::string why;
  ASSERT_TRUE(Football::UsePitchMesh(image, &why)) << why;
  const std::vector<Villager*> v = Visitors(7);
  for (Villager* each : v) pitch_->AddVisitor(each);
  pitch_->SetGameState(kMatchPlaying);
  Ball* b = pitch_->GetBall();
  b->kicked = 1;
  CarryBall(19.0f, 21.0f, 0.5f, 0.0f);  // the shown mesh's end is no goal now
  CarryBall(24.0f, 26.0f, 0.5f, 2.0f);  // wide of the narrower posts
  CarryBall(24.0f, 26.0f, 4.5f, 0.0f);  // over the higher crossbar
  EXPECT_EQ(pitch_->score[0], 0);
  CarryBall(24.0f, 26.0f, 3.5f, 1.0f);
  EXPECT_EQ(pitch_->score[0], 1);
  // The goalkeeper's place is the marker's, carried into the world.
  const MapCoords keeper = pitch_->GetPositionInWorld(1);
  EXPECT_NEAR(static_cast<float>(keeper.x - kCentre.x) / 6553.6f, -25.0f, 0.01f);

  // A mesh with one marker, or none, or a damaged image: no goals of its
  // own, and the shown mesh's box ends (20) are the goal lines again.
  const struct {
    std::vector<uint8_t> image;
    const char* reason;
  } bad[] = {
      {PitchMeshImage("  marker 0 25 0 0 4 1.5\n"), "lacks a goal marker"},
      {PitchMeshImage(""), "no marker table"},
      {std::vector<uint8_t>(image.begin(), image.begin() + 40), ""},
      {std::vector<uint8_t>(), ""},
  };
  for (const auto& c : bad) {
    why.clear();
    EXPECT_FALSE(Football::UsePitchMesh(c.image, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
  pitch_->SetGameState(kMatchPlaying);
  b->kicked = 1;
  CarryBall(19.0f, 21.0f, 0.5f, 0.0f);
  EXPECT_EQ(pitch_->score[0], 2);
}

TEST_F(PitchTest, TheFormationSpreadAndABallThatStraysIsReplaced) {
  const struct {
    int32_t i, n;
    float width, spread;
  } cases[] = {{0, 1, 0.8f, 0.0f}, {0, 2, 0.8f, -0.4f}, {1, 2, 0.8f, 0.4f}, {0, 3, 0.5f, -0.25f},
               {2, 3, 0.5f, 0.25f}, {1, 5, 0.8f, -0.2f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Football::Spread(c.i, c.n, c.width), c.spread) << c.i << " of " << c.n;

  Ball* first = pitch_->GetBall();
  first->MoveInMap(Near(101.0f, 0.0f));
  PitchTurn();
  EXPECT_NE(first->flags & kThingRemoved, 0) << "more than 100 away: removed";
  ASSERT_NE(pitch_->ball, nullptr);
  EXPECT_NE(pitch_->ball, first);
  EXPECT_TRUE(pitch_->ball->position.Equals(kCentre)) << "a new ball at the pitch";
  EXPECT_EQ(pitch_->ball->KickTo(kCentre, 10.0f, 1), 0) << "no distance: no kick";
  EXPECT_EQ(pitch_->ball->KickTo(Near(5.0f, 0.0f), 0.0f, 1), 0) << "no speed: no kick";
}

TEST_F(PitchTest, ThePitchAndItsBallReadBackToTheSameRecordsAndADamagedOneIsRefused) {
  RegisterWorldSaveClasses();
  RegisterInfo(&AbodeInfoTable()[kPitchRecord]);
  RegisterInfo(&BallInfoTable()[0]);
  // Alone (a town or a game named would be written whole).
  auto* lone = dynamic_cast<Football*>(CreateAbode(Near(100.0f, 100.0f), &AbodeInfoTable()[kPitchRecord], nullptr,
                                                   0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0));
  ASSERT_NE(lone, nullptr);
  lone->score[0] = 2;
  lone->gameState = kMatchScored;
  lone->turnCounter = 44;
  Ball* b = Ball::Create(Near(0.0f, 50.0f), &BallInfoTable()[0]);
  b->kicked = 1;
  b->usersWord = 9;
  for (GameThing* original : {static_cast<GameThing*>(b), static_cast<GameThing*>(lone)}) {
    const std::vector<uint8_t> bytes = testsupport::SaveThingMemory(original);
    ASSERT_NE(GameOSFile::writeOk, 0);
    GameOSFile in;
    in.ReadFromImage(bytes, 0);
    GameOSFile::BeginLoad();
    GameThing* loaded = in.ReadThingRef();
    ASSERT_NE(loaded, nullptr) << in.LastError();
    EXPECT_EQ(loaded->GetSaveType(), original->GetSaveType());
    loaded->AfterLoad();
    GameOSFile again;
    GameOSFile::BeginSave();
    again.StartMemoryOnly();
    again.WriteThingRef(loaded);
    EXPECT_EQ(again.TakeBuffer(), bytes) << original->GetDebugName();

    GameOSFile cut;
    cut.ReadFromImage(std::vector<uint8_t>(bytes.begin(), bytes.end() - 3), 0);
    GameOSFile::BeginLoad();
    cut.ReadThingRef();
    EXPECT_EQ(GameOSFile::readOk, 0) << original->GetDebugName();
    EXPECT_FALSE(cut.LastError().empty());
    cut.DeleteUnclaimedRecords();
  }
}

TEST_F(PitchTest, AMatchEndsAfterItsTimeAndTheNextIsFanciedOnlyThreeMinutesLater) {
  const std::vector<Villager*> v = Visitors(7);
  for (Villager* each : v) pitch_->AddVisitor(each);
  Ball* b = pitch_->GetBall();
  pitch_->SetGameState(kMatchPlaying);
  pitch_->turnCounter = 1799;
  PitchTurn();
  EXPECT_EQ(pitch_->gameState, kMatchPlaying) << "1800 turns are still the match's";
  PitchTurn();
  EXPECT_EQ(pitch_->gameState, kMatchWaiting);
  EXPECT_TRUE(pitch_->teams[0].empty());
  EXPECT_TRUE(pitch_->teams[1].empty());
  EXPECT_EQ(pitch_->referee, nullptr);
  EXPECT_EQ(pitch_->ball, b) << "the ball stays the pitch's";
  for (size_t i = 1; i < v.size(); ++i) EXPECT_EQ(v[i]->villagerFlags & kVillagerFootballer, 0);
  const int32_t ended = pitch_->lastMatchEndTurn;
  EXPECT_GT(ended, 0);
  EXPECT_EQ(pitch_->GetAttraction(v[1]), 0.0f) << "too soon after the last match";
  data_->gameTurn = ended + 1800;
  const float fancy = pitch_->GetAttraction(v[1]);
  EXPECT_GE(fancy, 0.0f);
  EXPECT_LT(fancy, 1.0f) << "a draw once three minutes have passed";
}

TEST_F(PitchTest, AVillagerThatGoesLeavesEveryListOfThePitch) {
  const std::vector<Villager*> v = Visitors(12);
  for (Villager* each : v) pitch_->AddVisitor(each);
  ASSERT_EQ(pitch_->spectators[0], v[11]);
  pitch_->kickers[0] = v[1];
  pitch_->chaser = v[1];
  for (Villager* gone : {v[0], v[1], v[11]}) gone->Remove(false);
  EXPECT_EQ(pitch_->referee, nullptr);
  EXPECT_EQ(pitch_->kickers[0], nullptr);
  EXPECT_EQ(pitch_->chaser, nullptr);
  EXPECT_EQ(pitch_->GetTeamIndex(v[1]), -1);
  EXPECT_EQ(pitch_->spectators[0], nullptr);
  EXPECT_EQ(pitch_->spectatorCount, 0);
}
