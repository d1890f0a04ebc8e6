// The default land's football pitch: it stands by the second village on
// level ground, is the town's pitch with its ball, and the town's grown-ups
// come to it by themselves when the town has time to play; its goals are the
// pitch mesh file's markers; with enough players a match starts and the ball
// is kicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/kernel/landscapequery.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/world/features/football.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/player/computer/computerplayer.h"
#include "tests/support/headless_land.h"
#include "tests/support/land_counts.h"
#include "tests/support/temp_dir.h"

namespace {

using HeadlessFootball = testsupport::HeadlessLandTest;

constexpr float kUnit = 10.0f / 65536.0f;

bool PlaysOn(Villager* v, const Football* pitch) {
  const int32_t s = v->GetEffectiveState();
  return v->stateThing[4] == pitch && ((s >= 70 && s <= 84) || s == 222);
}

}  // namespace

TEST_F(HeadlessFootball, TheTownsPitchStandsOnLevelGroundIsWrittenBackAndItsPeopleComeToPlay) {
  StartLand();
  // The village's own people alone decide when it has time for a game (the
  // rival god's computer player, which plays this village's god, would
  // carry its food and wood about and shift when it wants for nothing).
  if (GComputerPlayer* rival = game_->computerPlayers.Of(game_->players[1])) rival->SetEnabled(false);
  Town* town = game_->people.FindTown(2);
  ASSERT_NE(town, nullptr);
  auto* pitch = dynamic_cast<Football*>(town->footballPitch);
  ASSERT_NE(pitch, nullptr) << "the town has no football pitch";
  EXPECT_EQ(pitch->town, town);
  EXPECT_EQ(pitch->IsBuilt(), 1);
  EXPECT_EQ(pitch->leagueState, 1);
  ASSERT_NE(pitch->ball, nullptr) << "the pitch has no ball";
  EXPECT_EQ(pitch->ball->game, pitch);

  // Its goals are the pitch mesh file's two markers: the goal lines 15 either
  // side of the middle along its length, the crossbar at 2, the posts 3 out.
  std::vector<uint8_t> image;
  ASSERT_TRUE(Football::ReadPitchMesh(Football::kPitchMeshFile, &image)) << "no pitch mesh in the world";
  Football::Goal goals[2];
  bool found[2] = {false, false};
  float halfLength = 0.0f;
  std::string why;
  ASSERT_TRUE(Football::ReadGoalMarkers(image, goals, found, &halfLength, &why)) << why;
  EXPECT_FLOAT_EQ(halfLength, 15.0f);
  for (int32_t g = 0; g < 2; ++g) {
    EXPECT_FLOAT_EQ(goals[g].x, g == 0 ? 15.0f : -15.0f);
    EXPECT_FLOAT_EQ(goals[g].crossbar, 2.0f);
    EXPECT_FLOAT_EQ(goals[g].halfWidth, 3.0f);
    const MapCoords mouth = pitch->GetPositionInWorld(g);
    const float dx = static_cast<float>(mouth.x - pitch->position.x) * kUnit;
    const float dz = static_cast<float>(mouth.z - pitch->position.z) * kUnit;
    EXPECT_NEAR(dx * dx + dz * dz, 225.0f, 1.0f) << "goal " << g;
  }

  // Flat: every point of the turf within half a unit of its middle's height.
  const float middle = LandscapeHeightAt(pitch->position.x, pitch->position.z);
  float worst = 0.0f;
  for (float dx = -15.0f; dx <= 15.0f; dx += 5.0f)
    for (float dz = -9.0f; dz <= 9.0f; dz += 3.0f) {
      const float h = LandscapeHeightAt(pitch->position.x + static_cast<int32_t>(dx / kUnit),
                                        pitch->position.z + static_cast<int32_t>(dz / kUnit));
      worst = std::max(worst, h > middle ? h - middle : middle - h);
    }
  EXPECT_LT(worst, 0.5f) << "the pitch stands on a slope";

  // The written land gives the pitch back by its record's own name.
  const std::string path = (work_.Path() / "written.txt").string();
  ASSERT_EQ(SetupSaveLand(path), 1);
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(testsupport::CountOf(text, "CREATE_ABODE(2, \"2690.00,2560.00\", \"FOOTBALL\", 0, 1000, 0, 0)"), 1) << text;

  // The town's people come when its Relaxation gets its turn and the pitch
  // is the pastime that attracts them most: the village of the land's rival
  // god first sends one there past turn 5,000.
  constexpr int32_t kTurns = 32000;
  int32_t firstTurn = -1;
  for (int32_t turn = 0; turn < kTurns && firstTurn < 0; ++turn) {
    game_->ProcessTurn();
    for (Villager* v : town->Villagers())
      if (PlaysOn(v, pitch)) firstTurn = turn;
  }
  std::printf("a villager of the town first came to the pitch at turn %d\n", firstTurn);
  EXPECT_GE(firstTurn, 0) << "no villager of the town came to play in " << kTurns << " turns";
  EXPECT_NE(pitch->referee, nullptr) << "the first visitor is the referee";
}

