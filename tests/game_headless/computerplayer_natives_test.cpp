// The natives that steer the default land's rival god, run by a compiled
// script as a challenge runs them: the attitude scripts see as half the
// stored one, a desire's name reaching every node that carries it, a
// personality saved and read back, a file name that would leave the
// personalities' folder refused, the hand taken under script control, and
// a player without a computer player answering none.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "game/player/computer/computerplayer.h"
#include "game/player/computer/computerplayers.h"
#include "game/player/player.h"
#include "game/script/nativetable.h"
#include "game/script/scriptdll.h"
#include "tests/support/default_land.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Small scripts are compiled and run in the default land, and their effect is read from two sides:
// the script's own globals and the state of the computer player they command. Setup keeps that
// computer player in rival_, and both tests go through Run, which plays some turns before the
// checks. Scripts count players from one, so their player 2 is players[1] here.
class ComputerPlayerNatives : public testsupport::DefaultLandTest {
 protected:
  // The base setup comes first because game_ is used straight after it. A failed assertion here
  // keeps the test body from running, so tests use rival_ without checking it.
  void SetUp() override {
    DefaultLandTest::SetUp();
    ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
    rival_ = game_->computerPlayers.Of(game_->players[1]);
    ASSERT_NE(rival_, nullptr) << "the default land hands its rival to the computer";
  }
  // Each call overwrites the same source file, so a later script replaces the earlier one's text.
  // A failed assertion leaves only Run, not the test that called it.
  void Run(const std::string& text, int turns) {
    testsupport::TempDir::Write(work_.File("scripts/Quests/rival.txt"), text);
    ASSERT_EQ(game_->script.CompileScript("rival.txt"), 0) << game_->script.LastMessage();
    RunTurns(turns);
  }
  float Global(const char* name) { return game_->script.GetGlobalValue(name); }
  // Asks for match 0, 1, 2 and so on until the tree answers null; a name no node carries gives an
  // empty list.
  std::vector<float> Weights(const char* prefix) {
    std::vector<float> out;
    for (int32_t n = 0;; ++n) {
      CPDesireNode* node = rival_->Tree()->FindByName(prefix, n);
      if (node == nullptr) return out;
      out.push_back(node->weight);
    }
  }
  GComputerPlayer* rival_ = nullptr;
};

TEST_F(ComputerPlayerNatives, AttitudePersonalityAndItsFileAsAScriptSetsThem) {
  // The count guards the loops below: one would check nothing on an empty list, the other
  // dereferences matches 0 and 1 unchecked.
  ASSERT_EQ(Weights("DefeatPlayer").size(), 2u) << "two nodes share the name";
  // The order matters: 0.3 is saved, 0.9 overwrites it, and the load must bring 0.3 back. The
  // closing 0.7 is aimed at player 1 and must not reach the rival's nodes.
  Run(R"(global Attitude = 0
global NoRival = 0
run script Rival

begin script Rival
start
	set computer player 2 attitude to player 1 to 0.4
	Attitude = get computer player 2 attitude to player 1
	NoRival = get computer player 1 attitude to player 2
	set computer player 2 personality "DefeatPlayer" 0.3
	save computer player 2 personality "rival.per"
	set computer player 2 personality "DefeatPlayer" 0.9
	save computer player 2 personality "../escaped.per"
	save computer player 2 personality "Quests/escaped.per"
	load computer player 2 personality "rival.per"
	set computer player 2 suppression "DefeatPlayer" 0.5
	set computer player 1 personality "DefeatPlayer" 0.7
end script Rival
)",
      3);
  EXPECT_FLOAT_EQ(Global("Attitude"), 0.4f);
  EXPECT_FLOAT_EQ(rival_->GetAttitude(game_->players[0]), 0.8f) << "twice the script's value is kept";
  EXPECT_EQ(Global("NoRival"), 0.0f) << "player one has no computer player";
  for (float w : Weights("DefeatPlayer")) EXPECT_FLOAT_EQ(w, 0.3f) << "read back from the saved personality";
  for (int32_t n = 0; n < 2; ++n) EXPECT_FLOAT_EQ(rival_->Tree()->FindByName("DefeatPlayer", n)->multiplier, 0.5f);
  EXPECT_TRUE(fs::exists(work_.Path() / "Scripts" / "Personalities" / "rival.per") ||
              fs::exists(work_.Path() / "scripts" / "Personalities" / "rival.per"));
  // The whole working folder is searched by bare file name, so the file is found in whichever
  // subfolder it landed.
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(work_.Path()))
    EXPECT_NE(e.path().filename(), "escaped.per") << "a name with a folder in it was written: " << e.path();
}

TEST_F(ComputerPlayerNatives, MovingTheHandTakesTheComputerPlayerUntilTheScriptGivesItBack) {
  ASSERT_TRUE(rival_->IsEnabled());
  Run(R"(global Ready = 0
global Moving = 0
global Held = 0
run script Rival

begin script Rival
start
	if computer player 2 ready
		Ready = 1
	end if
	move computer player 2 to [2500, 30, 2600] speed 30 with fixed height
	if not computer player 2 ready
		Moving = 1
	end if
	if computer player 1 ready
		Held = 1
	end if
end script Rival
)",
      2);
  EXPECT_EQ(Global("Moving"), 1.0f) << "its hand has an action to run";
  EXPECT_EQ(Global("Held"), 0.0f) << "a player without a computer player is never ready";
  EXPECT_FALSE(rival_->IsEnabled()) << "a script's move switches it off";
  EXPECT_TRUE(rival_->IsPaused()) << "and holds its own choices";
  RunTurns(300);
  const TW3DVector hand = rival_->GetHandPosition();
  EXPECT_NEAR(hand.x, 2500.0f, 1.0f);
  EXPECT_NEAR(hand.z, 2600.0f, 1.0f);
  // The position native answers the hand in world units, and none for a
  // player without a computer player.
  for (float number : {2.0f, 1.0f}) {
    // The stack takes raw 32-bit words with a type tag, so the number's float bits are copied
    // unchanged.
    uint32_t w = 0;
    std::memcpy(&w, &number, sizeof w);
    ScriptPush(w, VM_REAL);
    TheNativeFunctionTable()[NativeNumber("GET_COMPUTER_PLAYER_POSITION")].Function();
    // Results come off the stack last first, so z is popped before y and x.
    const float z = ScriptPopFloat(), y = ScriptPopFloat(), x = ScriptPopFloat();
    EXPECT_EQ(x, number == 2.0f ? hand.x : 0.0f);
    EXPECT_EQ(y, number == 2.0f ? hand.y : 0.0f);
    EXPECT_EQ(z, number == 2.0f ? hand.z : 0.0f);
  }
  // Enabled and paused are separate states and the move changed both, so the script has to undo
  // each.
  Run(R"(run script Back

begin script Back
start
	enable computer player 2
	unpause computer player 2
end script Back
)",
      2);
  EXPECT_TRUE(rival_->IsEnabled());
  EXPECT_FALSE(rival_->IsPaused());
}

}  // namespace
