// The default land's story on a game state alone: the introduction's tour
// runs to its end with every native it calls bound, and each challenge
// (winning the Greek village, a miracle near it, the creature's first meal)
// is met by what the player does and by nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "game/core/kernel/systems/gameworld.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creaturescriptwords.h"
#include "game/world/magic/reward.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "tests/support/headless_land.h"

namespace {

class DefaultLandStory : public testsupport::HeadlessLandTest {
 protected:
  void StartStory() {
    StartLand();
    ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
    game_->StartLandScripts();
  }
  void Turns(int n) {
    for (int i = 0; i < n; ++i) game_->ProcessTurn();
  }
  float Global(const char* name) { return game_->script.GetGlobalValue(name); }
  // Turns until the global is set (at most a hundred).
  bool TurnsUntil(const char* name) {
    for (int i = 0; i < 100 && Global(name) == 0.0f; ++i) game_->ProcessTurn();
    return Global(name) != 0.0f;
  }
  Town* GreekVillage() {
    for (GameThing* t = game_->Context().Towns().NextGameTown(nullptr); t != nullptr;
         t = game_->Context().Towns().NextGameTown(t))
      if (auto* town = dynamic_cast<Town*>(t); town != nullptr && town->number == 3) return town;
    return nullptr;
  }
};

TEST_F(DefaultLandStory, TheIntroductionToursTheLandWithEveryNativeItCallsAndTheChallengesWait) {
  StartStory();
  // Four stops of four seconds each, the camera's moves being instant here.
  Turns(260);
  EXPECT_EQ(Global("Awake"), 1.0f);
  EXPECT_EQ(Global("IntroStops"), 4.0f) << "the land gives player one a creature: the tour ends at it";
  EXPECT_EQ(Global("IntroDone"), 1.0f) << game_->script.LastMessage();
  EXPECT_EQ(game_->script.LastMessage().find("not available"), std::string::npos) << game_->script.LastMessage();
  // Nobody won the Greeks or cast a miracle: those challenges still wait.
  EXPECT_EQ(Global("GreeksWon"), 0.0f);
  EXPECT_EQ(Global("MiracleSeen"), 0.0f);
  EXPECT_TRUE(game_->script.IsScriptRunning("WinTheGreeks"));
  EXPECT_TRUE(game_->script.IsScriptRunning("AMiracleForTheGreeks"));
}

TEST_F(DefaultLandStory, WinningTheGreekVillageEndsTheWorshipChallengeWithAChestAtItsCentre) {
  StartStory();
  Turns(30);
  Town* greeks = GreekVillage();
  ASSERT_NE(greeks, nullptr);
  ASSERT_EQ(greeks->OwnerNumber(), kNeutralPlayer);
  const int32_t chests = Reward::Count();
  Turns(20);
  EXPECT_EQ(Global("GreeksWon"), 0.0f);
  // The village comes to believe in player one far more than in no god.
  greeks->SetPlayerBelief(0, 50.0f);
  ASSERT_TRUE(TurnsUntil("GreeksWon"));
  EXPECT_EQ(greeks->OwnerNumber(), 0);
  ASSERT_EQ(Reward::Count(), chests + 1);
  TW3DVector at{};
  Reward::First()->position.ToWorld(&at);
  EXPECT_NEAR(at.x, 2480.0f, 1.0f);
  EXPECT_NEAR(at.z, 2470.0f, 1.0f);
}

TEST_F(DefaultLandStory, OnlyAMiracleCastNearTheGreeksIsSeen) {
  StartStory();
  Turns(30);
  GPlayer& one = game_->players[0];
  // A miracle over the god's own village, 300 away: not near enough.
  one.lastCastTurn = static_cast<uint32_t>(game_->data.gameTurn);
  one.lastCastAt = MapCoords::FromText("2380.00,2240.00");
  Turns(8);
  EXPECT_EQ(Global("MiracleSeen"), 0.0f);
  // Long after a miracle by the village: too late to count.
  one.lastCastTurn = static_cast<uint32_t>(game_->data.gameTurn) - 40;
  one.lastCastAt = MapCoords::FromText("2470.00,2500.00");
  Turns(4);
  EXPECT_EQ(Global("MiracleSeen"), 0.0f);
  // One just cast by the village.
  one.lastCastTurn = static_cast<uint32_t>(game_->data.gameTurn);
  ASSERT_TRUE(TurnsUntil("MiracleSeen"));
  EXPECT_FALSE(game_->script.IsScriptRunning("AMiracleForTheGreeks"));
}

TEST_F(DefaultLandStory, TheCreaturesFirstMealGivesItsFirstLesson) {
  // The story's action numbers name the eating rows of the creature's table.
  const struct {
    int32_t action;
    const char* name;
  } rows[] = {{11, "EatAlive"}, {65, "EatFromStoragePit"}, {94, "EatFromTree"}, {158, "EatFromFoodPile"}};
  for (const auto& r : rows) EXPECT_STREQ(CreatureActionTableRow(r.action).name, r.name);

  StartStory();
  Turns(30);
  Creature* pet = game_->Context().World().PlayerCreature(&game_->players[0]);
  ASSERT_NE(pet, nullptr);
  int32_t meals = 0;
  for (const auto& r : rows) meals += pet->scriptWords.actionCounts[r.action];
  Turns(2);
  EXPECT_EQ(Global("LessonGiven"), meals > 0 ? 1.0f : 0.0f);
  CreatureNoteActionPerformed(*pet, 65);
  ASSERT_TRUE(TurnsUntil("LessonGiven"));
}

}  // namespace
