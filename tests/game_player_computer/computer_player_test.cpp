// The computer player's turn on the headless session of the player tests
// (player 0 handed to its computer player): switching it on and off, the
// rest after a full evaluation that finds nothing, a desire a script
// queues carried out by its hand, a running choice given up only for one
// worth more than twice as much, script hand commands, (its saved record:
// computer_land_test).
#include <cstring>
#include <string>
#include <vector>

#include "game/core/kernel/mapgeometry.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/computer/desiretree.h"
#include "game/script/scriptthings.h"
#include "tests/game_player/hand_fixture.h"

namespace {

class ComputerTurn : public handtest::HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    cp = game->computerPlayers.Make(game->players[0]);
    ASSERT_NE(cp, nullptr);
  }
  void Think(int32_t turns) {
    for (int32_t i = 0; i < turns; ++i) {
      ++game->data.gameTurn;
      cp->Think();
    }
  }
  GComputerPlayer* cp = nullptr;
};

TEST_F(ComputerTurn, SwitchingOnHandsThePlayerToItAndDefeatSwitchesItOff) {
  EXPECT_FALSE(game->computerPlayers.ComputerPlayerActive(game->players[0]));
  game->players[0].SetComputerControlled(true);
  EXPECT_EQ(game->players[0].type, kPlayerComputer);
  EXPECT_TRUE(cp->IsEnabled());
  game->computerPlayers.SwitchOffComputerPlayer(game->players[0]);
  EXPECT_FALSE(cp->IsEnabled());
  // Stop clears what it knows and gives the player up.
  game->players[0].SetComputerControlled(true);
  ASSERT_TRUE(cp->QueueNamedDesire("ExpandTown", nullptr, nullptr));
  cp->Stop();
  EXPECT_FALSE(cp->IsEnabled());
  EXPECT_EQ(cp->QueueCount(), 0);
  EXPECT_NE(game->players[0].type, kPlayerComputer);
}

TEST_F(ComputerTurn, NothingWorthDoingRestsThirtyTurnsBetweenFullEvaluations) {
  game->players[0].SetComputerControlled(true);
  game->data.gameTurn = 1000;
  // The first turn sets up, the skip flag lets the next idle turn pass.
  Think(1);
  EXPECT_TRUE(cp->SetUpDone());
  EXPECT_EQ(cp->LastIdleTurn(), 0u);
  Think(1);
  EXPECT_EQ(cp->LastIdleTurn(), 1002u) << "the whole tree found nothing above 0";
  std::vector<uint32_t> evaluated;
  for (int32_t i = 0; i < 70; ++i) {
    Think(1);
    if (cp->Tree()->lastEvaluationTurn == static_cast<uint32_t>(game->data.gameTurn)) evaluated.push_back(game->data.gameTurn);
  }
  EXPECT_EQ(evaluated, (std::vector<uint32_t>{1032, 1062}));
}

TEST_F(ComputerTurn, WidescreenKeepsAnEnabledComputerPlayerStillUnlessAScriptWaits) {
  game->players[0].SetComputerControlled(true);
  game->Context().Widescreen().SetFlag(0, true);
  game->Context().Widescreen().SetFlag(1, true);
  ASSERT_TRUE(game->Context().Widescreen().FullyOn());
  Think(5);
  EXPECT_FALSE(cp->SetUpDone()) << "blocked: no set-up, no look, no choice";
  ASSERT_TRUE(cp->QueueNamedDesire("NoSuchDesire", nullptr, nullptr));
  Think(1);
  EXPECT_TRUE(cp->SetUpDone());
}

TEST_F(ComputerTurn, AQueuedDirectDesirePicksTheThingUpAndDropsItAtTheMarker) {
  game->players[0].SetComputerControlled(true);
  ScriptMarker* marker = ScriptMarker::Create(At(500, 300));
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(cp->QueueNamedDesire("DIRECTPickupAndDropObject", a, marker));
  EXPECT_EQ(cp->QueueCount(), 1);
  bool held = false;
  for (int32_t i = 0; i < 400; ++i) {
    Think(1);
    held = held || face->Status()->GetHeldObject() == a;
    if (held && face->Status()->GetHeldObject() == nullptr) break;
  }
  EXPECT_TRUE(held) << "the hand took the villager";
  EXPECT_EQ(cp->QueueCount(), 0);
  EXPECT_EQ(face->Status()->GetHeldObject(), nullptr) << "and let it go";
  EXPECT_LT(MapDistance(a->position, marker->position), 3.0f) << "at the marker";
  const CPDesireNode* direct = cp->Tree()->FindByName("DIRECTPickupAndDropObject", 0);
  EXPECT_EQ(direct->multiplier, 0.0f) << "its success multiplier";
  marker->Remove(true);
}

TEST_F(ComputerTurn, ScriptHandCommandsHoldTheHandUntilTheScriptLetsGo) {
  game->players[0].SetComputerControlled(true);
  ASSERT_TRUE(cp->SetHandToPos(TW3DVector{400.0f, 0.0f, 420.0f}));
  EXPECT_TRUE(cp->ScriptHold());
  EXPECT_TRUE(cp->ScriptActionRunning());
  Think(3);
  EXPECT_NEAR(cp->GetHandPosition().x, 400.0f, 0.01f);
  EXPECT_NEAR(cp->GetHandPosition().z, 420.0f, 0.01f);
  EXPECT_FALSE(cp->ScriptActionRunning()) << "its one hand action is done";
  EXPECT_TRUE(cp->ScriptHold());
  ASSERT_TRUE(cp->SetPaused(false));
  EXPECT_FALSE(cp->ScriptHold());
}

// While its hand works on one choice, a new one takes over only when it is
// worth more than twice the running one: 0.61 replaces 0.3, 0.6 does not.
TEST_F(ComputerTurn, ANewChoiceReplacesTheRunningOneOnlyWhenWorthMoreThanTwiceAsMuch) {
  game->players[0].SetComputerControlled(true);
  static const CPDesireNodeInfo kRival = {"RivalChoice: 999 ", &GComputerPlayer::RateAlways, nullptr, 1.0f, 1.0f,
                                          1.001f, 0u, {-1, -1, -1, -1, -1, -1, -1, -1}};
  auto* rival = new CPDesireNode(&kRival, cp->Tree());
  cp->Tree()->AddChild(rival);
  rival->weight = 0.0f;
  ScriptMarker* marker = ScriptMarker::Create(At(500, 300));
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(cp->QueueNamedDesire("DIRECTPickupAndDropObject", a, marker));
  Think(2);
  ASSERT_TRUE(cp->ActionState()->HasCurrentAction()) << "the carry to the marker runs";
  const struct {
    float running, offered;
    bool replaces;
  } cases[] = {
      {0.3f, 0.6f, false}, {0.3f, 0.61f, true}, {0.5f, 1.0f, false}, {0.5f, 1.01f, true}, {0.25f, 0.25f, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(cp->ActionState()->HasCurrentAction());
    cp->Tree()->currentChoiceValue = c.running;
    rival->weight = c.offered;
    rival->lastExecutionTurn = 0;
    Think(1);
    EXPECT_EQ(rival->lastExecutionTurn != 0, c.replaces) << c.offered << " against a running " << c.running;
  }
  marker->Remove(true);
}

}  // namespace
