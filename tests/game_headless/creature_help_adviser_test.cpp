// The creature's help on the default land reaches this machine's help
// through the game's own adviser: the local player's creature's advice is
// pushed and its help script started by the help system's provider, another
// player's creature gives none, the help's creature-help switch turns it
// off and a busy spirit keeps it waiting; the game's temple, land and mode
// shape it; and the script machine's stack the advice is pushed onto is
// emptied first, whatever an earlier row left on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/templerooms.h"
#include "game/core/state/localhooks.h"
#include "game/core/state/standins/nohelp.h"
#include "game/core/state/standins/notemplerooms.h"
#include "game/script/scriptdll.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturehelp.h"
#include "tests/support/default_land.h"

namespace {

// This machine's help as the creature's advice reaches it.
class AdviceHelp final : public NoHelp {
 public:
  bool CreatureHelpOn() const override { return on; }
  bool IsSpiritBusy() const override { return busy; }
  void CreatureHelpResetStack() override { said.emplace_back("reset"); }
  void CreatureHelpPush(float value) override {
    char text[32];
    std::snprintf(text, sizeof text, "push %g", static_cast<double>(value));
    said.emplace_back(text);
  }
  bool CreatureHelpStartScript(const char* name) override {
    said.push_back(std::string("script ") + name);
    return true;
  }
  bool on = true;
  bool busy = false;
  std::vector<std::string> said;
};

// The temple's rooms shown (this machine's player is inside the temple).
class InsideTemple final : public NoTempleRooms {
 public:
  bool TempleShown() override { return true; }
};

class LocalPlayer final : public GameLocalHooks {
 public:
  explicit LocalPlayer(uint8_t n) : n_(n) {}
  uint8_t LocalPlayerNumber() const override { return n_; }
  int32_t StartKindValue() const override { return 0; }
  void OnGameLoaded() override {}
  void ResetForLoad() override {}
  void CheckGameOver() override {}
  void SetScriptGameSpeed(float) override {}
  bool GetCurseCreatureValues(float*) override { return false; }
  void SetCurseCreatureValues(const float*) override {}

 private:
  uint8_t n_;
};

class CreatureHelpAdviserTest : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    mine_ = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
    ASSERT_NE(mine_, nullptr) << "the default land gives player one a creature";
    before_ = game_->Context().Install(static_cast<HelpSystem*>(&help_));
  }
  void TearDown() override {
    if (game_ != nullptr) {
      game_->Context().Install(before_);
      game_->SetLocalHooks(nullptr);
    }
    DefaultLandTest::TearDown();
  }
  // A grown creature, awake, long after its last advice.
  void Ready() {
    mine_->help = CreatureHelpState{};
    mine_->developmentStage = 13;
    mine_->mind.plan = CreaturePlan();
    GetGameData()->gameTurn += 100000;
  }
  AdviceHelp help_;
  HelpSystem* before_ = nullptr;
  Creature* mine_ = nullptr;
};

const std::vector<std::string> kText1106 = {"reset", "push 1106", "script HelpForCreatureJustText"};

}  // namespace

TEST_F(CreatureHelpAdviserTest, TheLocalPlayersCreatureTellsThisMachinesHelpWhileItsSwitchIsOn) {
  LocalPlayer second(1);
  const struct {
    const char* what;
    GameLocalHooks* local;  // null: player one is the local player
    bool on, busy;
    std::vector<std::string> said;
    bool waits;
  } cases[] = {
      {"the local player's creature", nullptr, true, false, kText1106, false},
      {"another player's creature", &second, true, false, {}, false},
      {"creature help switched off", nullptr, false, false, {}, false},
      {"the spirit busy", nullptr, true, true, {}, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Ready();
    game_->SetLocalHooks(k.local);
    help_.on = k.on;
    help_.busy = k.busy;
    help_.said.clear();
    creaturehelp::GiveHelp(*mine_, 37, 1, nullptr, nullptr, false);
    EXPECT_EQ(help_.said, k.said);
    const bool waiting = !mine_->help.queues[37].empty() && mine_->help.queues[37].front().pending != 0;
    EXPECT_EQ(waiting, k.waits);
  }
  // The waiting advice is shown once the spirit is free.
  help_.busy = false;
  GetGameData()->gameTurn += 1;
  creaturehelp::ShowQueuedHelp(*mine_);
  EXPECT_EQ(help_.said, kText1106);
}

// The game's temple, land and mode as the advice reads them: none inside the
// temple, the storm's script on land 1 (the new phase's elsewhere), and the
// physical problem's mind word only outside multiplayer.
TEST_F(CreatureHelpAdviserTest, TheGamesTempleLandAndModeShapeTheAdvice) {
  InsideTemple inside;
  const std::vector<std::string> newPhase = {"reset", "push 4095", "push 4095",
                                             "script HelpForCreatureMoveToNewDevelopmentPhase"};
  const struct {
    const char* what;
    bool inTemple;
    int32_t land, mode, row, argument;
    std::vector<std::string> said;
    int32_t stacked;
  } cases[] = {
      {"on the land", false, 2, 0, 37, 1, kText1106, 0},
      {"inside the temple", true, 2, 0, 37, 1, {}, 0},
      {"a spell received on land 1", false, 1, 0, 25, 0, {"reset", "script TheStorm"}, 0},
      {"a spell received on land 2", false, 2, 0, 25, 0, newPhase, 0},
      {"a physical problem alone", false, 2, 0, 29, 0, {"reset", "push 401", "script HelpForCreatureJustText"}, 1},
      {"a physical problem in multiplayer", false, 2, 1, 29, 0,
       {"reset", "push 401", "script HelpForCreatureJustText"}, 0},
  };
  const int32_t land = game_->landNumber, mode = game_->gameMode;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Ready();
    TempleRooms* rooms = k.inTemple ? game_->Context().Install(static_cast<TempleRooms*>(&inside)) : nullptr;
    game_->landNumber = k.land;
    game_->gameMode = k.mode;
    help_.said.clear();
    creaturehelp::GiveHelp(*mine_, k.row, k.argument, nullptr, nullptr, false);
    EXPECT_EQ(help_.said, k.said);
    EXPECT_EQ(mine_->help.stackedShown, k.stacked);
    if (k.inTemple) game_->Context().Install(rooms);
  }
  game_->landNumber = land;
  game_->gameMode = mode;
}

TEST_F(CreatureHelpAdviserTest, TheScriptStackIsEmptiedBeforeEachPush) {
  ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
  // What an earlier piece of advice left behind (row 31 pushes and starts nothing).
  for (float v : {31.0f, 32.0f, 33.0f}) game_->script.PushForHelp(v);
  game_->script.ResetStackForHelp();
  game_->script.PushForHelp(1106.0f);
  EXPECT_EQ(ScriptPopFloat(), 1106.0f);
  // Nothing under it: a pop from an empty stack answers 0.
  EXPECT_EQ(ScriptPopFloat(), 0.0f);
}