// The village is small for a match (a referee and two teams of three at the
// least): the island's grown-ups of every village are sent to the pitch, as
// a script attaches them. The match starts, the players take their roles and
// the ball is kicked.
TEST_F(HeadlessFootball, WithTheIslandsGrownUpsAtThePitchAMatchIsPlayedAndTheBallKicked) {
  StartLand();
  Town* town = game_->people.FindTown(2);
  ASSERT_NE(town, nullptr);
  auto* pitch = dynamic_cast<Football*>(town->footballPitch);
  ASSERT_NE(pitch, nullptr);
  int32_t visitors = 0;
  for (int32_t n = 1; n <= 3; ++n)
    if (Town* t = game_->people.FindTown(n))
      for (Villager* v : t->Villagers())
        if (v->GetAge() >= 15) visitors += pitch->AddVisitor(v);
  ASSERT_GE(visitors, 7);
  EXPECT_NE(pitch->referee, nullptr);
  EXPECT_GE(pitch->teams[0].size(), 3u);
  EXPECT_GE(pitch->teams[1].size(), 2u);

  int32_t playingTurn = -1, kickTurn = -1, roles = 0;
  for (int32_t turn = 0; turn < 8000 && kickTurn < 0; ++turn) {
    game_->ProcessTurn();
    if (pitch->gameState == kMatchPlaying && playingTurn < 0) playingTurn = turn;
    if (pitch->ball != nullptr && pitch->ball->kicked != 0 && kickTurn < 0) kickTurn = turn;
    if (playingTurn >= 0 && roles == 0)
      for (int32_t t = 0; t < 2; ++t)
        for (Villager* v : pitch->teams[t]) {
          const int32_t s = v->GetEffectiveState();
          roles += s == kPitchAttacker || s == kPitchDefender || s == kPitchGoalie ? 1 : 0;
        }
  }
  std::printf("match from turn %d; %d players in their roles; ball first kicked at turn %d\n", playingTurn, roles,
              kickTurn);
  EXPECT_GE(playingTurn, 0) << "the match never started";
  EXPECT_GE(roles, 4) << "the players took no roles";
  EXPECT_GE(kickTurn, 0) << "the ball was never kicked";
}

