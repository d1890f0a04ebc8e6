// The lobby box in the drawn game, driven through the window's event queue:
// "veldmark -MULTIPLAYER" with the network settings' OlderLobbyBoxes set
// (and "ForceLan", whose address prompt is declined) takes the local
// network from the connection choice and the find-game choice to the lobby
// box over its own lobby; the pointer over the chat entry names it on the
// help line, and back returns to the find-game choice.
#include <gtest/gtest.h>

#include <string>

#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/gamemain.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/netsettings.h"
#include "platform/twlog/tw_registry.h"
#include "tests/game_boot/lobby_box_frame.h"

namespace {

class BoxWatch : public testsupport::LobbyStages {
 public:
  void OnFrame(GGame&) override {
    if (++frames > 6000) TWWin::RequestClose();
    LobbyFrontEnd* f = TheLobbyFrontEnd();
    if (Opening(f) || f == nullptr) return;
    // A stage whose click missed (the box still moving) clicks again.
    switch (stage) {
      case 1:
        if (f->findGame.IsCurrent() && Settled()) clicker.ClickControl(f->findGame.box->FindControl(kFindNext));
        else if (f->chooseConnection.IsCurrent() && Stuck()) Back();
        break;
      case 2:  // the lobby box in place of the list of games, its own lobby joined
        if (f->lobbyBox != nullptr && f->lobbyBox->IsCurrent() && Settled() && !f->lobbyBox->title->text.empty()) {
          boxShown = true;
          selectorShown = f->selector.IsCurrent();
          title = f->lobbyBox->title->text;
          clicker.ClickControl(f->lobbyBox->chatEntry);
        } else if (f->findGame.IsCurrent() && Stuck()) {
          Back();
        }
        break;
      case 3:  // the pointer rests on the chat entry: the help line names it
        if (Settled()) {
          help = f->lobbyBox->help->text;
          clicker.ClickControl(f->lobbyBox->back);
        }
        break;
      case 4:
        if (f->findGame.IsCurrent() && Settled()) {
          backToFindGame = true;
          TWWin::RequestClose();
          Next();
        } else if (f->lobbyBox != nullptr && f->lobbyBox->IsCurrent() && Stuck()) {
          Back();
        }
        break;
      default: break;
    }
  }
  bool boxShown = false, selectorShown = true, backToFindGame = false;
  std::u16string title, help;
};

TEST_F(LobbyBoxFrame, TheLocalNetworkOpensTheLobbyBoxWhenTheSettingsAskForTheOlderBoxes) {
  ASSERT_EQ(RegistrySetString(kNetSettingsKey, "LobbyPeers", "127.0.0.1"), TW_OK);

  BoxWatch watch;
  SetGameObserver(&watch);
  WinMain(nullptr, nullptr, "veldmark -MULTIPLAYER", 1, &GameMain);
  SetGameObserver(nullptr);

  ASSERT_GE(watch.stage, 3) << "stopped at stage " << watch.stage << " after " << watch.frames << " frames";
  EXPECT_TRUE(watch.boxShown);
  EXPECT_FALSE(watch.selectorShown) << "the lobby box stands in place of the list of games";
  EXPECT_NE(watch.title.find(GameText(3515)), std::u16string::npos) << "its own lobby's channel, connected";
  ASSERT_GE(watch.stage, 4) << "stopped at stage " << watch.stage;
  EXPECT_EQ(watch.help, GameText(3551));
  EXPECT_TRUE(watch.backToFindGame);
}

}  // namespace
