// The advisers' step of the local turn: the one help clock moves on by
// 100 ms each turn of play, so a camera control's use and a help profile
// event are stamped with the time of play and their seconds since the last
// use grow; a control use counts once a turn and again after the step; the
// clock stands while a script holds widescreen or an in-game dialog box is
// current; the game's reset sets it back to 0.
#include <gtest/gtest.h>

#include "game/boot/game.h"
#include "game/boot/localturn.h"
#include "game/camera/camerahelp.h"
#include "game/core/kernel/systems/widescreen.h"
#include "game/core/local/helpclock.h"
#include "game/frontend/dialogboxbase.h"
#include "game/help/helpprofile.h"
#include "tests/support/game_object.h"

namespace {

class AdviserTurnTest : public testsupport::GameObjectTest {
 protected:
  void SetUp() override {
    MakeGame();
    HelpClock() = 0;
    ResetControlCounters();
  }
  void TearDown() override { CloseAllSetupBoxes(); }

  void Turns(int n) {
    for (int i = 0; i < n; ++i) RunLocalTurnSteps(*game);
  }
};

TEST_F(AdviserTurnTest, TheHelpClockMovesOnWithEachLocalTurn) {
  Turns(3);
  EXPECT_EQ(HelpClock(), 300);
  EXPECT_EQ(game->helpProfile.Clock(), 300) << "the profile reads the same clock";

  RecordControlUse(0);
  RecordControlUse(0);
  game->helpProfile.RecordEvent(kHelpEventPickUp);
  EXPECT_EQ(ControlCounter(0).stored, 1) << "once a turn";
  Turns(10);
  EXPECT_FLOAT_EQ(ControlCounter(0).SecondsSinceLastUse(), 1.0f);
  EXPECT_FLOAT_EQ(game->helpProfile.SecondsSinceLastUse(kHelpEventPickUp), 1.0f);
  RecordControlUse(0);
  EXPECT_EQ(ControlCounter(0).stored, 2) << "the advisers' step let the control count again";
  EXPECT_FLOAT_EQ(ControlCounter(0).UsesPerSecond(), 1.0f) << "two uses a second apart";

  game->Reset();
  EXPECT_EQ(HelpClock(), 0) << "the game's reset";
}

TEST_F(AdviserTurnTest, TheClockStandsWhileAScriptsWidescreenOrADialogIsUp) {
  DialogBoxBase dialog;
  struct Case {
    const char* what;
    void (*block)(GGame&, DialogBoxBase&);
    void (*unblock)(GGame&, DialogBoxBase&);
  };
  const Case cases[] = {
      {"a script's widescreen",
       [](GGame& g, DialogBoxBase&) {
         g.State().Context().Widescreen().SetFlag(0, true);
         g.State().Context().Widescreen().SetFlag(1, true);
       },
       [](GGame& g, DialogBoxBase&) { g.State().Context().Widescreen().Clear(); }},
      {"an in-game dialog box",
       [](GGame&, DialogBoxBase& d) {
         if (d.box == nullptr) d.Create(200, 100, nullptr);
         d.Show();
       },
       [](GGame&, DialogBoxBase&) { CloseAllSetupBoxes(); }},
  };
  for (const Case& c : cases) {
    HelpClock() = 0;
    ResetControlCounters();
    c.block(*game, dialog);
    RecordControlUse(1);
    Turns(5);
    EXPECT_EQ(HelpClock(), 0) << c.what;
    RecordControlUse(1);
    EXPECT_EQ(ControlCounter(1).stored, 1) << c.what << ": no use counts again meanwhile";
    c.unblock(*game, dialog);
    Turns(1);
    EXPECT_EQ(HelpClock(), 100) << c.what << " gone";
  }
  CloseAllSetupBoxes();
  dialog.Destroy();
}

}  // namespace