// A script runs a match of its own: it closes the pitch to all but its own
// players, puts one villager in each team and names the referee, reads the
// teams' sizes (home is team 0) and the town's standing, and a saved game
// keeps the pitch closed.
TEST_F(HeadlessFootball, AScriptsMatchHasItsOwnPlayersAndTheClosedPitchStaysClosedAfterALoad) {
  StartLand();
  ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
  const std::filesystem::path quests = work_.Path() / "scripts" / "Quests";
  std::filesystem::create_directories(quests);
  testsupport::TempDir::Write((quests / "MatchList.txt").string(), "ScriptMatch.txt\n");
  testsupport::TempDir::Write((quests / "ScriptMatch.txt").string(),
                              "global HomeSize = 0\n"
                              "global AwaySize = 0\n"
                              "global Belief = 0\n"
                              "global Towns = 0\n"
                              "global Desire = 0\n"
                              "run script Match\n"
                              "begin script Match\n"
                              "\tVillage = 0\n"
                              "\tPitch = 0\n"
                              "\tPlayer = 0\n"
                              "start\n"
                              "\tVillage = get town with id 2\n"
                              "\tPitch = get football pitch in Village\n"
                              "\tenable Pitch only for scripts\n"
                              "\tPlayer = get first in Village\n"
                              "\tstart Pitch with Player as referee\n"
                              "\tPlayer = get next in Village after Player\n"
                              "\tattach Player to game Pitch for home team\n"
                              "\tPlayer = get next in Village after Player\n"
                              "\tattach Player to game Pitch for away team\n"
                              "\tPlayer = get next in Village after Player\n"
                              "\tattach Player to game Pitch for away team\n"
                              "\tHomeSize = get size of Pitch home team\n"
                              "\tAwaySize = get size of Pitch away team\n"
                              "\tset Village desire boost constant 5 0.5\n"
                              "\tDesire = get Village desire constant 5\n"
                              "\tBelief = get Village belief for player 1\n"
                              "\tTowns = get player 1 town total\n"
                              "end script Match\n");
  ASSERT_EQ(game_->script.CompileScriptList("MatchList.txt"), 0) << game_->script.LastMessage();
  game_->script.AutoStart();
  for (int i = 0; i < 3; ++i) game_->ProcessTurn();

  Town* town = game_->people.FindTown(2);
  ASSERT_NE(town, nullptr);
  auto* pitch = dynamic_cast<Football*>(town->footballPitch);
  ASSERT_NE(pitch, nullptr);
  EXPECT_EQ(game_->script.GetGlobalValue("HomeSize"), 1.0f);
  EXPECT_EQ(game_->script.GetGlobalValue("AwaySize"), 2.0f);
  ASSERT_EQ(pitch->teams[0].size(), 1u);
  ASSERT_EQ(pitch->teams[1].size(), 2u);
  ASSERT_NE(pitch->referee, nullptr);
  for (Villager* v : {pitch->referee, pitch->teams[0][0], pitch->teams[1][0]}) {
    EXPECT_NE(v->villagerFlags & kVillagerFootballer, 0) << "a script's player plays";
    EXPECT_EQ(v->stateThing[4], pitch);
  }
  EXPECT_EQ(pitch->open, 0);
  EXPECT_FLOAT_EQ(game_->script.GetGlobalValue("Desire"), town->desires.Total(5));
  EXPECT_FLOAT_EQ(town->desires.boost[5], 0.5f);
  EXPECT_FLOAT_EQ(game_->script.GetGlobalValue("Belief"), town->GetBeliefIn(0));
  int32_t owned = 0;
  for (int32_t n = 1; n <= 8; ++n)
    if (Town* t = game_->people.FindTown(n); t != nullptr && t->OwnerNumber() == 0) ++owned;
  EXPECT_EQ(game_->script.GetGlobalValue("Towns"), static_cast<float>(owned));

  // Closed, the pitch takes no villager that comes by itself, and a load
  // keeps it so.
  Villager* other = nullptr;
  for (Villager* v : game_->people.FindTown(1)->Villagers())
    if (v->stateThing[4] != pitch) other = v;
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(pitch->AddVisitor(other), 0);
  const std::string file = (work_.Path() / "closed.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  auto* again = dynamic_cast<Football*>(game_->people.FindTown(2)->footballPitch);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->open, 0) << "the script's closed pitch opened again on loading";
}
